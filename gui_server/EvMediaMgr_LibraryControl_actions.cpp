// The elements of the library control request that act when the walk meets
// them: the schedule item sets up a schedule (checking the user's right on
// the domain when no guard has run), and the property elements change one
// setting of a device controller, drive pool, CAP, library or mount path at
// once, each behind the property access check and the request's scope.
// A failed change answers at once; the changes before it stay.
#include <algorithm>
#include <cstring>
#include <new>

#include "Db/Tbl/APP_Client.h"
#include "gui_server/EvMediaMgr_LibraryControl.h"
#include "platform/db/DbResult.h"
#include "platform/mm/KVMMDBSlot.h"
#include "platform/mm/KVMMDeviceInfo.h"
#include "platform/mm/KVMMdrivePoolInfo.h"
#include "platform/mmdb/MMDeviceControllerDB.h"

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kLocalDomion = 2;
constexpr unsigned int kScheduleCode = 1;  // the reply code of a refused schedule item
constexpr int kScheduledWord = 1;          // the schedule item's second word: 1 = scheduled
constexpr int kAuditLibraryChange = 0x5400006a;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamMountPathName = 0x550000c4;
constexpr int kParamControllerEnabled = 0x550003f5;   // folder, device, media agent
constexpr int kParamControllerDisabled = 0x550003f6;  // folder, device, media agent
constexpr int kParamChunkSizeCleared = 0x550004ef;
constexpr int kParamChunkSizeSet = 0x550004f0;      // new size
constexpr int kParamChunkSizeChanged = 0x550004f1;  // old size, new size
constexpr int kParamThresholdPercentage = 0x55000638;
constexpr int kParamThresholdWarning = 0x55000639;  // percentage minus variation
constexpr int kEntityLibrary = 9;
constexpr int kEntityMountPath = 52;

using Target = LibraryAccessScope::Target;

}  // namespace

// The item is first copied into the request state, then the right is settled, and only then does
// the second word decide whether a schedule is wanted. An item that is not scheduled therefore
// still goes through the right check before it ends the walk. The rest builds the two schedule
// objects, opens the transaction and hands the item over.
Step Request::scheduleItem(const ElementRule& rule) {
  m_state.jobCopy = std::string(m_state.value(rule.slot));
  m_state.scheduleDetailsNotGiven = false;
  if (!m_state.accessChecked) {
    if (!m_mgr.canAdminLibraryMA(static_cast<unsigned long>(userId()), kLocalDomion, 0, 0, locale(),
                                 m_state.refusal)) {
      // The refusal is cut to a fixed buffer, so the log and the reply carry the same text. It is
      // logged through "%s" so that a percent sign in it is not read as a format.
      char refusal[kTextSize];
      mm::log::copyTextCut(m_state.refusal, refusal, sizeof refusal);
      m_log.Error(kTag, "%s", refusal);
      return answer(kScheduleCode, 0, refusal);
    }
    // The result is kept in the request state so that a later schedule item skips the check, and
    // the scope is widened to the domain along with it.
    m_state.accessGranted = true;
    m_state.accessChecked = true;
    m_state.scope.grantDomain();
  }
  if (m_state.word(rule.slot, 1) != kScheduledWord) return Step::EndWalk;

  // Both objects work on m_tran, the transaction started below. They are allocated before it
  // starts, so running out of memory returns with no transaction opened here. The nothrow form
  // gives null instead of throwing, which is what the next test relies on.
  m_scheduleMgr.reset(new (std::nothrow) EvScheduleMgr(0, &m_tran));
  m_scheduleTask.reset(new (std::nothrow) EvSchedAdminTask(0, false, &m_tran));
  if (!m_scheduleMgr || !m_scheduleTask) {
    m_log.Error(kTag, "%s", "Memory Allocation Error");
    return failWalk("");
  }
  const int code = m_tran.startTran();
  if (code != 0) {
    const std::string failure = text(false, kMsgTransactionFailed, m_tran.getErrorStr(code));
    m_log.Error(kTag, "%s", failure.c_str());
    return failWalk(failure);
  }
  // A time zone element counts here only when it came before the item.
  TimeZoneItem zone;
  const std::string_view zoneBytes = m_state.value(kTimeZone);
  // The copy is capped at the size of zone, so a longer element cannot write past it. A shorter
  // one replaces only the leading bytes.
  if (!zoneBytes.empty()) std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  m_scheduleMgr->setTimeZoneData(zone);
  ScheduleViewSetItem item;
  std::memcpy(&item, m_state.value(rule.slot).data(), sizeof item);
  EvScheduleMgr* manager = scheduleViewSetItem(m_info, 0, &item, m_scheduleMgr.get(), m_alert);
  if (manager == nullptr) return failWalk("");
  // Set only once the item has been accepted; each earlier return leaves the flag as it was.
  m_state.scheduled = true;
  return Step::Next;
}

