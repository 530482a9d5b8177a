// KVMMDBDriveInfo: drive columns through the MMDrive binding and the
// accessible mark through the MMDriveController binding.
#include "platform/mm/KVMMDBDriveInfo.h"

#include <string>

#include "Db/Tbl/MMDrive.h"
#include "Db/Tbl/MMDriveController.h"
#include "platform/db/DbResult.h"

namespace {

// Reads and writes single drive columns through table bindings that are given a WHERE clause first
// and then an update or a read. Each step runs only if the one before it returned kOk, and the
// final code decides between 0 and -1. The setters share written, which keeps the outcome and
// gives a missing row its media manager error code; the one getter does the same for itself.
constexpr int kErrInvalidDrive = 28;        // EV_E_MM_INVALID_DRIVE
constexpr int kErrNoDriveController = 200;  // EV_E_MM_NO_DRIVECONTROLLER

std::string driveText(int driveId) { return "drive [" + std::to_string(driveId) + "]"; }

}  // namespace

// A write that changed no row is kept as kNoData, the same database code getDriveAttribute keeps
// for a missing drive, so callers can test one code for both. For other failures the text comes
// from the binding, which is why the table object is passed in and must still exist.
template <class Table>
int KVMMDBDriveInfo::written(Table& table, int code, int driveId, int missingCode, const char* missingText) {
  if (code == mm::db::kOk) {
    setDBError(code);
    return 0;
  }
  if (code == mm::db::kErrNoRowChanged) {
    setDBError(mm::db::kNoData, driveText(driveId) + ": " + missingText, missingCode);
  } else {
    setDBError(code, table.getErrorStr(code));
  }
  return -1;
}

int KVMMDBDriveInfo::setAliasName(int driveId, const char* alias, DBtran* tran) {
  MMDrive table(tran);
  int code = table.setWhere("DriveId = %d", driveId);
  // A null alias is written as an empty string, because a null pointer must not reach the %s
  // conversion.
  if (code == mm::db::kOk) code = table.rowUpdate("AliasName = '%s'", alias != nullptr ? alias : "");
  return written(table, code, driveId, kErrInvalidDrive, "no such drive");
}

int KVMMDBDriveInfo::setDescription(int driveId, const char* description, DBtran* tran) {
  MMDrive table(tran);
  int code = table.setWhere("DriveId = %d", driveId);
  if (code == mm::db::kOk) code = table.rowUpdate("Descript = '%s'", description != nullptr ? description : "");
  return written(table, code, driveId, kErrInvalidDrive, "no such drive");
}

int KVMMDBDriveInfo::getDriveAttribute(int driveId, int& attributes) {
  // No transaction is given, so the read uses the thread's open one when there is one.
  MMDrive table(nullptr);
  int code = table.setWhere("DriveId = %d", driveId);
  if (code == mm::db::kOk) code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) {
    // attributes is assigned only once a row has been read, so a failure leaves the caller's value
    // alone.
    attributes = table.getDataPtr()->Attributes;
    setDBError(code);
    return 0;
  }
  if (code == mm::db::kNoData) {
    setDBError(code, driveText(driveId) + ": no such drive", kErrInvalidDrive);
  } else {
    setDBError(code, table.getErrorStr(code));
  }
  return -1;
}

int KVMMDBDriveInfo::setDriveAttributeByMask(int driveId, int value, int mask, DBtran* tran) {
  MMDrive table(tran);
  int code = table.setWhere("DriveId = %d", driveId);
  // The database combines the bits inside the update, so no earlier read of the word is needed
  // that could be out of date by the time of the write. With 12 stored, value 3 and mask 6, 12 &
  // ~6 keeps 8, 3 & 6 gives 2, and 10 is stored.
  if (code == mm::db::kOk) code = table.rowUpdate("Attributes = (Attributes & %d) | %d", ~mask, value & mask);
  return written(table, code, driveId, kErrInvalidDrive, "no such drive");
}

int KVMMDBDriveInfo::setDriveAccessibleByDrvNCtrlId(int driveId, int controllerId, DBtran* tran) {
  MMDriveController table(tran);
  // Both ids are in the clause, so a controller row that belongs to another drive matches nothing
  // and ends as error 200 instead of being marked.
  int code = table.setWhere("DriveControllerId = %d AND DriveId = %d", controllerId, driveId);
  if (code == mm::db::kOk) code = table.rowUpdate("DriveAccessible = %d", 1);
  // Held in a named string so that the pointer from c_str() stays valid while written builds its
  // message.
  const std::string missing = "drive controller [" + std::to_string(controllerId) + "] is none of its controllers";
  return written(table, code, driveId, kErrNoDriveController, missing.c_str());
}
