// The controller enabled element and the drive state operations of the
// drive control request: reset drives (12), change drive properties (15),
// reset drive counters without (38) and with (39) an audit record, mark a
// drive fixed (81) and make a drive accessible through a drive controller
// (131).  Each asks the request's scope about every drive it changes before
// anything reaches it (Request::admitDrive), a reset also about the drive
// pool it resets the drives into (Request::admitPool).  A reset asks the drive
// hardware: what the request changed before it is committed and audited
// first (Request::beforeOutsideCall), and each drive is asked again right
// before its own reset, as the resets before it let other writers in.  The counter reset with audit and the
// mark fixed write records of their own and stay whatever the request does
// later (Request::keepDone).
#include <utility>

#include "gui_server/drives/DriveAttributeChange.h"
#include "gui_server/drives/EvMediaMgr_DriveControl.h"
#include "platform/mm/KVMMDBDriveInfo.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "platform/security/SecurityRights.h"

namespace mm::drivecontrol {
namespace {

constexpr unsigned long kMsgResetFailed = 0x54000238;
constexpr unsigned long kMsgAttributesFailed = 0x48000011;

constexpr int kAuditCountersReset = 0x54000062;
constexpr int kAuditMarkedFixed = 0x54000063;
constexpr int kParamControllerName = 0x55000523;
constexpr int kParamControllerEnabled = 0x55000524;
constexpr int kParamControllerDisabled = 0x55000525;
constexpr int kParamDriveEnabled = 0x5500033b;
constexpr int kParamDriveDisabled = 0x5500033c;
constexpr int kParamAliasChanged = 0x55000520;  // old name, new alias

constexpr auto kDrive = static_cast<KvEntities::EntityType>(kEntityDrive);
constexpr auto kLibrary = static_cast<KvEntities::EntityType>(kEntityLibrary);

}  // namespace

Step Request::controllerEnabled() {
  // The controller's rights are asked in the local Domion when the request
  // names no domain.
  const long domain = state_.domainId == 0 ? static_cast<long>(mm::security::kLocalDomionId) : state_.domainId;
  if (const mm::request::Refusal refused = state_.scope.admit(mgr_, who(), domain, state_.libraryId))
    return refuse(kPropertyChange, refused, true);
  if (Step step = admitDrive(state_.currentDrive, kPropertyChange, true); step != Step::Next) return step;
  KVMMdriveInfo drive(state_.currentDrive, 1);
  audit().entity(kDrive, state_.currentDrive)
      .param(kParamLibraryName, libraryName())
      .param(kParamDriveName, driveName(state_.currentDrive))
      .param(kParamControllerName, state_.controllerName);
  state_.libraryAndDriveNamed = false;
  const bool enable = state_.controllerEnabled != 0;
  const int result = enable ? drive.setDriveControllerEnabledByUser(state_.controllerId)
                            : drive.setDriveControllerDisabledByUser(state_.controllerId);
  if (result != 0) return answer(kPropertyChange, 0, responder_.failureText(drive));
  audit().param(enable ? kParamControllerEnabled : kParamControllerDisabled);
  state_.controllerPending = false;
  return Step::Next;
}

Step Request::resetDrives() {
  for (int driveId : state_.drives)
    if (Step step = admitDrive(driveId); step != Step::Next) return step;
  // Each drive is reset into the pool: asked with the drives, before any
  // call; where it lies is asked again by the frame after each call.
  if (Step step = admitPool(); step != Step::Next) return step;
  beforeOutsideCall();
  DriveFailures failures;
  for (int driveId : state_.drives) {
    // Asked again right before each drive's call: the call before it let
    // other writers in.
    if (Step step = admitDrive(driveId); step != Step::Next) {
      failures.log(mgr_, log());
      return step;
    }
    KVMMdriveInfo drive(driveId, 1);
    if (drive.resetDrive(state_.drivePoolId) != -1) continue;
    int code = 0;
    char text[kErrorTextSize];
    drive.GetLastError(code, text, sizeof text);
    MMDrive_t row;
    failures.add(code, readDrive(driveId, row) ? row.AliasName : "", text);
  }
  if (failures.empty()) return Step::Next;
  failures.log(mgr_, log());
  return fail(text(kMsgResetFailed));
}

Step Request::changeProperties() {
  const int driveId = state_.currentDrive;
  if (Step step = admitDrive(driveId); step != Step::Next) return step;
  KVMMdriveInfo drive(driveId, 1);
  KVMMDBDriveInfo driveData;
  const std::string name = driveName(driveId);
  if (state_.libraryAndDriveNamed)
    audit().entity(kLibrary, state_.libraryId).param(kParamLibraryName, libraryName()).param(kParamDriveName, name);
  // Each change given is applied even when one before it failed; the
  // request then fails with the text of the last failure.
  std::string failure;
  bool failed = false;
  auto failChange = [&](std::string text) {
    failure = std::move(text);
    failed = true;
  };
  if (state_.enabledGiven) {
    if (drive.markDriveState(state_.driveEnabled == 1) == -1) {
      failChange(responder_.failureText(drive));
    } else {
      audit().entity(kDrive, driveId).param(state_.driveEnabled == 1 ? kParamDriveEnabled : kParamDriveDisabled);
    }
  }
  if (state_.brokenGiven && drive.markDriveStateBroken(state_.driveBroken == 1) == -1)
    failChange(responder_.failureText(drive));
  if (state_.aliasGiven) {
    if (driveData.setAliasName(driveId, state_.alias.c_str(), nullptr) == -1) {
      failChange(responder_.failureText(driveData));
    } else {
      audit().entity(kDrive, driveId).param(kParamAliasChanged, name, state_.alias);
    }
  }
  if (state_.descriptionGiven && driveData.setDescription(driveId, state_.description.c_str(), nullptr) == -1)
    failChange(responder_.failureText(driveData));
  if (state_.attributesGiven) {
    // Attributes that cannot be read are not compared with anything: the
    // change is not written.
    int current = 0;
    if (driveData.getDriveAttribute(driveId, current) == -1) {
      log().error("Could not get drive attribute property for drive Id [%d]", driveId);
      failChange(text(kMsgAttributesFailed));
    } else if (const int changed = mm::drives::changedAttributeBits(state_.attributes, current); changed != 0) {
      if (driveData.setDriveAttributeByMask(driveId, state_.attributes & mm::drives::kAttributeMask,
                                            mm::drives::kAttributeMask, nullptr) != 0) {
        log().error("Could not set drive attribute properties for drive Id [%d]", driveId);
        failChange(text(kMsgAttributesFailed));
      } else {
        mm::drives::auditAttributeChange(audit().entity(kDrive, driveId), state_.attributes, changed);
      }
    }
  }
  return failed ? fail(failure) : Step::Next;
}

Step Request::resetCounters() {
  if (Step step = admitDrive(state_.currentDrive); step != Step::Next) return step;
  KVMMdriveInfo drive(state_.currentDrive, 1);
  if (drive.resetDriveCounters(false) == -1) return fail(responder_.failureText(drive));
  return Step::Next;
}

Step Request::resetCountersAudited() {
  if (Step step = admitDrive(state_.currentDrive); step != Step::Next) return step;
  KVMMdriveInfo drive(state_.currentDrive, 1);
  if (drive.resetDriveCounters(true) == -1) return fail(responder_.failureText(drive));
  mm::request::AuditRecord(kDrive, state_.currentDrive, kAuditCountersReset, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamDriveName, driveName(state_.currentDrive))
      .write();
  return keepDone("a counter reset with its record stays");
}

Step Request::markFixed() {
  if (Step step = admitDrive(state_.currentDrive); step != Step::Next) return step;
  KVMMdriveInfo drive(state_.currentDrive, 1);
  if (drive.markDriveStateBroken(false) == -1) return fail(responder_.failureText(drive));
  mm::request::AuditRecord(kDrive, state_.currentDrive, kAuditMarkedFixed, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamDriveName, driveName(state_.currentDrive))
      .write();
  return keepDone("a drive marked fixed with its record stays");
}

Step Request::makeAccessible() {
  if (Step step = admitDrive(state_.currentDrive); step != Step::Next) return step;
  KVMMDBDriveInfo driveData;
  if (driveData.setDriveAccessibleByDrvNCtrlId(state_.currentDrive, state_.controllerId, nullptr) != 0)
    return fail(responder_.failureText(driveData));
  return Step::Next;
}

}  // namespace mm::drivecontrol
