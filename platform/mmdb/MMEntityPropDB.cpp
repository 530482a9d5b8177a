// MMEntityPropDB: one statement per property write, an insert that updates
// the row of the same key (EntityType, propertyName, EntityId, DomionId).
#include "platform/mmdb/MMEntityPropDB.h"

#include "platform/db/SqlExec.h"

int MMEntityPropDB::setStringValue(int entityId, int entityType, const std::string& name, const std::string& value,
                                   DBtran*, int domionId) {
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO MMEntityProp (EntityId, EntityType, propertyName, propDataType, stringVal, created, modified,"
      " DomionId) VALUES (?1, ?2, ?3, ?4, ?5, strftime('%s', 'now'), strftime('%s', 'now'), ?6)"
      " ON CONFLICT (EntityType, propertyName, EntityId, DomionId) DO UPDATE SET"
      " propDataType = excluded.propDataType, stringVal = excluded.stringVal, modified = excluded.modified",
      {entityId, entityType, name, kStringType, value, domionId});
  const std::string what = "property [" + name + "] of entity [" + std::to_string(entityType) + ", " +
                           std::to_string(entityId) + "]";
  // An upsert always changes its row; "no row changed" would be a fault.
  const int code = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code;
  return keep("MMEntityPropDB::setStringValue", code, code == mm::db::kOk ? "" : (r.error.empty() ? "no row changed" : r.error),
              "", what);
}
