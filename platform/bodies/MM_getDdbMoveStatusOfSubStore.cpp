// Native body of the procedure MM_getDdbMoveStatusOfSubStore: the move status
// of deduplication partitions, read from the XML text of an
// EVGui::sidbSubStoreMoveStatusReq (?1: the store, field 1, and optionally
// the partition ids asked about, field 2) and answered as the text of an
// EVGui::sidbSubStoreMoveStatusResp in the one column of one row.
//
// The partitions are the store's (IdxSIDBSubStore), those asked about only
// when the request names any (ids of other stores are passed over), in
// partition id order.  A partition's move is its transfer-stream row
// (MMSIDBSubStoreToTransferStream by SubStoreId): the one in progress
// (ddbJobStatus 0) when there is one, else the one of the highest job id.
// moveStatus is 0 without such a row, 1 for a move in progress and 2 for a
// move that ended.  A well-formed request always gets a document (no
// record for an unknown store); a text that does not parse, or names
// another class, is refused with an error and no row.  Reads only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bodies/PlatformBodies.h"
#include "platform/bodies/XmlAnswer.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr int64_t kNoMove = 0;
constexpr int64_t kMoveInProgress = 1;
constexpr int64_t kMoveEnded = 2;

// ?1 the store, ?2 the partition ids asked about (a JSON array; empty: all).
constexpr const char* kPartitionMoves =
    "SELECT u.SubStoreId, t.JobId, t.TargetMAClientId, t.TargetStorePath, t.ddbJobStatus, t.ddbOperationString "
    "FROM IdxSIDBSubStore u "
    "LEFT JOIN MMSIDBSubStoreToTransferStream t ON t.rowid = ("
    "  SELECT m.rowid FROM MMSIDBSubStoreToTransferStream m WHERE m.SubStoreId = u.SubStoreId "
    "  ORDER BY m.ddbJobStatus <> 0, m.JobId DESC, m.rowid DESC LIMIT 1) "
    "WHERE u.SIDBStoreId = ?1 "
    "AND (json_array_length(?2) = 0 OR u.SubStoreId IN (SELECT value FROM json_each(?2))) "
    "ORDER BY u.SubStoreId";

std::string jsonIds(const std::vector<int64_t>* ids) {
  std::string text = "[";
  if (ids) {
    for (size_t i = 0; i < ids->size(); ++i) text += (i ? "," : "") + std::to_string((*ids)[i]);
  }
  return text + "]";
}

}  // namespace

MM_NATIVE_READ_BODY(MM_getDdbMoveStatusOfSubStore) {
  EVGui::sidbSubStoreMoveStatusReq request;
  if (request.unserialize(mm::db::asText(call.inputs.at(0))) != 0) {
    call.error = "MM_getDdbMoveStatusOfSubStore: the text is not a partition move status request";
    return mm::db::kErrRefused;
  }
  const int64_t storeId = request.getInt(1);
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kPartitionMoves,
                                              {storeId, jsonIds(request.findNumbers(2))});
  if (!r.ok()) return mm::db::failedWith(call, r);
  EVGui::sidbSubStoreMoveStatusResp answer;
  for (const mm::db::SqlRow& row : r.rows) {
    EVGui::SubStoreMoveStatus entry;
    entry.setInt(1, mm::db::asInt(row.at(0)));
    entry.setInt(2, storeId);
    if (mm::db::isNull(row.at(1))) {
      entry.setInt(3, kNoMove);
    } else {
      const int64_t status = mm::db::asInt(row.at(4));
      entry.setInt(3, status == 0 ? kMoveInProgress : kMoveEnded);
      entry.setInt(4, mm::db::asInt(row.at(1)));
      entry.setInt(5, mm::db::asInt(row.at(2)));
      entry.setText(6, mm::db::asText(row.at(3)));
      entry.setInt(7, status);
      entry.setText(8, mm::db::asText(row.at(5)));
    }
    answer.list(1)->append(entry);
  }
  return mm::bodies::answerWithDocument(answer, call);
}
