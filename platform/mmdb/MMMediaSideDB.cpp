// MMMediaSideDB: media sides as bound SQL over MMMediaSide.
#include "platform/mmdb/MMMediaSideDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"

// Reads and marks media sides with numbered SQL parameters, so ids are never spliced into the
// statement text. The reads select three columns and leave the other fields of the record alone,
// and each SQL outcome goes through keep or setDBError into the object's error state. A list is
// allocated here with new[] and must come back through DeleteList.
int MMMediaSideDB::getListByMid(int mediaId, MMMediaSide_t*& sides, int& count, DBtran* /*tran*/) {
  sides = nullptr;
  count = 0;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT MediaSideId, MediaId, SideName FROM MMMediaSide WHERE MediaId = ?1"
                                 " ORDER BY MediaSideId",
                                 {int64_t{mediaId}});
  if (!r.ok())
    return keep("MMMediaSideDB::getListByMid", r.code, r.error, "", "sides of medium [" + std::to_string(mediaId) + "]");
  if (!r.rows.empty()) {
    sides = new MMMediaSide_t[r.rows.size()];
    for (const auto& row : r.rows) {
      MMMediaSide_t& side = sides[count++];
      side.MediaSideId = static_cast<int>(mm::db::asInt(row[0]));
      side.MediaId = static_cast<int>(mm::db::asInt(row[1]));
      mm::log::copyTextCut(mm::db::asText(row[2]), side.SideName, sizeof side.SideName);
    }
  }
  return setDBError(mm::db::kOk);
}

// Only a kOk result has a first row to read, so SIDE is written in that branch alone. Its other
// fields, such as FreeBytesMB, keep whatever the caller had in them.
int MMMediaSideDB::getInfo(int sideId, MMMediaSide_t& side, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT MediaSideId, MediaId, SideName FROM MMMediaSide WHERE MediaSideId = ?1",
                                 {int64_t{sideId}});
  if (r.code == mm::db::kOk) {
    side.MediaSideId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
    side.MediaId = static_cast<int>(mm::db::asInt(r.rows[0][1]));
    mm::log::copyTextCut(mm::db::asText(r.rows[0][2]), side.SideName, sizeof side.SideName);
  }
  return keep("MMMediaSideDB::getInfo", r.code, r.error, "no such side", "media side [" + std::to_string(sideId) + "]");
}

int MMMediaSideDB::setErasableState(int sideId, EraseStateFlags state, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMMediaSide SET ErasableState = ?2 WHERE MediaSideId = ?1",
                                 {int64_t{sideId}, int64_t{static_cast<int>(state)}});
  // An UPDATE that matches no row is not an SQL error, so zero changed rows is turned into kNoData
  // here; a real error code passes through.
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaSideDB::setErasableState", code, r.error, "no such side",
              "media side [" + std::to_string(sideId) + "]");
}

void MMMediaSideDB::DeleteList(MMMediaSide_t*& sides) {
  // delete[] accepts null, and the reset below makes a second call harmless.
  delete[] sides;
  sides = nullptr;
}
