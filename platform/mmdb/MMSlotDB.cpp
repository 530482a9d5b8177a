// MMSlotDB: bound SQL over MMSlot.
#include "platform/mmdb/MMSlotDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Finds the slot that names a medium with one bound query and converts its columns into a record.
// The record is built in a local and handed over only when complete, so a failure leaves the
// caller's slot as it was.
int MMSlotDB::getSlotForMedia(int mediaId, MMSlot_t& slot, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT SlotId, SlotName, BayId, ElementAddress, Text5, IsOccupied, SlotType, Text8,"
                                 " MediaId, Int10, Int11, Int12, Int13, Int14, Int15 FROM MMSlot WHERE MediaId = ?1"
                                 " ORDER BY SlotId LIMIT 1",
                                 {int64_t{mediaId}});
  const std::string what = "the slot of media [" + std::to_string(mediaId) + "]";
  if (r.code != mm::db::kOk) return keep("MMSlotDB::getSlotForMedia", r.code, r.error, "no slot holds it", what);
  // A query without a match has already returned above with its own code, so a first row exists
  // here.
  const mm::db::SqlRow& row = r.rows.front();
  using mm::mmdb::copyField;
  using mm::mmdb::int32Of;
  // Cells are taken by position, so these indexes must follow the SELECT's column order.
  MMSlot_t read;
  read.SlotId = int32Of(row[0]);
  // Cut to fit the field: 33 bytes hold at most 32 of text and the NUL.
  copyField(row[1], read.SlotName);
  read.BayId = int32Of(row[2]);
  read.ElementAddress = int32Of(row[3]);
  copyField(row[4], read.Text5);
  read.IsOccupied = int32Of(row[5]);
  read.SlotType = int32Of(row[6]);
  copyField(row[7], read.Text8);
  read.MediaId = int32Of(row[8]);
  read.Int10 = int32Of(row[9]);
  read.Int11 = int32Of(row[10]);
  read.Int12 = int32Of(row[11]);
  read.Int13 = int32Of(row[12]);
  read.Int14 = int32Of(row[13]);
  read.Int15 = int32Of(row[14]);
  slot = read;
  return setDBError(mm::db::kOk);
}
