// Tape catalogs: marking media for re-cataloguing (moved into their
// library's "Catalog Media" group), the catalogued contents of media from
// the result files the cataloguing of tapes leaves under the central
// server's job results folder, and whether a user may catalog tapes of a
// library through a media agent.
//
// Rights: the re-catalog mark needs the administer right on each medium's
// library, asked for every medium before any is changed; the contents and
// the import question only read.
//
// The result file of a medium is FOLDER/TapeCatalog/<media id>/
// TapeCatMediaInfo.txt, FOLDER the job results folder of the central
// server's client; without a folder nothing is read.  A file is read whole
// up to kCatalogFileLimit bytes; a larger one is refused like one that does
// not parse.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/IdNameItem.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/mmdb/MMSpareGroupDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/sys/FXFile.h"

namespace {

const char kRecatalogTag[] = "EvMediaMgr::onMsgMarkMediaToRecatalog";
const char kContentsTag[] = "EvMediaMgr::onMsgViewCatalogContents";
const char kImportTag[] = "EvMediaMgr::isTapeImportAllowed";

constexpr unsigned long long kContentsTypeCode = 0x0a000029;
constexpr int kCentralServerClient = 2;
constexpr int kRecatalogAttribute = 1;
constexpr int64_t kUnreadable = 1;
constexpr int64_t kRefused = 311;
constexpr const char* kCatalogGroup = "Catalog Media";
constexpr size_t kCatalogFileLimit = 64u * 1024 * 1024;

// Fields of a catalogued record.
enum Field : int {
  kKey = 10,
  kAppType = 13,
  kBackupLevel = 14,
  kBackupLevelText = 15,
  kComplete = 20,
  kPolicyId = 30,
  kPolicyName = 31,
  kCopyId = 35,
  kCopyName = 36,
  kFirstChunk = 54,
  kLastChunk = 55,
};

// The name of row ID of TABLE (archGroup, archGroupCopy), or "Not named".
std::string nameOf(const char* table, int64_t id, EvDebug& log) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, std::string("SELECT name FROM ") + table + " WHERE id = ?1",
                                 {int64_t{id}});
  if (r.code == mm::db::kOk) return mm::db::asText(r.rows[0][0]);
  if (r.code != mm::db::kNoData) log.debug("failed to fetch row from %s table ", table);
  return "Not named";
}

// The whole file PATH into TEXT: false when it cannot be opened or is
// larger than the limit.
bool readBounded(const std::string& path, std::string& text, bool& opened) {
  std::ifstream in(path, std::ios::binary);
  opened = static_cast<bool>(in);
  if (!opened) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kCatalogFileLimit) return false;
  in.seekg(0, std::ios::beg);
  text.assign(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  return static_cast<bool>(in);
}

}  // namespace

long EvMediaMgr::onMsgMarkMediaToRecatalog(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kRecatalogTag);
  const mm::request::Identity& who = responder.identity();
  MediaManager::MarkReCatalogMediaReq request;
  MediaManager::MarkReCatalogMediaResp answer;
  if (request.unserialize(text) != 0) {
    responder.log().error("%s", "Unserialization of recatalogmedia failed");
    answer.setInt(1, kUnreadable);
    responder.answerSerialized(answer, text, true);
    return 0;
  }
  std::vector<int> media;
  if (const std::vector<int64_t>* ids = request.findNumbers(1))
    for (int64_t id : *ids) {
      const std::optional<int> medium = mm::request::toId32(id);
      if (!medium) {
        responder.log().error("Media id [%lld] does not fit an id: nothing changed", static_cast<long long>(id));
        answer.setInt(1, kUnreadable);
        responder.answerSerialized(answer, text, true);
        return 0;
      }
      media.push_back(*medium);
    }
  // Every medium's library is asked about before any medium changes.
  for (int medium : media) {
    const long library = getLibIDFromMediaID(static_cast<unsigned int>(medium));
    if (const mm::request::Refusal refused = libraryAdminRefusal(who, 0, library)) {
      responder.log().error("Medium [%d]: %s", medium, refused.text().c_str());
      answer.setInt(1, kRefused);
      responder.answerSerialized(answer, text, true);
      return 0;
    }
  }
  const bool mark = request.getInt(2) == 0;
  MMDebug debug;
  MMMediaDB mediaRows(debug);
  MMSpareGroupDB groups(debug);
  // The marks and moves are one change of the request: a failure answered
  // undoes those of the media before it too.
  for (int medium : media) {
    int code = mark ? mediaRows.setMediaExtAttributes(medium, kRecatalogAttribute, true, nullptr) : 0;
    MMMedia_t row;
    if (code == 0) code = mediaRows.getInfo(medium, row, nullptr);
    MMSpareGroup_t group;
    if (code == 0) code = groups.getInfo(kCatalogGroup, row.LibraryId, group, nullptr);
    if (code == 0)
      code = mediaRows.moveFromSpareGrpToSpareGrp(medium, row.SpareGroupId, group.SpareGroupId, false, nullptr);
    if (code != 0) {
      responder.log().error("Medium [%d] was not marked for re-cataloguing: error [%d]", medium, code);
      answer.setInt(1, code);
      responder.answerSerialized(answer, text, true);
      return 0;
    }
  }
  responder.answerSerialized(answer, text);
  return 0;
}

bool EvMediaMgr::isChunkNumInSequence(const std::map<uint64_t, uint64_t>& chunks, uint64_t highest) {
  uint64_t current = 0;
  for (;;) {
    const auto next = chunks.find(current + 1);
    if (next == chunks.end()) return current == highest;
    // A range that ends before it starts would lead back: no sequence.
    if (next->second <= current) return false;
    current = next->second;
  }
}

