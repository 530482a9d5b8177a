// The mount and reservation operations of the drive control request: unload
// the drives of the list (42), clean the current drive (53), read the label
// of the medium in it (74), stamp a medium and optionally set its export
// location (116), release the drive's reservations of jobs that do not run
// (121) and release its SCSI-2 reservation (125).  The drive and mount work
// reaches the hardware through platform/effects (KVMMreserveMount,
// KVMMdriveInfo); each drive is asked of the request's scope before
// anything reaches it and again right before its own call (the calls for
// the drives before it let other writers in), as is the drive pool a
// cleaning reaches the drive through; the medium whose export location is
// set is asked of it after the stamp, and the location it is placed at is
// asked as the user's right to manage it before the stamp and again before
// it is set.  Before the first hardware call of each operation the request
// audit record is written when it qualifies (beforeOutsideCall), so the
// commit that the call makes keeps what the request changed so far, audited;
// the rows written after a call record what the call did and commit with
// the request.  A cleaning and a SCSI-2 release that were done keep their
// record (and the cleaning its "done" event) whatever the request does
// later: each ends at a named commit point (Request::keepDone).  A failed
// cleaning's event and a failed SCSI-2 release's record tell of the
// request's own failure: written at once, they stay.
#include <cstring>

#include "gui_server/drives/EvMediaMgr_DriveControl.h"
#include "gui_server/frame/ExportLocations.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvEvent.h"
#include "platform/mm/KVMMDBReserveMount.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/KVMMreserveMount.h"
#include "platform/mm/MediaIdRecords.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMResourceDB.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"

