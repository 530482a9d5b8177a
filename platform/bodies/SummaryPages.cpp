// Native bodies of the seventeen summary procedures: the summary page that
// opens a get reply, one EVGui::SummPageGet... document per call.
//
// Every body takes the requesting user's id and locale id first (?1 and ?2
// of the procedure).  A summary of a whole kind counts only the entities the
// user may see (the SecVisible* view of the kind, as the lists do); a
// summary of one entity (third input) describes it whatever the user may
// see, as its reader checks the user's right on it, and gives no text when
// no row has that id.  The locale translates nothing: the documents hold
// names and numbers only.  A summary of a whole kind always gives a text.
// Each query returns one row whose columns are the class's fields in their
// declared order.
#include <string>
#include <vector>

#include "platform/bodies/PlatformBodies.h"
#include "platform/bodies/XmlAnswer.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::SqlValue;

// The name a library is shown by: its alias, else its name.
#define MM_LIBRARY_NAME "COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName, '')"
// The slots of library ml (through its bays).
#define MM_LIBRARY_SLOTS "MMSlot s JOIN MMBay b ON b.BayId = s.BayId WHERE b.LibraryId = ml.LibraryId"
// The drives of library ml (through its master pools).
#define MM_LIBRARY_DRIVES \
  "MMDrive d JOIN MMMasterPool mp ON mp.MasterPoolId = d.MasterPoolId WHERE mp.LibraryId = ml.LibraryId"
// Whether the drive d is online: enabled and not broken.
#define MM_DRIVE_ONLINE "(d.DriveEnabled <> 0 AND d.DriveBroken = 0)"

// Runs SQL with PARAMS and answers with MESSAGE filled from its one row, the
// columns in the order of the class's declared fields; no row: no text.
int answerWithSummary(VLMessageBase&& message, mm::db::NativeCall& call, const char* sql,
                      const std::vector<SqlValue>& params) {
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return mm::db::kOk;
  const mm::db::SqlRow& row = r.rows[0];
  const std::vector<mm::msg::MsgField>& fields = message.messageClass()->fields;
  if (row.size() != fields.size()) {
    call.error = "the summary row has " + std::to_string(row.size()) + " columns for the " +
                 std::to_string(fields.size()) + " fields of " + message.className();
    return mm::db::kErrStatement;
  }
  for (size_t k = 0; k < fields.size(); ++k) {
    const mm::msg::MsgField& f = fields[k];
    const int set = f.type == mm::msg::FieldType::Text ? message.setText(f.number, mm::db::asText(row[k]))
                                                        : message.setInt(f.number, mm::db::asInt(row[k]));
    if (set != 0) {
      call.error = "column " + std::to_string(k + 1) + " does not fit field " + f.xmlName + " of " +
                   message.className();
      return mm::db::kErrStatement;
    }
  }
  return mm::bodies::answerWithDocument(message, call);
}

// The entity id (third input) as the one parameter of a summary of one entity.
std::vector<SqlValue> entity(const mm::db::NativeCall& call) { return {call.inputs.at(2)}; }
// The requesting user (first input) as the one parameter of a summary of a
// whole kind.
std::vector<SqlValue> user(const mm::db::NativeCall& call) { return {call.inputs.at(0)}; }

}  // namespace

// Every media agent the user may see, and those enabled.
MM_NATIVE_READ_BODY(MMSummPageGetMA) {
  return answerWithSummary(EVGui::SummPageGetMA(), call,
                           "SELECT COUNT(*), COALESCE(SUM(h.MMHostEnabled <> 0), 0) FROM MMHost h"
                           " WHERE h.ClientId IN (SELECT v.ClientId FROM SecVisibleMediaAgents v WHERE v.UserId = ?1)",
                           user(call));
}

// Media agent ?1 (a client with a media agent row), and the libraries it
// controls or holds a drive pool of.
MM_NATIVE_READ_BODY(MMSummPageGetMADetails) {
  return answerWithSummary(EVGui::SummPageGetMADetails(), call,
                           "SELECT c.id, COALESCE(NULLIF(c.displayName, ''), c.name, ''),"
                           " (SELECT COUNT(DISTINCT a.LibraryId) FROM MMLibraryMediaAgents a WHERE a.ClientId = c.id)"
                           " FROM APP_Client c JOIN MMHost h ON h.ClientId = c.id WHERE c.id = ?1",
                           entity(call));
}

// Every library the user may see, and those enabled.
MM_NATIVE_READ_BODY(MMSummPageGetLibraries) {
  return answerWithSummary(EVGui::SummPageGetLibraries(), call,
                           "SELECT COUNT(*), COALESCE(SUM(ml.LibraryEnabled <> 0), 0) FROM MMLibrary ml"
                           " WHERE ml.LibraryId IN (SELECT v.LibraryId FROM SecVisibleLibraries v WHERE v.UserId = ?1)",
                           user(call));
}

