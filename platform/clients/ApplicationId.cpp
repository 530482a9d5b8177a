// ApplicationId: the application's row found by id or by identity.
#include "platform/clients/ApplicationId.h"

#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"

// Finds, creates and removes rows of APP_Application; the object holds either a row id or an
// identity that a query resolves to one. byIdentity_ decides which lookup getApplicationId runs,
// and the methods that read or remove a row go through it first, so they act on an id just
// confirmed in the database. To create a row, setAppIdInfo fills the identity and
// createApplicationId then turns the backup set name into an id, inserts the row and keeps its id.
ApplicationId::ApplicationId(int /*domainId*/, int subclientId) : appId_(subclientId), byIdentity_(false) {}

// The row id stays 0 until a lookup finds the row. The backup set is given by id here, so
// backupSetName_ stays empty.
ApplicationId::ApplicationId(int /*domainId*/, int clientId, int appType, int instance, int backupSet, int subclient)
    : byIdentity_(true),
      clientId_(clientId),
      appType_(appType),
      instance_(instance),
      backupSet_(backupSet),
      subclient_(subclient) {}

// Queries on every call, even when an id is already held, so a row removed in the meantime gives
// kNoData and not the remembered id.
int ApplicationId::getApplicationId(void* /*context*/) {
  // Of two rows with one identity, the lowest id (an explicit order).
  const auto r =
      byIdentity_
          ? mm::db::execSql(mm::db::DbFile::Main,
                            "SELECT id FROM APP_Application WHERE clientId = ?1 AND appTypeId = ?2 AND instance = ?3"
                            " AND backupSet = ?4 AND appNumber = ?5 ORDER BY id LIMIT 1",
                            {int64_t{clientId_}, int64_t{appType_}, int64_t{instance_}, int64_t{backupSet_},
                             int64_t{subclient_}})
          : mm::db::execSql(mm::db::DbFile::Main, "SELECT id FROM APP_Application WHERE id = ?1", {int64_t{appId_}});
  if (r.code != mm::db::kOk) {
    error_ = r.code == mm::db::kNoData ? "no such application" : r.error;
    return r.code;
  }
  // A row exists here because kNoData has already returned. In identity mode this assignment gives
  // the other methods their id; in id mode it writes back the same value.
  appId_ = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  error_.clear();
  return 0;
}

int ApplicationId::getAppId(int& id, void* context) {
  if (const int code = getApplicationId(context)) return code;
  id = appId_;
  return 0;
}

int ApplicationId::getArchiveGroup(int& id, ArchiveGroupKind kind, void* context) {
  // Must come before the query: the choice of column below treats whatever is not the data kind as
  // the index kind, so a value of 3 would otherwise read logArchGrpID.
  if (kind != KV_DATA_ARCHIVE_GROUP && kind != KV_INDEX_ARCHIVE_GROUP) {
    error_ = "no such kind of storage policy";
    return kErrInvalid;
  }
  if (const int code = getApplicationId(context)) return code;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 kind == KV_DATA_ARCHIVE_GROUP
                                     ? "SELECT dataArchGrpID FROM APP_Application WHERE id = ?1"
                                     : "SELECT logArchGrpID FROM APP_Application WHERE id = ?1",
                                 {int64_t{appId_}});
  if (r.code != mm::db::kOk) {
    error_ = r.error;
    return r.code;
  }
  id = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return 0;
}

int ApplicationId::removeApplicationId(void* context) {
  if (const int found = getApplicationId(context); found != mm::db::kOk) return found;
  TranWrapper tran(nullptr, "ApplicationId::removeApplicationId");
  if (const int code = tran.ensureTran(error_); code != mm::db::kOk) return code;
  const int64_t id = appId_;
  for (const char* sql : {"DELETE FROM APP_SubClientProp WHERE componentNameId = ?1",
                          "DELETE FROM APP_Application WHERE id = ?1"}) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, {id});
    // ok() accepts kNoData as well as kOk, so an application without attribute rows does not stop
    // the loop before its own row is deleted.
    if (!r.ok()) {
      error_ = r.error;
      return r.code;  // the wrapper's own transaction rolls back
    }
  }
  if (const int code = tran.commitIfOwnTran(error_); code != mm::db::kOk) return code;
  error_.clear();
  return mm::db::kOk;
}

// Switches the object to identity mode, so an id given to the constructor no longer drives
// lookups. backupSet_ is not set here: createApplicationId derives it from the name, so call that
// before looking the application up.
void ApplicationId::setAppIdInfo(const AppIdInfo& info) {
  byIdentity_ = true;
  clientId_ = static_cast<int>(info.Big5);
  appType_ = static_cast<int>(info.Big6);
  instance_ = static_cast<int>(info.Big7);
  subclient_ = kDefaultSubclientNumber;
  backupSetName_ = info.Text2;
  subclientName_ = info.Text3;
}

int ApplicationId::createApplicationId(DBtran* given) {
  TranWrapper tran(given, "ApplicationId::createApplicationId");
  if (const int code = tran.ensureTran(error_); code != mm::db::kOk) return code;
  // Matches on the backup set's name, so several set rows with one name are all covered. The
  // sub-client number is not compared: one application with this client, type, instance and set
  // name is enough to refuse.
  const auto existing =
      mm::db::execSql(mm::db::DbFile::Main,
                      "SELECT a.id FROM APP_Application a JOIN APP_BackupSetName b ON b.id = a.backupSet"
                      " WHERE a.clientId = ?1 AND a.appTypeId = ?2 AND a.instance = ?3 AND b.name = ?4 LIMIT 1",
                      {int64_t{clientId_}, int64_t{appType_}, int64_t{instance_}, backupSetName_});
  if (existing.code == mm::db::kOk) {
    error_ = "the client already has this application";
    return kErrExists;
  }
  // Only kNoData gets past this check, which means that the identity is free.
  if (!existing.ok()) {
    error_ = existing.error;
    return existing.code;
  }
  // Of two backup set rows of one name, the lowest id (an explicit order).
  auto set = mm::db::execSql(mm::db::DbFile::Main,
                             "SELECT id FROM APP_BackupSetName WHERE name = ?1 ORDER BY id LIMIT 1", {backupSetName_});
  if (set.code == mm::db::kNoData) {
    set = mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO APP_BackupSetName (name) VALUES (?1)", {backupSetName_});
    if (!set.ok()) {
      error_ = set.error;
      return set.code;
    }
    backupSet_ = static_cast<int>(set.lastInsertId);
  } else if (set.code != mm::db::kOk) {
    error_ = set.error;
    return set.code;
  } else {
    backupSet_ = static_cast<int>(mm::db::asInt(set.rows[0][0]));
  }
  // Needs backupSet_ from one of the branches above. A failure here returns before the commit, so
  // a set name added above is not kept when the transaction is the wrapper's own.
  const auto made = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO APP_Application (clientId, appTypeId, instance, backupSet, appNumber, subclientName)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      {int64_t{clientId_}, int64_t{appType_}, int64_t{instance_}, int64_t{backupSet_}, int64_t{subclient_},
       subclientName_});
  if (!made.ok()) {
    error_ = made.error;
    return made.code;
  }
  appId_ = static_cast<int>(made.lastInsertId);
  if (const int code = tran.commitIfOwnTran(error_); code != mm::db::kOk) return code;
  error_.clear();
  return mm::db::kOk;
}
