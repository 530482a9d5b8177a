// MMHostDB: bound SQL over MMHost and the tables of a media agent's facts.
// Host rows are read by position into MMHost_t, whose fields follow the
// table's columns one for one.
#include "platform/mmdb/MMHostDB.h"

#include <cstring>

#include "Db/Cursor/MMS2GetMediaAgentInfo.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/RowList.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::SqlValue;

// The order is a contract with fillHost, which reads these 18 columns by index 0 to 17; adding or
// moving one means changing both. The h. prefix keeps the names unambiguous in the joined queries
// and requires MMHost to have the alias h.
const char* const kHostColumns =
    "h.ClientId, h.MMHostType, h.MMHostSoftState, h.MMHostEnabled, h.OfflineReason, h.Big6, h.ScanIntervalInSec, "
    "h.Text8, h.Text9, h.Text10, h.RolesBitMask, h.Attribute, h.Int13, h.Text14, h.MaxReservations, h.Int16, "
    "h.Int17, h.Int18";

using mm::mmdb::copyField;
using mm::mmdb::int32Of;

// Copies one row selected with kHostColumns into the caller's record. Big6 is taken at full width,
// while the other numbers go through int32Of.
void fillHost(const mm::db::SqlRow& r, MMHost_t& row) {
  row.ClientId = int32Of(r[0]);
  row.MMHostType = int32Of(r[1]);
  row.MMHostSoftState = int32Of(r[2]);
  row.MMHostEnabled = int32Of(r[3]);
  row.OfflineReason = int32Of(r[4]);
  row.Big6 = mm::db::asInt(r[5]);
  row.ScanIntervalInSec = int32Of(r[6]);
  copyField(r[7], row.Text8);
  copyField(r[8], row.Text9);
  copyField(r[9], row.Text10);
  row.RolesBitMask = int32Of(r[10]);
  row.Attribute = int32Of(r[11]);
  row.Int13 = int32Of(r[12]);
  // The caller may pass a record that was filled before, so its old text is released first. Text14
  // must therefore be null or come from new[] when a record is handed in.
  delete[] row.Text14;
  row.Text14 = mm::mmdb::newHeapText(r[13]);
  row.MaxReservations = int32Of(r[14]);
  row.Int16 = int32Of(r[15]);
  row.Int17 = int32Of(r[16]);
  row.Int18 = int32Of(r[17]);
}

std::string hostWhat(int clientId) { return "media agent [" + std::to_string(clientId) + "]"; }

}  // namespace

// Common reader behind the host lookups. WHERE is everything after "FROM MMHost h", so it may also
// hold joins, an order and a limit. It is pasted into the statement, so it must be fixed text,
// with the values going through PARAMS. Only the first row is used, and ROW is written only when
// there is one.
int MMHostDB::readHost(const char* tag, const std::string& where, const std::vector<SqlValue>& params, MMHost_t& row,
                       const std::string& what) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("SELECT ") + kHostColumns + " FROM MMHost h " + where, params);
  if (r.code == mm::db::kOk) fillHost(r.rows[0], row);
  return keep(tag, r.code, r.error, "no such media agent host", what);
}

int MMHostDB::getInfo(int clientId, MMHost_t& row, DBtran* /*tran*/) {
  return readHost("MMHostDB::getInfo", "WHERE h.ClientId = ?1", {int64_t{clientId}}, row, hostWhat(clientId));
}

// Runs the same lookup as getInfo; only the tag kept with the result differs.
int MMHostDB::getInfoByClientId(int clientId, MMHost_t& row, DBtran* /*tran*/) {
  return readHost("MMHostDB::getInfoByClientId", "WHERE h.ClientId = ?1", {int64_t{clientId}}, row,
                  hostWhat(clientId));
}

int MMHostDB::getInfoByClientName(const char* name, MMHost_t& row, DBtran* /*tran*/) {
  // The null test is needed here too, because building a std::string from a null pointer is
  // undefined.
  const std::string what = "media agent named [" + std::string(name ? name : "") + "]";
  // A null name ends as kNoData without a query, the same code as a name that matches no host.
  if (name == nullptr) return setDBError(mm::db::kNoData, what + ": no such media agent host");
  // APP_Client.name compares without regard to case (COLLATE NOCASE); client
  // names are unique, the lowest id taken should two differ only in case.
  return readHost("MMHostDB::getInfoByClientName",
                  "JOIN APP_Client c ON c.id = h.ClientId WHERE c.name = ?1 ORDER BY c.id LIMIT 1",
                  {std::string(name)}, row, what);
}

