// Native body of the procedure MMCanDDBMoveRun: whether a deduplication
// database move may run, from the XML text of a
// MediaManager::CanDDBMoveRunReq (?1).  One row (o_errCode, o_errMsg):
//   0x3e000943  a move of the store (field 1) is in progress: the store's
//               flag bit 0x200 (its partitions are being copied), or a
//               transfer-stream row of the store still in progress
//               (ddbJobStatus 0), found by the row's store id or by the
//               partition it moves;
//   0x3e0007f9  the store does not exist;
//   0x3e000660  the text does not parse or is another class;
//   0 and ""    otherwise.
// Texts are the English texts of the media manager error catalogue, the
// refusals naming the store.  Reads only.
#include <cstdint>
#include <string>

#include "platform/bodies/PlatformBodies.h"
#include "platform/log/catalogue/MessageCatalogue.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr int kMoveInProgress = 0x3e000943;  // EV_E_MM_DDB_MOVE_IN_PROGRESS
constexpr int kUnknownStore = 0x3e0007f9;    // EV_E_MM_SIDB_INVALID_STOREID
constexpr int kBadRequest = 0x3e000660;      // EV_E_MM_INVALIDXMLDOCUMENT
constexpr int64_t kPartitionsBeingCopied = 0x200;

int answer(mm::db::NativeCall& call, int code, const std::string& detail) {
  std::string text;
  if (code != 0) {
    const char* known = mm::text::errorCatalogueText(code & 0xffffff);
    text = known ? known : "";
    if (!detail.empty()) text += " " + detail;
  }
  call.rows.push_back({int64_t{code}, std::move(text)});
  return mm::db::kOk;
}

}  // namespace

MM_NATIVE_READ_BODY(MMCanDDBMoveRun) {
  MediaManager::CanDDBMoveRunReq request;
  if (request.unserialize(mm::db::asText(call.inputs.at(0))) != 0)
    return answer(call, kBadRequest, "The text is not a move request.");
  const int64_t storeId = request.getInt(1);
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT s.flags & ?2, EXISTS (SELECT 1 FROM MMSIDBSubStoreToTransferStream t "
      "WHERE t.ddbJobStatus = 0 AND (t.SIDBStoreID = s.SIDBStoreId OR t.SubStoreId IN "
      "(SELECT u.SubStoreId FROM IdxSIDBSubStore u WHERE u.SIDBStoreId = s.SIDBStoreId))) "
      "FROM IdxSIDBStore s WHERE s.SIDBStoreId = ?1",
      {storeId, kPartitionsBeingCopied});
  if (!r.ok()) return mm::db::failedWith(call, r);
  const std::string store = "Store [" + std::to_string(storeId) + "].";
  if (r.rows.empty()) return answer(call, kUnknownStore, store);
  const mm::db::SqlRow& row = r.rows.front();
  if (mm::db::asInt(row.at(0)) != 0 || mm::db::asInt(row.at(1)) != 0) return answer(call, kMoveInProgress, "");
  return answer(call, 0, "");
}