// Changes nothing: the element's only effect is the outcome of the access check, asked for library
// 0.
Step Request::accessOnly(const ElementRule&) { return propertyAccess(Target::Library, 0); }

// The element holds the wanted state in its first word and the controller id in its second. The
// stored row is read before the platform call, because afterwards the old state could no longer be
// told from the new one.
Step Request::deviceController(const ElementRule& rule) {
  const bool enable = m_state.word(rule.slot) != 0;
  const int controllerId = m_state.word(rule.slot, 1);
  if (Step step = propertyAccess(Target::DeviceController, controllerId); step != Step::Next) return step;
  lookUpLibraryName(m_state.libraryName);
  const std::string device(m_state.textAt(kDeviceName, 4));
  // Starts equal to the wanted state, so when the controller row cannot be read the change is
  // still made but no audit record is written for it.
  bool oldState = enable;
  std::string folder;
  std::string mediaAgent;
  MMDeviceController_t controller;
  MMDeviceControllerDB controllers(m_mmDebug);
  const int read = controllers.getInfo(controllerId, controller, nullptr);
  if (read != 0) {
    m_log.Debug(kTag, "The device controller of library [%s] and device [%s] is not available: controller [%d], error [%d]",
                m_state.libraryName, device.c_str(), controllerId, read);
  } else {
    oldState = controller.DeviceControllerEnabled != 0;
    if (oldState != enable) {
      folder = controller.Folder;
      // The client row only supplies the media agent's name for the audit. If it cannot be read,
      // the name stays empty and the change and its record still go ahead.
      APP_Client client(nullptr);
      client.setIsolationType(4);
      int code = client.setWhere("id= %d", controller.ClientId);
      if (code == mm::db::kOk) code = getOneRow(&client, false, -1, 0);
      if (code == mm::db::kOk) {
        mediaAgent = client.getDataPtr()->name;
      } else {
        m_log.Debug(kTag, "The media agent of device controller [%d] is not available: client [%d], error [%d]",
                    controllerId, controller.ClientId, code);
      }
    }
  }
  startAudit(m_audit, kEntityMountPath, m_state.word(kMountPath), kAuditLibraryChange);
  KVMMDeviceInfo devices(1);
  const int result = enable ? devices.enableDeviceController(controllerId) : devices.disableDeviceController(controllerId);
  if (result != 0) return failPlatform(devices, true);
  // Asking for the state the controller already has still calls the platform, but it is not
  // audited. For example, enabling a controller whose row says enabled leaves changeAudited
  // untouched.
  if (oldState != enable) {
    m_state.changeAudited = true;
    addParam(m_audit, kParamLibraryName, m_state.libraryName);
    addParam(m_audit, enable ? kParamControllerEnabled : kParamControllerDisabled, folder.c_str(), device.c_str(),
             mediaAgent.c_str());
    m_audit.guiAudit(0);
  }
  return Step::Next;
}

Step Request::maxDrivesToSwitch(const ElementRule& rule) {
  const int poolId = m_state.word(rule.slot);
  if (Step step = propertyAccess(Target::DrivePool, poolId); step != Step::Next) return step;
  KVMMdrivePoolInfo pool(poolId, 1);
  if (pool.setMaxDrivesToSwitch(m_state.word(rule.slot, 1)) != 0) return failPlatform(pool, true);
  return Step::Next;
}

// The pool id and the new name both come from the drive pool element, the id in its first word and
// the name after it. The rename element itself only adds the second argument of the platform call.
Step Request::renameDrivePool(const ElementRule& rule) {
  // Without a drive pool element since the last rename only the check runs.
  const int poolId = m_state.given(kDrivePool) ? m_state.word(kDrivePool) : 0;
  if (Step step = propertyAccess(Target::DrivePool, poolId); step != Step::Next) return step;
  if (!m_state.given(kDrivePool)) return Step::Next;
  const std::string name(m_state.textAt(kDrivePool, 4));
  KVMMdrivePoolInfo pool(poolId, 1);
  if (pool.setDrivepoolName(name.c_str(), m_state.word(rule.slot)) != 0) return failPlatform(pool, true);
  // Uses up the drive pool element, so a second rename needs a new one. A failed rename returns
  // earlier and leaves the mark in place.
  m_state.marks.erase(kDrivePool);
  return Step::Next;
}

