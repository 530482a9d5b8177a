// KVSimDb: bound SQL over the software inventory tables.
#include "platform/clients/KVSimDb.h"

#include "platform/db/SqlExec.h"

// Answers questions about operating systems and installed packages from the database, and
// registers application types. Each method runs one statement and reports through fail, which
// keeps the reason for a failure and clears it on success.
int KVSimDb::fail(int code, const std::string& error) {
  error_ = error;
  return code;
}

// TYPE is set to 0 before the read, so it does not keep its old value on failure.
int KVSimDb::readOSType(int osId, int& type) {
  type = 0;
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT OSType FROM simOperatingSystem WHERE id = ?1", {int64_t{osId}});
  if (r.code != mm::db::kOk)
    return fail(r.code, r.code == mm::db::kNoData ? "no operating system has the id [" + std::to_string(osId) + "]"
                                                   : r.error);
  type = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return fail(0, "");
}

int KVSimDb::getOSType(int osId) {
  int type = 0;
  // The code is dropped: 0 comes back for an unknown id.
  readOSType(osId, type);
  return type;
}

int KVSimDb::GetVersionInfo(int clientId, int packageId, int /*flags*/, std::string& release,
                            std::string& servicePack, DBtran* /*tran*/) {
  // Of a package installed twice (two nodes), the highest service pack.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT c.releaseId, (SELECT MAX(p.HighestSP) FROM simInstalledPackages p"
                                 " WHERE p.ClientId = c.id AND p.simPackageID = ?2)"
                                 " FROM APP_Client c WHERE c.id = ?1",
                                 {int64_t{clientId}, int64_t{packageId}});
  if (r.code != mm::db::kOk) {
    return fail(r.code, r.code == mm::db::kNoData ? "no client has the id [" + std::to_string(clientId) + "]" : r.error);
  }
  release = std::to_string(mm::db::asInt(r.rows[0][0]));
  // MAX over no rows is NULL, so a client without the package still succeeds, with its release and
  // an empty service pack. Rows with 9 and 11 give "11".
  servicePack = mm::db::isNull(r.rows[0][1]) ? "" : std::to_string(mm::db::asInt(r.rows[0][1]));
  return fail(0, "");
}

// Inserting and testing in one statement needs no read beforehand; a repeated call succeeds with
// EXISTED true.
int KVSimDb::createRowInWEXNameTbl(int appType, bool& existed, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO APP_WexType (type) VALUES (?1) ON CONFLICT DO NOTHING",
                                 {int64_t{appType}});
  if (!r.ok()) return fail(r.code, r.error);
  existed = r.code == mm::db::kNoData;  // no row inserted: the type had one
  return fail(0, "");
}