long EvMediaMgr::onMsgViewCatalogContents(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kContentsTag);
  EvDebug& log = responder.log();
  // Before the request is read, a failure leaves its text as it came; an
  // empty one would leave the request with no response at all, so it gets
  // the dispatcher's failure response.
  const auto keepRequest = [&]() -> long {
    if (text.empty()) setXmlFailure(text, kContentsTypeCode, info ? info->header.sequenceNumber : 0);
    return 0;
  };
  std::string folder;
  KVClient server(kCentralServerClient);
  if (server.getjobResultDirectory(folder, nullptr) != 0) {
    log.error("The job results folder of the central server's client cannot be read: %s", server.getErrorString());
    return keepRequest();
  }
  if (folder.empty()) {
    log.error("%s", "The central server's client has no job results folder: no catalog is read");
    return keepRequest();
  }
  if (folder.back() != '/') folder += '/';
  const std::string catalogFolder = folder + "TapeCatalog/";
  MediaManager::CatalogmediaListResp request;
  if (request.unserialize(text) != 0) {
    log.debug("%s", "Unserialization of CatalogmediaListResp failed");
    return keepRequest();
  }
  // Every media id is checked before any file is read: one that does not
  // fit an id ends the request like a file that does not read.
  std::vector<int> media;
  if (const std::vector<int64_t>* ids = request.findNumbers(1)) {
    for (int64_t id : *ids) {
      const std::optional<int> medium = mm::request::toId32(id);
      if (!medium) {
        responder.failLogged("Media id [%lld] does not fit an id: no catalog is read", static_cast<long long>(id));
        return 0;
      }
      media.push_back(*medium);
    }
  }
  std::multimap<uint64_t, VLMessageBase> records;
  std::set<uint64_t> keys;
  const unsigned long locale = responder.identity().locale;
  for (const int id : media) {
    const std::string path = catalogFolder + std::to_string(id) + "/TapeCatMediaInfo.txt";
    if (!FXFile::DoesFileExist(path)) {
      log.debug("Unable to access files in %s", catalogFolder.c_str());
      continue;
    }
    std::string content;
    bool opened = false;
    if (!readBounded(path, content, opened)) {
      if (!opened) log.debug("failed to open file %s", path.c_str());
      else log.debug("Unserialization of catalog metadata failed");
      return 0;
    }
    MediaManager::MediaCatalogInfoRespList list;
    if (list.unserialize(content) != 0) {
      log.debug("%s", "Unserialization of catalog metadata failed");
      return 0;
    }
    if (const MessageList* items = list.findList(1)) {
      for (const VLMessageBase& item : *items) {
        VLMessageBase record = item;
        record.setText(kPolicyName, nameOf("archGroup", record.getInt(kPolicyId), log));
        record.setText(kCopyName, nameOf("archGroupCopy", record.getInt(kCopyId), log));
        IdNameItem level;
        getBackupLevelItem(static_cast<int>(record.getInt(kAppType)), static_cast<int>(record.getInt(kBackupLevel)),
                           locale, &level);
        record.setText(kBackupLevelText, level.name);
        const uint64_t key = static_cast<uint32_t>(record.getInt(kKey));
        records.emplace(key, record);
        keys.insert(key);
      }
    }
  }
  MediaManager::MediaCatalogInfoRespList answer;
  MessageList* out = answer.list(1);
  for (uint64_t key : keys) {
    std::map<uint64_t, uint64_t> chunks;
    const VLMessageBase* chosen = nullptr;
    uint64_t highest = 0;
    const auto range = records.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      const uint64_t first = static_cast<uint64_t>(it->second.getInt(kFirstChunk));
      const uint64_t last = static_cast<uint64_t>(it->second.getInt(kLastChunk));
      chunks.emplace(first, last);  // an earlier record of a first chunk stays
      // The first record stands until one ends on a higher chunk.
      if (chosen == nullptr || last > highest) {
        chosen = &it->second;
        highest = last;
      }
    }
    VLMessageBase record = *chosen;
    if (record.getInt(kComplete) != 0) record.setInt(kComplete, isChunkNumInSequence(chunks, highest) ? 1 : 0);
    out->append(record);
  }
  responder.answerSerialized(answer, text);
  return 0;
}

void EvMediaMgr::isTapeImportAllowed(long long value, long long sequenceNumber, int userId, std::string& text) {
  mm::request::Responder responder(*this, kImportTag);
  MediaManager::IsTapeCatalogAllowedReq request;
  MediaManager::IsTapeCatalogAllowedResp answer;
  if (request.unserialize(text) != 0) {
    responder.log().debug("%s", "Failed to unserialize IsTapeCatalogAllowedReq");
    responder.answerSerialized(answer, text, true);
    return;
  }
  mm::request::Identity asker;
  asker.user = userId;
  asker.locale = EvReturnData::returnLocaleId(sequenceNumber);
  asker.sequence = sequenceNumber;
  const mm::request::Refusal refused =
      libraryManageRefusal(asker, static_cast<long>(value), static_cast<uint32_t>(request.getInt(1)),
                           static_cast<uint32_t>(request.getInt(2)));
  const bool allowed = !refused;
  answer.setInt(1, allowed ? 1 : 0);
  answer.setText(2, refused.text());
  responder.answerSerialized(answer, text, !allowed);
}