Step Request::capForAction(const ElementRule& rule) {
  if (Step step = propertyAccess(Target::Library, m_state.libraryId()); step != Step::Next) return step;
  // The CAP text starts at byte 8, behind the element's two leading words; the second of these is
  // passed on as well.
  const std::string cap(m_state.textAt(rule.slot, 8));
  KVMMDBSlot slots;
  if (slots.setCAPForAction(m_state.libraryId(), cap.c_str(), m_state.word(rule.slot, 1), nullptr) != 0)
    return failData(slots);
  return Step::Next;
}

Step Request::thresholdPercentage(const ElementRule& rule) {
  // Without a library id element, both the check and the change are made for library 0.
  const int library = m_state.given(kLibraryIdElement) ? m_state.libraryId() : 0;
  if (Step step = propertyAccess(Target::Library, library); step != Step::Next) return step;
  const int percentage = m_state.word(rule.slot);
  if (m_libraryDB.setThresholdPercentage(library, percentage, nullptr) != 0) return failData(m_libraryDB);
  char name[kTextSize];
  lookUpLibraryName(name);
  EvGuiAudit audit(nullptr);
  startAudit(audit, kEntityLibrary, m_state.libraryId(), kAuditLibraryChange);
  addParam(audit, kParamLibraryName, name);
  addParam(audit, kParamThresholdPercentage, percentage);
  audit.guiAudit(0);
  return Step::Next;
}

// The audit records the resulting warning level, not the variation itself: a percentage of 80 with
// a variation of 5 is written as 75.
Step Request::thresholdVariation(const ElementRule& rule) {
  const int library = m_state.given(kLibraryIdElement) ? m_state.libraryId() : 0;
  if (Step step = propertyAccess(Target::Library, library); step != Step::Next) return step;
  const int variation = m_state.word(rule.slot);
  if (m_libraryDB.setThresholdVariation(library, variation, nullptr) != 0) return failData(m_libraryDB);
  EvGuiAudit audit(nullptr);
  startAudit(audit, kEntityLibrary, m_state.libraryId(), kAuditLibraryChange);
  int percentage = m_state.word(kThresholdPercentage);
  // A percentage sent in the same request takes precedence; otherwise the stored one is read from
  // the library row.
  if (!m_state.given(kThresholdPercentage)) {
    MMLibrary_t row;
    // The variation is already stored at this point, so an unreadable row costs only the audit
    // record and the walk goes on.
    if (m_libraryDB.getInfo(library, row, nullptr) != 0) return Step::Next;
    percentage = row.ThresholdPercentage;
  }
  char name[kTextSize];
  lookUpLibraryName(name);
  addParam(audit, kParamLibraryName, name);
  // Both come straight from the request or the row: their difference is taken
  // in 64 bits, where it always fits.
  addParam(audit, kParamThresholdWarning, static_cast<long long>(percentage) - variation);
  audit.guiAudit(0);
  return Step::Next;
}

Step Request::chunkSize(const ElementRule& rule) {
  const int mountPath = m_state.given(kMountPath) ? m_state.word(kMountPath) : 0;
  if (Step step = propertyAccess(Target::MountPath, mountPath); step != Step::Next) return step;
  const int size = m_state.word(rule.slot);
  if (m_mountPathDB.setChunkFileIncrSizeMB(mountPath, size, nullptr) != 0) return failData(m_mountPathDB);
  // Looks the name up only when the state does not hold one yet and a library id is there to look
  // it up by.
  if (m_state.given(kLibraryIdElement) && m_state.libraryName[0] == '\0')
    lookUpLibraryName(m_state.libraryName);
  EvGuiAudit audit(nullptr);
  startAudit(audit, kEntityMountPath, mountPath, kAuditLibraryChange);
  addParam(audit, kParamLibraryName, m_state.libraryName);
  addParam(audit, kParamMountPathName, m_state.mountPathName.c_str());
  // The old size is taken from the row held in the request state. Reading the row again here,
  // after the write, would give the new size.
  const int oldSize = m_state.mountPathRow.MagneticChunkFileIncrSizeMB;
  // Zero stands for no size set, on either side. A new size of 0 is recorded as cleared whatever
  // the old one was; 0 to 64 is recorded as set to 64, and 64 to 128 as changed with both sizes.
  // An unchanged 64 also falls into the last case.
  if (size == 0) {
    addParam(audit, kParamChunkSizeCleared);
  } else if (oldSize == 0) {
    addParam(audit, kParamChunkSizeSet, size);
  } else {
    addParam(audit, kParamChunkSizeChanged, oldSize, size);
  }
  audit.guiAudit(0);
  return Step::Next;
}

}  // namespace mm::librarycontrol