// Resolves the name to a client id if one is given, then runs two reads, one for the host's state
// and one for the client's facts. RECORD is filled only after both have succeeded, so a failure in
// either leaves it as it was.
int MMHostDB::getMediaAgentInfo(const char* name, int clientId, MMGetMediaAgentInfo_t& record, DBtran* /*tran*/) {
  const char* tag = "MMHostDB::getMediaAgentInfo";
  std::string what = hostWhat(clientId);
  if (name != nullptr) {
    what = "media agent named [" + std::string(name) + "]";
    const auto c = mm::db::execSql(mm::db::DbFile::Main, "SELECT id FROM APP_Client WHERE name = ?1 ORDER BY id LIMIT 1",
                                   {std::string(name)});
    if (c.code != mm::db::kOk) return keep(tag, c.code, c.error, "no such client", what);
    // A name takes precedence: the CLIENTID argument is replaced by the id found, and both reads
    // below use that id.
    clientId = int32Of(c.rows[0][0]);
  }

  // The columns the media agent information query gives, read through its
  // binding so that both readers agree (the data-loss-prevention bit of the
  // attribute among them).
  MMS2GetMediaAgentInfo info(nullptr);
  // The id must be set on the binding before getOneRow runs its query.
  info.setValues(clientId);
  int code = getOneRow(&info, false, -1, 0);
  if (code != mm::db::kOk) {
    return keep(tag, code, code == mm::db::kNoData ? "" : info.getErrorStr(code), "no such media agent host", what);
  }
  const MMS2GetMediaAgentInfo_t& q = *info.getDataPtr();

  // The left joins and COALESCE keep the client's row when it has no operating system, property or
  // index cache path; those values then read as empty text or 0. No row thus means that the client
  // itself is missing. The subquery ap is already limited to this client's path with the lowest
  // IdxAccessPathId, which is why its join condition is just 1.
  const auto more = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT c.releaseId, c.displayName, COALESCE(os.OSName, ''),"
      " COALESCE((SELECT Value FROM ClientProperty WHERE ClientId = c.id AND Name = 'VersionInfo'), ''),"
      " COALESCE((SELECT Value FROM ClientProperty WHERE ClientId = c.id AND Name = 'IdxAgeDays'), 0),"
      " COALESCE((SELECT Value FROM ClientProperty WHERE ClientId = c.id AND Name = 'RansomwareProtection'), 0),"
      " COALESCE(ap.Path, ''), COALESCE(ap.Description, '')"
      " FROM APP_Client c"
      " LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId"
      " LEFT JOIN (SELECT a.Path, ic.Description FROM IdxAccessPath a"
      "            JOIN IdxCache ic ON ic.IdxCacheId = a.IdxCacheId AND ic.IdxCacheType = 1"
      "            WHERE a.ClientId = ?1 ORDER BY a.IdxAccessPathId LIMIT 1) ap ON 1"
      " WHERE c.id = ?1",
      {int64_t{clientId}});
  if (more.code != mm::db::kOk) return keep(tag, more.code, more.error, "no such client", what);
  const mm::db::SqlRow& m = more.rows[0];

  record.SoftState = q.o_softState;
  record.Enabled = q.o_enabled;
  record.OfflineReason = q.o_MAOfflineReason;
  record.Attribute = q.o_MAAttributes;
  record.MaxReservations = q.o_MAMaxReservations;
  mm::log::copyTextCut(q.o_hostName, record.HostName, sizeof record.HostName);
  // The old description is freed and the pointer set to null before the new allocation. A host
  // without a description thus ends with null, and an allocation that throws leaves no pointer to
  // freed memory.
  delete[] record.Description;
  record.Description = nullptr;
  if (q.o_description != nullptr) {
    // The extra byte is for the terminating zero, which memcpy copies along: "abc" takes 4 bytes.
    const size_t size = std::strlen(q.o_description) + 1;
    record.Description = new char[size];
    std::memcpy(record.Description, q.o_description, size);
  }
  record.ReleaseId = int32Of(m[0]);
  copyField(m[1], record.DisplayName);
  copyField(m[2], record.OSVersion);
  copyField(m[3], record.BuildText);
  record.IndexRetentionDays = int32Of(m[4]);
  record.RansomwareProtection = int32Of(m[5]);
  copyField(m[6], record.IndexCachePath);
  copyField(m[7], record.IndexCacheText);
  return setDBError(mm::db::kOk);
}

int MMHostDB::getEnabledRoles(int clientId, int& roles, DBtran* /*tran*/) {
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT RolesBitMask FROM MMHost WHERE ClientId = ?1", {int64_t{clientId}});
  if (r.code == mm::db::kOk) roles = int32Of(r.rows[0][0]);
  return keep("MMHostDB::getEnabledRoles", r.code, r.error, "no such media agent host", hostWhat(clientId));
}

// Online means that both the soft state and the enabled flag are non-zero: a host with soft state
// 1 and enabled 0 is not online. ONLINE is untouched when the host is unknown or the read fails.
int MMHostDB::isHostOnline(int clientId, bool& online, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT MMHostSoftState <> 0 AND MMHostEnabled <> 0 FROM MMHost WHERE ClientId = ?1",
                                 {int64_t{clientId}});
  if (r.code == mm::db::kOk) online = mm::db::asInt(r.rows[0][0]) != 0;
  return keep("MMHostDB::isHostOnline", r.code, r.error, "no such media agent host", hostWhat(clientId));
}

