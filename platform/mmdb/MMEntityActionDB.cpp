// MMEntityActionDB: bound SQL over MMEntityAction, one row per entity and
// action.
#include "platform/mmdb/MMEntityActionDB.h"

#include "platform/db/SqlExec.h"
#include "platform/text/KvTime.h"

namespace {

// The text puts the type before the id, the reverse of the parameters: id 5, type 10, action 16
// gives "action [16] of entity [10, 5]".
std::string what(int entityId, int entityType, int action) {
  return "action [" + std::to_string(action) + "] of entity [" + std::to_string(entityType) + ", " +
         std::to_string(entityId) + "]";
}

// The texts of a record (time, then zone); both "" for no record.
void describe(bool present, int timeZone, int time, std::string& timeText, std::string& zoneText) {
  // Cleared before the test, so that an absent record leaves both texts empty whatever the
  // caller's strings held.
  timeText.clear();
  zoneText.clear();
  if (!present) return;
  char text[kKvTimeTextSize];
  timeText = KvTime(time, text, 0);
  zoneText = std::to_string(timeZone);
}

}  // namespace

// The parameters arrive id first but are bound type first, to match ?1 and ?2. The outputs are
// assigned only when a row was found.
int MMEntityActionDB::getEntityActionValues(int entityId, int entityType, int action, int& timeZone, int& time,
                                            DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT TimeZone, Time FROM MMEntityAction"
                                 " WHERE EntityType = ?1 AND EntityId = ?2 AND Action = ?3",
                                 {int64_t{entityType}, int64_t{entityId}, int64_t{action}});
  if (r.code == mm::db::kOk) {
    timeZone = static_cast<int>(mm::db::asInt(r.rows[0][0]));
    time = static_cast<int>(mm::db::asInt(r.rows[0][1]));
  }
  return keep("MMEntityActionDB::getEntityActionValues", r.code, r.error, "no delayed action",
              what(entityId, entityType, action));
}

// Reads the old record, writes or deletes, then fills the four texts. The read has to come first,
// since the write replaces the values that the "before" texts describe.
int MMEntityActionDB::setOrUpdateEnableTime(int entityId, int entityType, int action, int timeZone, int time,
                                            std::string& timeBefore, std::string& zoneBefore, std::string& timeAfter,
                                            std::string& zoneAfter, DBtran* tran) {
  const char* tag = "MMEntityActionDB::setOrUpdateEnableTime";
  int oldZone = 0;
  int oldTime = 0;
  const int read = getEntityActionValues(entityId, entityType, action, oldZone, oldTime, tran);
  // No record is a normal start and only leaves the "before" texts empty. For any other code the
  // read has already kept the error, so it is not reported again.
  if (read != mm::db::kOk && read != mm::db::kNoData) return -1;

  // Both must be 0 to delete: time zone 0 with time 3600 is stored as a record, and so is time
  // zone 5 with time 0.
  const bool remove = timeZone == 0 && time == 0;
  // The order matches ?1 to ?3 in both statements below; the insert appends the time zone and time
  // as ?4 and ?5, so a change to this order must be made in both.
  const std::vector<mm::db::SqlValue> key{int64_t{entityType}, int64_t{entityId}, int64_t{action}};
  mm::db::SqlResult w;
  if (remove) {
    w = mm::db::execSql(mm::db::DbFile::Main,
                        "DELETE FROM MMEntityAction WHERE EntityType = ?1 AND EntityId = ?2 AND Action = ?3", key);
  } else {
    std::vector<mm::db::SqlValue> values = key;
    values.emplace_back(int64_t{timeZone});
    values.emplace_back(int64_t{time});
    w = mm::db::execSql(mm::db::DbFile::Main,
                        "INSERT INTO MMEntityAction (EntityType, EntityId, Action, TimeZone, Time)"
                        " VALUES (?1, ?2, ?3, ?4, ?5)"
                        " ON CONFLICT (EntityType, EntityId, Action) DO UPDATE SET TimeZone = ?4, Time = ?5",
                        values);
  }
  // Removing a record that is not there is done: nothing is due either way.
  if (!w.ok()) {
    keep(tag, w.code, w.error, "", what(entityId, entityType, action));
    return -1;
  }
  // The texts are filled only once the write has succeeded; a removal gives empty "after" texts.
  describe(read == mm::db::kOk, oldZone, oldTime, timeBefore, zoneBefore);
  describe(!remove, timeZone, time, timeAfter, zoneAfter);
  // The read may have left "no delayed action" as the object's last result, which would be
  // misleading after a successful write.
  setDBError(mm::db::kOk);
  return 0;
}