// Library ?1 of any kind: its drives, slots and media, and the write
// throughput of its drives together (megabytes a second, in gigabytes an hour).
MM_NATIVE_READ_BODY(MMSummPageGetTapeLibrary) {
  return answerWithSummary(
      EVGui::SummPageGetTapeLibraries(), call,
      "SELECT ml.LibraryId, " MM_LIBRARY_NAME ", ml.LibraryVendor, ml.LibraryModel, ml.SerialNumber,"
      " (ml.LibraryEnabled <> 0 AND ml.LibraryBroken = 0),"
      " (SELECT COUNT(*) FROM " MM_LIBRARY_DRIVES "),"
      " (SELECT COUNT(*) FROM " MM_LIBRARY_DRIVES " AND " MM_DRIVE_ONLINE "),"
      " (SELECT COUNT(*) FROM " MM_LIBRARY_SLOTS "),"
      " (SELECT COUNT(*) FROM MMMedia m WHERE m.LibraryId = ml.LibraryId),"
      " (SELECT COUNT(*) FROM " MM_LIBRARY_SLOTS " AND s.IsOccupied <> 0),"
      " (SELECT COUNT(*) FROM " MM_LIBRARY_SLOTS " AND s.IsOccupied = 0),"
      " printf('%.2f GB/Hr', (SELECT COALESCE(SUM(d.WriteThrougputMBsec), 0) FROM " MM_LIBRARY_DRIVES
      ") * 3600.0 / 1024.0)"
      " FROM MMLibrary ml WHERE ml.LibraryId = ?1",
      entity(call));
}

// The media of library ?1, and those in one of its slots.
MM_NATIVE_READ_BODY(MMSummPageGetMediaInLibrary) {
  return answerWithSummary(EVGui::SummPageGetMediaInLibrary(), call,
                           "SELECT ml.LibraryId, " MM_LIBRARY_NAME ","
                           " (SELECT COUNT(*) FROM MMMedia m WHERE m.LibraryId = ml.LibraryId),"
                           " (SELECT COUNT(*) FROM " MM_LIBRARY_SLOTS " AND s.MediaId <> 0)"
                           " FROM MMLibrary ml WHERE ml.LibraryId = ?1",
                           entity(call));
}

// Disk library ?1: its mount paths and the space of their media sides.
MM_NATIVE_READ_BODY(MMSummPageGetMagLibrary) {
  return answerWithSummary(EVGui::SummPageGetMagLibraries(), call,
                           "SELECT ml.LibraryId, " MM_LIBRARY_NAME ", COUNT(mp.MountPathId),"
                           " COALESCE(SUM(ms.TotalSpaceMB), 0), COALESCE(SUM(ms.FreeBytesMB), 0)"
                           " FROM MMLibrary ml"
                           " LEFT JOIN MMMountPath mp ON mp.LibraryId = ml.LibraryId"
                           " LEFT JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId"
                           " WHERE ml.LibraryId = ?1 GROUP BY ml.LibraryId",
                           entity(call));
}

// Drive pool ?1: the drives it controls and their media agents.
MM_NATIVE_READ_BODY(MMSummPageGetDrivePool) {
  return answerWithSummary(EVGui::SummPageGetDrivePool(), call,
                           "SELECT dp.DrivePoolId, dp.DrivePoolName, COUNT(DISTINCT dc.DriveId),"
                           " COUNT(DISTINCT dc.ClientId)"
                           " FROM MMDrivePool dp LEFT JOIN MMDriveController dc ON dc.DrivePoolId = dp.DrivePoolId"
                           " WHERE dp.DrivePoolId = ?1 GROUP BY dp.DrivePoolId",
                           entity(call));
}

// Drive ?1: its library (0 and "" when it has none), its state, its medium.
MM_NATIVE_READ_BODY(MMSummPageGetDrive) {
  return answerWithSummary(EVGui::SummPageGetDrive(), call,
                           "SELECT d.DriveId, COALESCE(NULLIF(d.AliasName, ''), d.DriveName, ''),"
                           " COALESCE(ml.LibraryId, 0), COALESCE(" MM_LIBRARY_NAME ", ''), " MM_DRIVE_ONLINE ","
                           " COALESCE(m.BarCode, ''), d.NumMountsLifeTime"
                           " FROM MMDrive d"
                           " LEFT JOIN MMMasterPool mp ON mp.MasterPoolId = d.MasterPoolId"
                           " LEFT JOIN MMLibrary ml ON ml.LibraryId = mp.LibraryId"
                           " LEFT JOIN MMMedia m ON d.MediaId <> 0 AND m.MediaId = d.MediaId"
                           " WHERE d.DriveId = ?1",
                           entity(call));
}

// Media group (spare group) ?1 and its media.
MM_NATIVE_READ_BODY(MMSummPageGetMediaByGroup) {
  return answerWithSummary(EVGui::SummPageGetMediaByGroup(), call,
                           "SELECT g.SpareGroupId, g.SpareGroupName,"
                           " (SELECT COUNT(*) FROM MMMedia m WHERE m.SpareGroupId = g.SpareGroupId)"
                           " FROM MMSpareGroup g WHERE g.SpareGroupId = ?1",
                           entity(call));
}