// Returns 1, 0 or -1 instead of a database code, so callers must test for -1 before using the
// result as a yes or no.
int MMHostDB::isVirtualMA(int clientId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM App_VMorPMAssociation WHERE virtualClientId = ?1 LIMIT 1",
                                 {int64_t{clientId}});
  if (r.code == mm::db::kOk || r.code == mm::db::kNoData) {
    // Finding no association is a valid answer here, so the kept result is set to success and no
    // "not found" is left behind.
    setDBError(mm::db::kOk);
    return r.code == mm::db::kOk ? 1 : 0;
  }
  keep("MMHostDB::isVirtualMA", r.code, r.error, "", hostWhat(clientId));
  return -1;
}

// Uses the same two conditions as isHostOnline, so a change to what counts as online belongs in
// both. When no physical host is online the result is kNoData.
int MMHostDB::getActivePhysicalMAForVirtualMA(int virtualClientId, MMHost_t& row, DBtran* /*tran*/) {
  // Of several physical hosts online at once, the lowest client id: an
  // explicit order, so that every caller picks the same one.
  return readHost("MMHostDB::getActivePhysicalMAForVirtualMA",
                  "JOIN App_VMorPMAssociation a ON a.physicalClientId = h.ClientId"
                  " WHERE a.virtualClientId = ?1 AND h.MMHostSoftState <> 0 AND h.MMHostEnabled <> 0"
                  " ORDER BY h.ClientId LIMIT 1",
                  {int64_t{virtualClientId}}, row, "physical media agent of virtual client [" +
                                                       std::to_string(virtualClientId) + "]");
}

int MMHostDB::isPowerManagedMA(int clientId, bool& managed, bool& poweredOff, DBtran* /*tran*/) {
  // PowerStatus 2 is "powered off": the code this library gives the state
  // that the cloud power control leaves a stopped virtual machine in.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT isEnabled <> 0, PowerStatus = 2 FROM MMPowerMgmtHost WHERE HostId = ?1",
                                 {int64_t{clientId}});
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    return keep("MMHostDB::isPowerManagedMA", r.code, r.error, "", hostWhat(clientId));
  }
  // A host without a power management row is reported as neither managed nor powered off, and the
  // call succeeds. The two flags are independent: a row with isEnabled 0 and PowerStatus 2 gives
  // managed false and poweredOff true.
  managed = r.code == mm::db::kOk && mm::db::asInt(r.rows[0][0]) != 0;
  poweredOff = r.code == mm::db::kOk && mm::db::asInt(r.rows[0][1]) != 0;
  return setDBError(mm::db::kOk);
}

int MMHostDB::getScaleOutHardwareInformation(int clientId, MediaManager::WSPlatformHwInfo& record,
                                             DBtran* /*tran*/) {
  const char* tag = "MMHostDB::getScaleOutHardwareInformation";
  const std::string what = "scale-out node [" + std::to_string(clientId) + "]";
  // A row whose XML is null is filtered out, so it gives the same kNoData as a node without a row.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT hwInfoXml FROM MMScaleOutNodeHwInfo WHERE hostId = ?1 AND hwInfoXml IS NOT NULL",
                                 {int64_t{clientId}});
  if (r.code != mm::db::kOk) return keep(tag, r.code, r.error, "no hardware information", what);
  // Text that is stored but cannot be parsed gives kErrRefused, which lets a caller tell it from a
  // node that has no information.
  if (record.unserialize(mm::db::asText(r.rows[0][0])) != 0) {
    return keep(tag, mm::db::kErrRefused, "the stored hardware information does not read", "", what);
  }
  return setDBError(mm::db::kOk);
}

// Common writer behind the setters. The id is always ?1 and the new value ?2, so SETLIST must
// refer to ?2; it is pasted into the statement and must be fixed text.
int MMHostDB::update(const char* tag, const char* setList, int clientId, const SqlValue& value) {
  // 100 when no host has the id: a change that changed nothing is refused.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("UPDATE MMHost SET ") + setList + " WHERE ClientId = ?1",
                                 {int64_t{clientId}, value});
  return keep(tag, r.code, r.error, "no such media agent host", hostWhat(clientId));
}

// Changes only the enabled flag. A host whose soft state is 0 is still not online for isHostOnline
// after this call.
int MMHostDB::setEnabled(int clientId, DBtran* /*tran*/) {
  return update("MMHostDB::setEnabled", "MMHostEnabled = ?2", clientId, int64_t{1});
}

// With the flag at 0, isHostOnline gives false and getActivePhysicalMAForVirtualMA passes over the
// host, whatever its soft state.
int MMHostDB::setDisabled(int clientId, DBtran* /*tran*/) {
  return update("MMHostDB::setDisabled", "MMHostEnabled = ?2", clientId, int64_t{0});
}

// Replaces the whole attribute and merges no bits: with 5 stored, passing 2 leaves 2, not 7. To
// change one bit, a caller must read the current value and pass the combined one.
int MMHostDB::setMediaAgentAttribute(int clientId, int attribute, DBtran* /*tran*/) {
  return update("MMHostDB::setMediaAgentAttribute", "Attribute = ?2", clientId, int64_t{attribute});
}

int MMHostDB::setMaxReservations(int clientId, int maxReservations, DBtran* /*tran*/) {
  return update("MMHostDB::setMaxReservations", "MaxReservations = ?2", clientId, int64_t{maxReservations});
}
