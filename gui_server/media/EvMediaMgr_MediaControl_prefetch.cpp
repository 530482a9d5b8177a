// Prefetch of media on virtual tape libraries (169), and
// EvMediaMgr::Prefetch, which asks a library's server over ssh.
//
// The libraries and their barcodes come from the prefetch elements and,
// for the request's library, the barcode elements.  Every library must
// pass the administer right before anything is asked, and so must the
// library each medium a barcode names lies in (a barcode of another
// library's medium is no tape of the library asked); nothing is asked
// while a transaction is open on the thread.
// Each library is then tried in ascending id order: a library of type 3
// asks its own object (preFetchTapes), any other its active controller's
// server over ssh.  One library that fails does not stop the others; the
// operation fails after all were tried.
//
// The ssh command runs as root on the server, whose shell reads every word
// after the host, and barcodes are texts users may set.  So the host and
// every barcode must be plain words (letters, digits, '.', '_', '-', and
// ':' in a host; not beginning with '-') before any command is built; the
// command is an argument vector run through platform/effects (recorded,
// run only when the host allows commands, with a time-out), never a shell.
#include <string>
#include <vector>

#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "platform/db/DbResult.h"
#include "platform/effects/Command.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mmdb/MMLibraryDB.h"

namespace mm::mediacontrol {
namespace {

constexpr unsigned long kMsgNotAllPrefetched = 0x23000710;
constexpr int kPrefetchingLibrary = 3;  // MMLibrary.VTLType that prefetches by itself

// The ids of the media whose barcode is BARCODE (as the column compares)
// into MEDIA; false when they cannot be read (logged by MEDIADB).
bool mediaCarrying(MMMediaDB& mediaDB, const std::string& barcode, std::vector<long>& media) {
  MMMedia_t* rows = nullptr;
  int count = 0;
  if (mediaDB.getListByBarcode(barcode.c_str(), rows, count) != mm::db::kOk) return false;
  for (int i = 0; i < count; ++i) media.push_back(rows[i].MediaId);
  MMMediaDB::DeleteList(rows);
  return true;
}

}  // namespace

Step Request::prefetchMedia() {
  if (state_.barcodesGiven) {
    std::vector<std::string>& list = state_.prefetch[state_.libraryId];
    list.insert(list.end(), state_.barcodes.begin(), state_.barcodes.end());
  }
  if (state_.prefetch.empty()) responder_.log().error("OPERATION_PREFETCH: barcode is not sent from GUI");
  // Each library asked must pass the administer right, as the request's
  // library did before the operation.
  for (const auto& [libraryId, barcodes] : state_.prefetch) {
    if (libraryId == 0) continue;
    if (const mm::request::Refusal refused = scope_.admit(mgr_, who(), state_.domainId, libraryId)) {
      responder_.log().error("%s", refused.text().c_str());
      return answer(0, refused.text());
    }
  }
  // A barcode names every medium that carries it, wherever it lies: the
  // library each of them lies in must pass too, whichever library's server
  // is asked to fetch it.
  for (const auto& [libraryId, barcodes] : state_.prefetch) {
    if (libraryId == 0) continue;
    for (const std::string& barcode : barcodes) {
      std::vector<long> media;
      if (!mediaCarrying(mediaDB_, barcode, media))
        return answerRefusal(mm::request::Refusal::readFailure(who().locale));
      for (long medium : media)
        if (Step step = answerRefusal(
                scope_.admitOf(mgr_, who(), state_.domainId, LibraryAccessScope::Target::Media, medium));
            step != Step::Next)
          return step;
    }
  }
  if (!state_.prefetch.empty())
    if (Step step = callsOutside("prefetch media"); step != Step::Next) return step;

  size_t done = 0;
  MMLibraryDB libraries(mmDebug_);
  for (const auto& [libraryId, barcodes] : state_.prefetch) {
    if (libraryId == 0) {
      responder_.log().error("Prefetch -- the barcodes [%zu] name no library", barcodes.size());
      continue;
    }
    MMLibrary_t row;
    if (libraries.getInfo(libraryId, row) != mm::db::kOk) {
      char why[1024];
      const int code = libraries.getErrorCode();
      libraries.getErrorStringForCode(code, why, sizeof why, 0);
      responder_.log().error("Prefetch -- Could not get library properties for lib[%d] due to error[%d, %s]",
                             libraryId, code, why);
      continue;
    }
    if (row.VTLType == kPrefetchingLibrary) {
      KVMMlibInfo library(1);
      library.setLibraryId(libraryId);
      if (library.preFetchTapes(barcodes) != 0) {
        responder_.log().error("preFetchTapes failed for lib[%d]", libraryId);
        continue;
      }
    } else {
      KVMMDBLibInfo libraryInfo;
      int controllerId = 0;
      std::string host;
      if (libraryInfo.getActiveLibCtlAndLibraryHostName(libraryId, controllerId, host) != 0) {
        responder_.log().error("Failed to get the library controller net host name for the library [%d]", libraryId);
        continue;
      }
      if (!EvMediaMgr::Prefetch(host, barcodes)) {
        responder_.log().error("Failed to prefetch media for library [%d], hostname [%s]", libraryId, host.c_str());
        continue;
      }
    }
    ++done;
  }
  if (done == state_.prefetch.size()) return Step::Next;
  return answer(0, text(kMsgNotAllPrefetched));
}

}  // namespace mm::mediacontrol

namespace {

constexpr char kPrefetchTag[] = "EvMediaMgr::Prefetch";
constexpr int kBaseFolderSize = 1025;
constexpr int kStillActive = 259;  // an exit code that counts as run

// A host name or barcode that may go into the prefetch command: not empty,
// not beginning with '-', only letters, digits, '.', '_', '-' (and ':'
// when COLON).
bool plainWord(const std::string& text, bool colon) {
  if (text.empty() || text.front() == '-') return false;
  for (unsigned char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '.' && c != '_' && c != '-' && !(colon && c == ':')) return false;
  }
  return true;
}

}  // namespace

bool EvMediaMgr::Prefetch(const std::string& hostName, const std::vector<std::string>& barcodes) {
  EvDebug log(kPrefetchTag);
  char base[kBaseFolderSize];
  if (!KVPI_Focus::isInstance(KVPI_Focus::getFocus()) ||
      !KVPlatformInfo().getDirectory("Base", "dORVEXHOME", base, sizeof base)) {
    log.error("Failed to get the application install folder.");
    return false;
  }
  if (barcodes.empty()) {
    log.error("Empty barcode list passed for prefetch command.");
    return true;
  }
  if (!plainWord(hostName, true)) {
    log.error("The host name [%s] cannot be used in a prefetch command.", hostName.c_str());
    return false;
  }
  for (const std::string& barcode : barcodes) {
    if (!plainWord(barcode, false)) {
      log.error("The barcode [%s] cannot be used in a prefetch command.", barcode.c_str());
      return false;
    }
  }
  const std::string identity = std::string(base) + "/ssh/prefetch_key";
  for (const std::string& barcode : barcodes) {
    mm::effects::Command command = mm::effects::Command::ssh(hostName, "root", identity);
    command.remoteWord("/opt/fsc/bin/vlmcmd").remoteWord("prefetch").option("-v").barcode(barcode);
    log.debug("Prefetching for volume [%s] on server [%s]...", barcode.c_str(), hostName.c_str());
    std::string output;
    const int code = RunProcess(command, output);
    if (code != 0 && code != kStillActive) {
      log.error("Failed to run the prefetch batch command for %s, system error [%d].", barcode.c_str(), code);
      return false;
    }
  }
  return true;
}
