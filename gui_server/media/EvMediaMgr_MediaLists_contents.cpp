// Two XML requests that list media and what they hold: the console's media
// of a job (request type 0x0d00064f, through the dispatcher) and the media
// contents listing of the command-line media listing tool (called by the
// host with the request text and its sequence number), which may carry each
// chunk's unwrapped hardware encryption key and so first asks that the user
// may manage the central server.  Both answer in place of the request text.
//
// Keys, wrapped or not, never reach a log line.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "Db/Cursor/MMGetChunkInfoByJob.h"
#include "Db/Proc/MMGetMediaByJob.h"
#include "Db/Proc/MMGetMediaContents.h"
#include "gui_server/media/EvMediaMgr_MediaLists.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/Kvc.h"
#include "platform/text/DBAnsiToUnicode.h"

using namespace mm::medialists;

namespace {

const char kByJobTag[] = "EvMediaMgr::onMsgGetMediaByJob";
const char kContentsTag[] = "EvMediaMgr::onMsgGetMediaContents";

constexpr unsigned long kMsgFrameworkDown = 0x23000451;
constexpr unsigned long kMsgRequestUnread = 0x23000452;
constexpr unsigned long kMsgContentsFailed = 0x230002cc;
// These two codes are both the answer's error code and the key getLocalizedErrorString turns into
// its text. They are set when a barcode matches no medium (1301) or more than one (409).
constexpr int kNoMedium = 1301;
constexpr int kSeveralMedia = 409;
// A medium of this type is left out of a barcode listing. The barcode below does the same job
// earlier, by name, and saves the database lookup.
constexpr int kMagneticMediaType = 10001;
constexpr char kMagneticBarcode[] = "KV_MAGNETIC";
constexpr unsigned long kCentralServerRight = 2;

// EVGui::GetMediaByJobResp and the contents answer: their fields.
enum { kErrorPart = 1, kMediaList = 2 };
// Fields of the error part. The code has opposite senses in the two answers: in the media of a job
// 1 is success and 0 is failure, while in the contents listing 0 is success and any other value is
// the failure.
enum { kErrorCode = 1, kErrorText = 2 };
// Field numbers of the contents response. Its job list shares number 2 with kMediaList, which
// belongs to the other response, so the two names must not be swapped on the strength of their
// value.
enum { kJobList = 2, kChunksListed = 3 };

// An id-and-name part of a medium of a job.
EVGui::IdNamePair idName(long long id, const char* name) {
  EVGui::IdNamePair part;
  part.setInt(1, id);
  part.setText(2, name);
  return part;
}

// The sizes are compared first because std::equal is given no end for the second text and would
// read past it if that were shorter. The casts to unsigned char are needed because tolower is
// undefined for negative char values.
bool sameWithoutCase(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A barcode between single quotes, a quote inside it written twice, as the
// contents procedure reads its media list.
std::string quoted(const char* barcode) {
  // The barcode A'1 comes out as 'A''1'. An empty barcode gives '', so a list built from it is not
  // empty.
  std::string out = "'";
  for (const char* c = barcode; *c; ++c) out += *c == '\'' ? std::string("''") : std::string(1, *c);
  return out + "'";
}

// Agent types whose chunks are chosen by archive file id; the others' by
// archive file type.
bool chunksByArchiveFile(int appTypeId) {
  // Agent type 22 is in the table, so its chunks are asked for by file id. Type 4 is not, so its
  // chunks are asked for by file type.
  static constexpr int kTypes[] = {2, 3, 5, 22, 23, 37, 62, 79, 80, 103};
  return std::find(std::begin(kTypes), std::end(kTypes), appTypeId) != std::end(kTypes);
}

}  // namespace

// TEXT brings the request in and takes the response out. Every branch sets the error code, so a
// response is built and serialized even when the request could not be read. The result is true
// only when that code is not 0.
bool EvMediaMgr::onMsgGetMediaByJob(MessageInfo*, std::string& text) {
  EvDebug log(kByJobTag);
  const unsigned long locale = identity().locale;
  EVGui::GetMediaByJobResp response;
  // ERROR and, further down, LIST point into the response, so what the branches write there is
  // part of the answer without being copied back.
  VLMessageBase* error = response.object(kErrorPart);
  EVGui::GetMediaByJobReq request;
  if (const int rc = VLMessageBase::Initialize()) {
    log.error("Error [%d] return from VLMessageBase::Initialize.", rc);
    error->setInt(kErrorCode, 0);
    error->setText(kErrorText, mm::request::locText(kMsgFrameworkDown, locale));
  } else if (const int rc = request.unserialize(text)) {
    log.error("Error [%d] return from EVGui::GetMediaByAfileOffset::unserialize.", rc);
    error->setInt(kErrorCode, 0);
    error->setText(kErrorText, mm::request::locText(kMsgRequestUnread, locale));
  } else {
    // The job id is read whole, as the schema keeps it; the copy selector
    // is a 32-bit id.
    const long long jobId = request.getInt(2);
    const std::optional<int> selector = mm::request::toId32(request.getInt(1));
    if (!selector) {
      const long long named = request.getInt(1);
      log.error("The request names id [%lld], which does not fit an id", named);
      error->setInt(kErrorCode, 0);
      error->setText(kErrorText, mm::request::locText(mm::request::kMsgIdDoesNotFit, locale, named));
    } else {
      MMGetMediaByJob media(nullptr);
      media.setValues(jobId, *selector);
      MessageList* list = response.list(kMediaList);
      // Each row becomes one medium whose parts go by field number. The numbers are the message's
      // schema and must stay paired with the same columns.
      const int read = mm::request::eachRow(media, [&](const MMGetMediaByJob_t& r) {
        EVGui::MediaInfo m;
        m.setObject(1, idName(r.o_mediaId, r.o_barCode));
        m.setText(2, r.o_uniqueId);
        m.setInt(3, r.o_attributes);
        m.setInt(4, r.o_copyPrecedence);
        m.setText(5, r.o_exportLocation);
        m.setObject(6, idName(r.o_mediaTypeId, r.o_mediaTypeName));
        m.setObject(7, idName(r.o_mediaLocation, r.o_mediaLocationString));
        m.setObject(8, idName(r.o_containerId, r.o_containerName));
        m.setObject(9, idName(r.o_libraryId, r.o_libraryName));
        m.setObject(10, idName(r.o_spId, r.o_spName));
        m.setObject(11, idName(r.o_copyId, r.o_copyName));
        list->append(std::move(m));
      });
      // The end of the rows is reported as kNoData, so this is the success case. Any other result
      // means the read broke off and carries the database's own error text.
      if (read == mm::db::kNoData) {
        error->setInt(kErrorCode, 1);
      } else {
        log.debug("Error retrieving media agent list, error = %s", media.getErrorStr(read));
        error->setInt(kErrorCode, 0);
        error->setText(kErrorText, media.getErrorStr(read));
      }
    }
  }
  const bool succeeded = error->getInt(kErrorCode) != 0;
  if (const int rc = response.serialize(text)) {
    log.error("Error [%d] return from EVGui::GetAppTypeInfoForArchiveId::serialize.", rc);
    text.clear();
  }
  if (!succeeded) markAnsweredWithFailure();
  return succeeded;
}

// Returns 0 on success and otherwise the code also placed in the answer, or 1 when the answer
// itself cannot be serialized. The work is done in a lambda so that each failing step can simply
// return and still reach the common code that builds the answer.
int EvMediaMgr::onMsgGetMediaContents(std::string& text, unsigned long sequence) {
  EvDebug log(kContentsTag);
  const mm::request::Identity who = identity();
  // The locale is taken from the sequence number the host passes in, where the dispatched request
  // above takes it from the identity.
  const unsigned long locale = EvReturnData::returnLocaleId(static_cast<long long>(sequence));
  MediaManager::QGetMediaContentsReq request;
  MediaManager::QGetMediaContentsResp response;
  int code = 0;
  std::string errorText;

  // Each step either goes on or sets CODE and ERRORTEXT and ends the listing.
  [&] {
    // An unreadable request ends with code 1 and an empty error text, since ERRORTEXT has not been
    // set yet.
    if (request.unserialize(text) != 0) {
      log.debug("Failed to unserialize IsJobRunningReq");
      code = 1;
      return;
    }
    // The right is checked before the request's fields are used and before media, jobs or keys are
    // read. Moving a lookup above this check would let a refused user trigger it.
    EvSecurityCheck check(static_cast<long long>(sequence));
    if (!check.canManageCentore(static_cast<unsigned long>(who.user), kCentralServerRight)) {
      log.error("%s", check.getResponseString());
      code = 1;
      errorText = "Viewing Media contents denied for this user.\n\n" + std::string(check.getResponseString()) + "\n";
      return;
    }
    // These three flags steer the rest: whether jobs are named, whether chunks and their keys are
    // wanted, and whether media are named by barcode rather than found from jobs.
    const bool jobMode = request.getInt(2) != 0;
    const bool chunks = request.getInt(3) != 0;
    const bool barcodeMode = request.getInt(5) != 0;

    // Starting from 0 keeps the list from ever being empty and lets each id bring its own comma.
    // Jobs 12 and 15 give "0, 12, 15"; without job mode the text stays "0".
    std::string jobText = "0";
    std::vector<int64_t> jobIds;
    if (jobMode) {
      if (const std::vector<int64_t>* ids = request.findNumbers(4)) jobIds = *ids;
      for (int64_t id : jobIds) jobText += ", " + std::to_string(id);
    }

    std::string mediaList;
    // Barcodes A1 and B2 build 'A1', 'B2'. Both ways of choosing media go through here, so quoting
    // is done in one place.
    auto appendMedium = [&](const char* barcode) {
      if (!mediaList.empty()) mediaList += ", ";
      mediaList += quoted(barcode);
    };
    if (!barcodeMode) {
      // Both ids are narrowed before either is tested, so the message can name the one that does
      // not fit. When neither does, it names the storage policy's.
      const std::optional<int> storagePolicyId = mm::request::toId32(request.getInt(7));
      const std::optional<int> copyId = mm::request::toId32(request.getInt(8));
      if (!storagePolicyId || !copyId) {
        code = 1;
        errorText = mm::request::locText(mm::request::kMsgIdDoesNotFit, locale,
                                         storagePolicyId ? request.getInt(8) : request.getInt(7));
        log.error("%s", errorText.c_str());
        return;
      }
      // Without barcodes the media can only be found from jobs on a given copy, so job mode and
      // two nonzero ids are all required here.
      if (!jobMode || *storagePolicyId == 0 || *copyId == 0) {
        log.error("%s", check.getResponseString());
        code = 1;
        errorText = "Zulist command run from incompatible client.\n";
        return;
      }
      GetMediaListByJobCopyArgs_t args;
      std::vector<std::string> idTexts;
      for (int64_t id : jobIds) idTexts.push_back(std::to_string(id));
      args.jobXml = jobListXml(idTexts);
      args.Big32 = 2;
      args.storagePolicyId = *storagePolicyId;
      args.copyId = *copyId;
      GetMediaListByJobCopyRet_t media;
      // A nonzero result is passed on unchanged as the answer's code.
      if (const int rc = ArchiveManagerCT(nullptr).getMediaListByJobCopy(&args, &media)) {
        code = rc;
        errorText = "Get Media for job(s) " + jobText + " failed.";
        return;
      }
      // Tapes only: media on mount paths are left out.
      for (const GetMediaListByJobCopyEl_t& m : media.media)
        if ((m.mediaFlags & 0x8) == 0) appendMedium(m.barcode.c_str());
    } else if (const std::vector<std::string>* barcodes = request.findTexts(6)) {
      MMDebug debug(kContentsTag);
      for (const std::string& barcode : *barcodes) {
        // Skipped without an error, whatever its letter case, so a request that mixes it with tape
        // barcodes still lists the tapes.
        if (sameWithoutCase(barcode, kMagneticBarcode)) continue;
        MMMediaDB mediaDb(debug);
        MMMedia_t* rows = nullptr;
        int count = 0;
        if (mediaDb.getListByBarcode(barcode.c_str(), rows, count, nullptr) != 0) {
          // A failure is never answered as success: without an error code
          // of its own the database's code is the answer.
          code = mediaDb.getErrorCode() != 0 ? mediaDb.getErrorCode() : mediaDb.getDBError();
          char reason[2048];
          errorText = mediaDb.getLastError(reason, sizeof reason);
          return;
        }
        // A barcode must name exactly one medium. The barcode is copied into the list before the
        // rows are released, and a medium of the magnetic type is passed over without an error.
        if (count == 1) {
          if (rows[0].MediaTypeId != kMagneticMediaType) appendMedium(rows[0].BarCode);
          MMMediaDB::DeleteList(rows);
          continue;
        }
        MMMediaDB::DeleteList(rows);
        // No match gives 1301 and three matches give 409. COUNT is a variable of its own, so it
        // can still be read after the rows are released. The first such barcode ends the whole
        // listing.
        code = count == 0 ? kNoMedium : kSeveralMedia;
        // The buffer starts as an empty text, so the error text is well formed even if no message
        // is written into it.
        char reason[2048] = "";
        getLocalizedErrorString(code, reason, sizeof reason);
        errorText = reason;
        return;
      }
    }
    // Reached with nothing listed when each medium was left out as magnetic or on a mount path,
    // and also when a barcode request carries no barcodes. The procedure is not called with an
    // empty media list.
    if (mediaList.empty()) {
      code = 1;
      errorText = "This command is not supported for Magnetic Media and no tape media found for given jobIds";
      return;
    }

    std::string converted;
    if (!DBAnsiToUnicode(mediaList, converted)) {
      code = 1;
      errorText = "Unable to convert media list to unicode.";
      return;
    }
    MMGetMediaContents contents(nullptr);
    // The job mode flag goes along with the job text because that text is "0", not empty, when no
    // jobs are asked for.
    contents.setValues(converted.c_str(), jobText.c_str(), jobMode ? 1 : 0, who.user);
    // Jobs are gathered aside and moved into the response after the whole read has succeeded, so a
    // failure halfway answers with an error and no partial list.
    MessageList jobs(response.list(kJobList)->itemClass());
    bool chunkFailed = false;
    const int read = mm::request::eachRow(contents, [&](const MMGetMediaContents_t& r) {
      MediaManager::QJobInfo job;
      job.setInt(1, r.o_jobId);
      job.setInt(20, r.o_mediaId);
      // The order here is the order of fields 2 to 18: the first text goes to field 2 and the
      // seventeenth to field 18. Fields 1, 19 and 20 are the job id, the chunk list and the media
      // id. A text added in the middle would shift those after it.
      const char* texts[] = {r.o_jobStatus,        r.o_clientName,   r.o_appTypeName,      r.o_backupSetName,
                             r.o_instanceName,     r.o_subclientName, r.o_backupLevel,     r.o_cyclesNSeq,
                             r.o_archFileTypeName, r.o_jobDataStatus, r.o_backupTime,      r.o_retainTill,
                             r.o_mediaSideName,    r.o_archFileName,  r.o_storagePolicyNCopy, r.o_sizeOnMedia,
                             r.o_sizeOfBackup};
      for (int i = 0; i < 17; ++i) job.setText(i + 2, texts[i]);
      // This points into JOB, so the chunks must be in place before the job is appended below.
      MessageList* jobChunks = job.list(19);
      if (chunks) {
        const bool byFile = chunksByArchiveFile(r.o_appTypeId);
        MMGetChunkInfoByJob chunkRows(nullptr);
        // One of the last two arguments is passed as 0. Agent type 22 sends its file id and type
        // 0; type 4 sends file id 0 and its file type.
        chunkRows.setValues(r.o_mediaId, r.o_jobId, byFile ? r.o_archFileId : 0, byFile ? 0 : r.o_archFileType);
        const int chunkRead = mm::request::eachRow(chunkRows, [&](const MMGetChunkInfoByJob_t& c) {
          MediaManager::QChunkInfo chunk;
          chunk.setInt(1, c.archChunkId);
          chunk.setInt(2, c.fileMarkerNo);
          // A chunk without a wrapped key skips the unwrapping and is sent with an empty key of
          // size 0.
          const KvcBucket key = c.hwEncKey[0] != '\0' ? Kvc::unWrapKey(c.hwEncKey) : KvcBucket();
          chunk.setBytes(3, key.view());
          chunk.setInt(4, static_cast<int64_t>(key.getSize()));
          jobChunks->append(chunk);
        });
        if (chunkRead != mm::db::kNoData) {
          log.error("Failed to fetch chunk info for jobId [%lld], due to Error %s.", r.o_jobId,
                    chunkRows.getErrorStr(chunkRead));
          code = chunkRead;
          errorText = mm::request::locText(kMsgContentsFailed, locale);
          // The flag tells the code after the outer read that the error has already been set.
          // Returning false stops that read at this job.
          chunkFailed = true;
          return false;
        }
      }
      jobs.append(job);
      return true;
    });
    // This must come before the test of READ. Otherwise the result of the stopped outer read could
    // replace the chunk's code and log a second error.
    if (chunkFailed) return;
    if (read != mm::db::kNoData) {
      log.error("Failed to fetch media contents, due to Error %s.", contents.getErrorStr(read));
      code = read;
      errorText = mm::request::locText(kMsgContentsFailed, locale);
      return;
    }
    *response.list(kJobList) = std::move(jobs);
    // Set once the listing has succeeded, so a failed answer does not claim to hold chunks.
    if (chunks) response.setInt(kChunksListed, 1);
  }();

  // Success and every failure inside the lambda meet here. The text is set just for a nonzero
  // code, so a successful answer carries the code 0 alone.
  VLMessageBase* error = response.object(1);
  error->setInt(kErrorCode, code);
  if (code != 0) error->setText(kErrorText, errorText);
  if (response.serialize(text) != 0) {
    log.error("Failed to serialize Response Message.");
    markAnsweredWithFailure();
    return 1;
  }
  if (code != 0) markAnsweredWithFailure();
  return code;
}
