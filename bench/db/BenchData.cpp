// The rows of bench_db: written once, with plain SQL, before the first case.
#include "db/BenchData.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "support/RawRows.h"

namespace mm::bench {
namespace {

// kMediaRows media with every text column filled to a typical length.
const char* const kFillMedia =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
    "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, CreationTime, NumberOfReUses, "
    "LastRestoreTime, LastBackupTime, LibraryId, SpareGroupId, LastExportTime, MediaLocation, ExternalGUID, "
    "MediaFlags, IsOMLWritten, MediaStatusReason, ExportLocationId, LastWriteLibraryId, Attributes, "
    "ContainerId, OverWriteJobId, origYDdomionID, origYDmediaID, Descript, NumberOfSideOverwrites, "
    "ScheduleRunId, retentionFlags, retentionExpireTime, IsAged, IsInMediaGroup, PinMediaExpireTime, "
    "origSpareGroupId, RMSpareStatus, RMSpareStatusUpdateTime, ExtendedAttributes, minRetentionTime, HwEncKey) "
    "SELECT i, printf('%08X-4C1E-11EE-9A3B-%012d', i, i), printf('BC%06dL6', i), i % 7 + 1, 1700000000 + i, "
    "i % 50, 1700100000 + i, 1700200000 + i, i % 4 + 1, i % 10 + 1, 0, 1, printf('%032d', i), "
    "i % 16, i % 2, 0, 0, i % 4 + 1, i % 1024, 0, 90000000 + i, 2, i, printf('medium %d of the list', i), "
    "i % 3, 5000000 + i, i % 8, 1710000000 + i, 0, i % 2, 0, i % 10 + 1, 0, 0, i % 64, 1690000000 + i, "
    "printf('key-%d', i) FROM n";

// A media agent with two drive pools: kDrivePoolLarge drives 1 .. 1000 and
// kDrivePoolSmall drives 1001 .. 1010, each drive with one active controller
// in its pool and a medium of the list; the columns a list does not name hold
// their default.
const char* const kFillDrives =
    "INSERT INTO APP_Client (id, name, displayName) VALUES (101, 'ma1', 'Media agent 1');"
    "INSERT INTO MMDriveType (DriveTypeId, DriveTypeName, CanBeCleaned) VALUES (3, 'LTO6', 1);"
    "INSERT INTO MMLibrary (LibraryId, BaseAddress) VALUES (1, 256);"
    "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (2, 1);"
    "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId) VALUES "
    "  (1001, 'large pool', 3, 101), (1002, 'small pool', 3, 101);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1010) "
    "INSERT INTO MMDrive (DriveId, DriveTypeId, DriveNumber, MasterPoolId, AliasName, ExternalGUID, MediaId, "
    "  DriveEnabled, NumMountsLifeTime, LSCTName) "
    "SELECT i, 3, i, 2, printf('tape%d', i), printf('guid-%08d', i), i, 1, i * 3, 'lsct' FROM n;"
    "INSERT INTO MMDriveController (DriveControllerId, DriveControllerName, ClientId, DriveControllerActive, "
    "  DriveControllerEnabled, DriveAccessible, DriveId, DrivePoolId, SCSIId, AccessPath) "
    "SELECT DriveId, printf('ctl%d', DriveId), 101, 1, 1, 1, DriveId, "
    "  CASE WHEN DriveId <= 1000 THEN 1001 ELSE 1002 END, printf('%d,0,0', DriveId), printf('/dev/nst%d', DriveId) "
    "FROM MMDrive;";

// kRightsUsers enabled users; user kRightsUser may manage media agent
// kRightsMediaAgent; every other user holds a right on some other agent.
// Each of those media agents is a client of this central server: the rights
// layer answers no for an entity it does not keep.
const char* const kFillRights =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
    "INSERT INTO SecUsers (UserId, UserName, Enabled) SELECT i, printf('user%d', i), 1 FROM n;"
    "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
    "SELECT 1, UserId, 10, 2048, 1000 + UserId, 2 FROM SecUsers;"
    "INSERT INTO APP_Client (id, name, displayName) "
    "SELECT 1000 + UserId, printf('ma%d', 1000 + UserId), printf('Media agent %d', 1000 + UserId) FROM SecUsers;";

// kConfigRows configuration rows, for the memory of a long walk.
const char* const kFillConfigs =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
    "INSERT INTO MMConfigs (name, value, nType, fallBackValueName) "
    "SELECT printf('config-%06d', i), i, 1, printf('fallback of config %d', i) FROM n;";

// The table of the one-row transactions of the fair writers case (emptied
// by the case after each run).
const char* const kFillWriterLines =
    "CREATE TABLE WriterLine (id INTEGER PRIMARY KEY, worker INTEGER NOT NULL, n INTEGER NOT NULL);";

void fill(BenchDb& db) {
  if (!db.error().empty()) return;
  RawConnection raw(db.path());
  if (raw.error().empty()) raw.exec(kFillMedia);
  if (raw.error().empty()) raw.exec(kFillDrives);
  if (raw.error().empty()) raw.exec(kFillRights);
  if (raw.error().empty()) raw.exec(kFillConfigs);
  if (raw.error().empty()) raw.exec(kFillWriterLines);
  if (!raw.error().empty()) db.setError("filling the bench database: " + raw.error());
}

}  // namespace

const BenchDb& benchData() {
  static BenchDb db;
  static const bool filled = (fill(db), true);
  (void)filled;
  return db;
}

void fillMedia(MMMedia_t& row, int64_t n) {
  std::snprintf(row.UniqueId, sizeof row.UniqueId, "%08llX-4C1E-11EE-9A3B-%012lld", static_cast<long long>(n),
                static_cast<long long>(n));
  std::snprintf(row.BarCode, sizeof row.BarCode, "BC%06lldL6", static_cast<long long>(n));
  std::snprintf(row.ExternalGUID, sizeof row.ExternalGUID, "%032lld", static_cast<long long>(n));
  row.MediaTypeId = static_cast<int>(n % 7 + 1);
  row.CreationTime = 1700000000 + n;
  row.LibraryId = static_cast<int>(n % 4 + 1);
  row.SpareGroupId = static_cast<int>(n % 10 + 1);
  row.MediaLocation = 1;
  row.MediaFlags = static_cast<int>(n % 16);
  row.LastWriteLibraryId = row.LibraryId;
  row.Attributes = static_cast<int>(n % 1024);
  row.OverWriteJobId = 90000000 + n;
  row.origYDmediaID = static_cast<int>(n);
  row.retentionExpireTime = 1710000000 + n;
  row.minRetentionTime = 1690000000 + n;
  if (row.Descript == nullptr) {
    static const char kText[] = "medium of the list";
    row.Descript = new char[sizeof kText];
    std::memcpy(row.Descript, kText, sizeof kText);
  }
}

int64_t stepMediaRows(sqlite3_stmt* st, int64_t& idSum) {
  if (st == nullptr) return -1;
  MMMedia_t row;
  int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    fillRow(st, MMMedia::family(), &row);
    idSum += row.MediaId;
    ++rows;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? rows : -1;
}

}  // namespace mm::bench