namespace mm::drivecontrol {
namespace {

constexpr unsigned long kMsgUnmountFailed = 0x54000239;
constexpr unsigned long kMsgRunningJobsHoldReservations = 0x23000337;
constexpr unsigned long kMsgLibraryUnreadable = 0x48000011;
constexpr unsigned long kMsgNoDriveNamed = 0x230001c3;
constexpr unsigned long kMsgLibraryReserved = 0x42000033;
constexpr unsigned long kMsgScsi2ReleaseFailed = 0x42000034;
constexpr int kEventCleaningStarted = 0x23000116;  // drive id, alias
constexpr int kEventCleaningDone = 0x23000117;     // drive id, alias
constexpr int kEventCleaningFailed = 0x23000419;   // drive id, alias, the error's message id

constexpr int kAuditUnmount = 0x540001d7;
constexpr int kAuditReservationsReleased = 0x54000219;
constexpr int kAuditCleaned = 0x54000061;
constexpr int kAuditScsi2Released = 0x54000064;
constexpr int kAuditScsi2ReleaseFailed = 0x54000065;
constexpr int kStatusLabel = 6;
constexpr size_t kHostNameLength = 1023;

constexpr auto kDrive = static_cast<KvEntities::EntityType>(kEntityDrive);
constexpr auto kLibrary = static_cast<KvEntities::EntityType>(kEntityLibrary);

}  // namespace

Step Request::unmountDrives() {
  for (int driveId : state_.drives)
    if (Step step = admitDrive(driveId); step != Step::Next) return step;
  beforeOutsideCall();
  DriveFailures failures;
  bool unmounted = false;
  for (int driveId : state_.drives) {
    // Asked again right before each drive's call: the call before it let
    // other writers in.
    if (Step step = admitDrive(driveId); step != Step::Next) {
      failures.log(mgr_, log());
      return step;
    }
    KVMMreserveMount mount(1);
    if (mount.physicalUnmountFromDrive(driveId, MountFlags{}) == -1) {
      int code = 0;
      char text[kErrorTextSize];
      mount.GetLastError(code, text, sizeof text);
      MMDrive_t row;
      failures.add(code, readDrive(driveId, row) ? row.AliasName : "", text);
      continue;
    }
    if (!unmounted) {
      // The record names the library when nothing before named an entity.
      if (audit().entityType() == KvEntities::EntityType{}) audit().entity(kLibrary, state_.libraryId);
      audit().operation(kAuditUnmount, who().user).param(kParamLibraryName, libraryName());
      state_.auditPending = true;
      unmounted = true;
    }
    if (Step step = auditDriveNames(driveId); step != Step::Next) return step;
  }
  if (failures.empty()) return Step::Next;
  failures.log(mgr_, log());
  return fail(text(kMsgUnmountFailed));
}

Step Request::cleanDrive() {
  const int driveId = state_.currentDrive;
  if (Step step = admitDrive(driveId); step != Step::Next) return step;
  if (Step step = admitPool(); step != Step::Next) return step;
  KVMMreserveMount mount(1);
  KVMMdriveInfo drive(driveId, 1);
  const char* host = drive.getHost(state_.drivePoolId);
  if (host == nullptr) return fail(responder_.failureText(drive));
  const std::string hostName(host, strnlen(host, kHostNameLength));
  // The events name the drive by its alias: one that cannot be read fails
  // the cleaning before it starts.
  const char* aliasText = drive.getDriveAliasName();
  if (aliasText == nullptr) return fail(responder_.failureText(drive));
  const std::string alias = aliasText;
  beforeOutsideCall();
  EvEvent event(kTag);
  event.setLocaleId(who().sequence);
  event.setDriveId(driveId);
  event << driveId << alias.c_str();
  event.InfoEvent(kEventCleaningStarted, 0, 0);
  event.clearArguments();
  const bool cleaned = mount.autoCleanDrive(hostName.c_str(), driveId, MountFlags{}) == 0;
  // The call let other consoles in: the events after it name the drive by
  // its alias as stored now, as the record does.  One that cannot be read
  // keeps the done event and its record from being kept (failWrites); the
  // failure's event, written at once, then names the alias read before.
  KVMMdriveInfo after(driveId, 1);
  const char* aliasAfter = after.getDriveAliasName();
  if (aliasAfter == nullptr && cleaned)
    mm::db::failWrites("a name could not be read: the alias of drive [" + std::to_string(driveId) + "]");
  const std::string aliasNow = aliasAfter != nullptr ? aliasAfter : alias;
  if (!cleaned) {
    int code = 0;
    mount.GetLastError(code, nullptr, 0);
    const std::string failure = responder_.failureText(mount);
    event << driveId << aliasNow.c_str() << ErrorTrans::getEvEventErrorCodeID(code);
    event.raiseAtOnce();
    event.MinorEvent(kEventCleaningFailed, 0, 0);
    return fail(failure);
  }
  event << driveId << aliasNow.c_str();
  event.InfoEvent(kEventCleaningDone, 0, 0);
  mm::request::AuditRecord(kDrive, driveId, kAuditCleaned, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamDriveName, driveName(driveId))
      .write();
  return keepDone("a cleaning done keeps its record and event");
}

Step Request::readLabel() {
  if (Step step = admitDrive(state_.currentDrive); step != Step::Next) return step;
  beforeOutsideCall();
  KVMMreserveMount mount(1);
  mount.setLocaleId(static_cast<int>(who().locale));
  if (mount.readOML(state_.currentDrive) != 0) return fail(responder_.failureText(mount));
  // The label's reply ends the request: no record, no success reply.
  return answer(state_.operationCode, kStatusLabel, mount.getVerifyString());
}

Step Request::stampMedium() {
  if (Step step = admitDrive(state_.currentDrive); step != Step::Next) return step;
  // A location its user may not place media at is refused before the stamp
  // reaches the drive.
  if (state_.exportLocationGiven)
    if (Step step = admitExportLocation(); step != Step::Next) return step;
  beforeOutsideCall();
  KVMMreserveMount mount(1);
  mount.setLocaleId(static_cast<int>(who().locale));
  if (mount.stampMedia(state_.barcode.c_str(), state_.currentDrive) != 0) return fail(responder_.failureText(mount));
  if (!state_.exportLocationGiven) return Step::Next;
  // The name is read again in the turn that sets it: another writer may
  // have renamed the locations during the call.
  if (Step step = admitExportLocation(); step != Step::Next) return step;
  KVMMmedInfo media(1);
  MediaIdInfo medium;
  if (media.getMediaIdForBarUniqId(state_.barcode.c_str(), true, medium.MediaId) != 0)
    return fail(responder_.failureText(media));
  if (const mm::request::Refusal refused =
          state_.scope.check(LibraryAccessScope::Target::Media, medium.MediaId, who()))
    return refuse(state_.operationCode, refused, false);
  if (media.setExportLocation(&medium, 1, state_.exportLocation.c_str()) != 0)
    return fail(responder_.failureText(media));
  return Step::Next;
}

Step Request::admitExportLocation() {
  // The location's rights are asked in the local Domion when the request
  // names no domain.  A name no location has reaches no location: the
  // setting then fails by itself, making none.
  const long domain = state_.domainId == 0 ? static_cast<long>(mm::security::kLocalDomionId) : state_.domainId;
  EvSecurityCheck check(who().sequence);
  mm::request::ExportLocations locations(check, who(), domain);
  int id = 0;
  if (const mm::request::Refusal refused = locations.byName(state_.exportLocation, id))
    return refuse(state_.operationCode, refused, false);
  return Step::Next;
}

Step Request::releaseReservations() {
  const int driveId = state_.currentDrive;
  if (Step step = admitDrive(driveId); step != Step::Next) return step;
  KVMMDBReserveMount reservations;
  if (reservations.releaseDriveResForJobsNotRunning(driveId, nullptr) == -1)
    return fail(responder_.failureText(reservations));
  // Running jobs hold some of the reservations: the request fails, and what
  // it released goes back with the rest of the request.
  if (reservations.getErrorCode() == KVMMDBReserveMount::kErrReservationsOfRunningJobs)
    return fail(text(kMsgRunningJobsHoldReservations));
  audit().entity(kLibrary, state_.libraryId)
      .operation(kAuditReservationsReleased, who().user)
      .param(kParamLibraryName, libraryName());
  if (Step step = auditDriveNames(driveId); step != Step::Next) return step;
  state_.auditPending = true;
  return Step::Next;
}

Step Request::releaseScsi2Reservation() {
  const int driveId = state_.currentDrive;
  if (driveId == 0) {
    log().error("Could not release scsi2 reservation as passed driveId is invalid: %d", driveId);
    return fail(text(kMsgNoDriveNamed));
  }
  if (Step step = admitDrive(driveId); step != Step::Next) return step;
  MMDebug debug(kTag);
  MMLibraryDB libraries(debug);
  MMLibrary_t library;
  if (libraries.getInfoByDriveId(driveId, library) != 0) {
    log().error("Could not get library information from drive Id %d", driveId);
    return fail(text(kMsgLibraryUnreadable));
  }
  MMResourceDB resources(debug);
  bool reserved = true;
  if (resources.isLibraryReserved(library.LibraryId, reserved) != 0) {
    log().error("Could not get find out if there are any reservations for LibraryId %d", library.LibraryId);
    return fail(text(kMsgLibraryUnreadable));
  }
  if (reserved) {
    log().error("Could not release SCSI2Reservations for drive %d, as there are still reservations for LibraryId %d",
                driveId, library.LibraryId);
    return fail(text(kMsgLibraryReserved));
  }
  beforeOutsideCall();
  std::string failure;
  KVMMdriveInfo drive(1);
  if (drive.doScsi2ReleaseReset(driveId, 1) != 0) {
    int code = 0;
    char text[kErrorTextSize];
    drive.GetLastError(code, text, sizeof text);
    log().error("An error occurred while attempting to release the SCSI2 release for driveId %d", driveId);
    log().error("Error returned was: (%d) %s", code, text);
    mgr_.getLocalizedErrorString(code, text, sizeof text);
    failure = text[0] != '\0' ? text : this->text(kMsgScsi2ReleaseFailed);
  }
  mm::request::AuditRecord record(kLibrary, state_.libraryId,
                                  failure.empty() ? kAuditScsi2Released : kAuditScsi2ReleaseFailed, who().user);
  record.param(kParamLibraryName, libraryName()).param(kParamDriveName, driveName(driveId));
  if (failure.empty()) {
    record.write();
    return keepDone("a SCSI-2 release done keeps its record");
  }
  // The record of the failed release tells of the request's own failure.
  record.writeAtOnce();
  return fail(failure);
}

}  // namespace mm::drivecontrol