// Media movement policy ?1 and its actions.
MM_NATIVE_READ_BODY(MMSummPageGetHMActions) {
  return answerWithSummary(EVGui::SummPageGetHMActions(), call,
                           "SELECT p.PolicyId, p.PolicyName,"
                           " (SELECT COUNT(*) FROM HMAction a WHERE a.PolicyId = p.PolicyId)"
                           " FROM HMPolicy p WHERE p.PolicyId = ?1",
                           entity(call));
}

// Every media movement policy the user may see, and those with an action.
MM_NATIVE_READ_BODY(MMSummPageGetHMPolicies) {
  return answerWithSummary(
      EVGui::SummPageGetHMPolicies(), call,
      "SELECT COUNT(*), COALESCE(SUM(EXISTS (SELECT 1 FROM HMAction a WHERE a.PolicyId = p.PolicyId)), 0)"
      " FROM HMPolicy p"
      " WHERE p.PolicyId IN (SELECT v.PolicyId FROM SecVisibleMovementPolicies v WHERE v.UserId = ?1)",
      user(call));
}

// Container ?1: the media in it and its capacity.
MM_NATIVE_READ_BODY(MMSummPageGetContainer) {
  return answerWithSummary(EVGui::SummPageGetContainer(), call,
                           "SELECT c.ContainerId, c.ContainerName,"
                           " (SELECT COUNT(*) FROM MMMedia m WHERE m.ContainerId = c.ContainerId), c.Capacity"
                           " FROM MMContainer c WHERE c.ContainerId = ?1",
                           entity(call));
}

// Every shelf library (library type 8) the user may see, and the media they
// hold.
MM_NATIVE_READ_BODY(MMSummPageGetShelfLibraries) {
  return answerWithSummary(
      EVGui::SummPageGetShelfLibraries(), call,
      "SELECT COUNT(*), COALESCE(SUM((SELECT COUNT(*) FROM MMMedia m WHERE m.LibraryId = ml.LibraryId)), 0)"
      " FROM MMLibrary ml WHERE ml.LibraryTypeId = 8"
      " AND ml.LibraryId IN (SELECT v.LibraryId FROM SecVisibleLibraries v WHERE v.UserId = ?1)",
      user(call));
}

// Library ?1 and its export requests under way.
MM_NATIVE_READ_BODY(MMSummPageGetExportsInProgress) {
  return answerWithSummary(EVGui::SummPageGetExportsInProgress(), call,
                           "SELECT ml.LibraryId, " MM_LIBRARY_NAME ","
                           " (SELECT COUNT(*) FROM MMExportRequest r WHERE r.LibraryId = ml.LibraryId)"
                           " FROM MMLibrary ml WHERE ml.LibraryId = ?1",
                           entity(call));
}

// Library ?1: its slots of slot type ?2 (0: every slot), and those occupied.
MM_NATIVE_READ_BODY(MMSummPageGetSlots) {
  return answerWithSummary(EVGui::SummPageGetSlots(), call,
                           "SELECT ml.LibraryId, " MM_LIBRARY_NAME ","
                           " (SELECT COUNT(*) FROM " MM_LIBRARY_SLOTS " AND (?2 = 0 OR s.SlotType = ?2)),"
                           " (SELECT COUNT(*) FROM " MM_LIBRARY_SLOTS
                           " AND (?2 = 0 OR s.SlotType = ?2) AND s.IsOccupied <> 0)"
                           " FROM MMLibrary ml WHERE ml.LibraryId = ?1",
                           {call.inputs.at(2), call.inputs.at(3)});
}

// Library ?1 and its media that hold data of a storage policy copy.
MM_NATIVE_READ_BODY(MMSummPageGetAssignedMedia) {
  return answerWithSummary(EVGui::SummPageGetAssignedMedia(), call,
                           "SELECT ml.LibraryId, " MM_LIBRARY_NAME ","
                           " (SELECT COUNT(*) FROM MMMedia m JOIN MMMediaDataCopy dc ON dc.MediaId = m.MediaId"
                           "  WHERE m.LibraryId = ml.LibraryId)"
                           " FROM MMLibrary ml WHERE ml.LibraryId = ?1",
                           entity(call));
}

// Library ?1 and its media at an export location.
MM_NATIVE_READ_BODY(MMSummPageGetExportedMedia) {
  return answerWithSummary(EVGui::SummPageGetExportedMedia(), call,
                           "SELECT ml.LibraryId, " MM_LIBRARY_NAME ","
                           " (SELECT COUNT(*) FROM MMMedia m WHERE m.LibraryId = ml.LibraryId AND m.ExportLocationId <> 0)"
                           " FROM MMLibrary ml WHERE ml.LibraryId = ?1",
                           entity(call));
}
