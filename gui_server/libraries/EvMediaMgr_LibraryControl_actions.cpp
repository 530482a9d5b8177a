// The elements of the library control request that act when the walk meets
// them: the schedule item sets up a schedule (checking the user's right on
// the domain when no guard has run), and the property elements change one
// setting of a device controller, drive pool, CAP, library or mount path at
// once, each asking the request's scope right before its platform call or
// row write.  A failed change answers at once, which undoes the request's
// changes since its last commit (those before it included).  A schedule
// item whose second word is not 1 schedules nothing and ends the walk
// (the request fails when elements follow it).
#include <algorithm>
#include <optional>
#include <cstring>
#include <vector>

#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/MMMountPath.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/db/DbResult.h"
#include "platform/external/EvExternal.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBSlot.h"
#include "platform/mm/KVMMDeviceInfo.h"
#include "platform/mm/KVMMdrivePoolInfo.h"
#include "platform/mmdb/MMDeviceControllerDB.h"
#include "platform/mmdb/MMEntityLibraryDB.h"

namespace mm::librarycontrol {
namespace {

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

Step Request::scheduleItem(const ElementRule& rule) {
  const std::string_view itemBytes = state_.value(rule.slot);
  state_.scheduleCopy = ScheduleViewSetItem();
  std::memcpy(&state_.scheduleCopy, itemBytes.data(), std::min(itemBytes.size(), sizeof state_.scheduleCopy));
  if (!state_.scope.checked()) {
    if (const mm::request::Refusal refused = state_.scope.guardDomain(mgr_, who())) {
      char refusal[kTextSize];
      mm::log::copyTextCut(refused.text(), refusal, sizeof refusal);
      responder_.log().error("%s", refusal);
      return answer(kScheduleCode, 0, refusal);
    }
  }
  if (state_.word(rule.slot, 1) != kScheduledWord) return Step::EndWalk;

  using Schedule = mm::request::RequestSchedule;
  switch (schedule_.open()) {
    case Schedule::Opening::Opened: break;
    case Schedule::Opening::NoMemory:
      responder_.log().error("%s", "Memory Allocation Error");
      return failWalk("");
    case Schedule::Opening::NotStarted: {
      const std::string failure = logText(kMsgTransactionFailed, schedule_.error());
      responder_.log().error("%s", failure.c_str());
      return failWalk(failure);
    }
    case Schedule::Opening::Again:
      responder_.log().error("%s", logText(mm::request::kMsgScheduleAgain).c_str());
      return failWalk(text(mm::request::kMsgScheduleAgain));
  }
  // A time zone element counts here only when it came before the item.
  TimeZoneItem zone;
  const std::string_view zoneBytes = state_.value(kTimeZone);
  if (!zoneBytes.empty()) std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  schedule_.manager().setTimeZoneData(zone);
  // The service may change the item and may answer with another manager:
  // the request keeps both.
  if (!schedule_.takeItem(info_, &state_.scheduleCopy, alert_)) return failWalk("");
  state_.scheduled = true;
  return Step::Next;
}

Step Request::accessOnly(const ElementRule&) { return accessChecked(); }

Step Request::deviceController(const ElementRule& rule) {
  const bool enable = state_.word(rule.slot) != 0;
  const int controllerId = state_.word(rule.slot, 1);
  noteLibraryName();
  const std::string device(state_.textAt(kDeviceName, 4));
  bool oldState = enable;
  std::string folder;
  std::string mediaAgent;
  MMDeviceController_t controller;
  MMDeviceControllerDB controllers(mmDebug_);
  const int read = controllers.getInfo(controllerId, controller, nullptr);
  if (read != 0 && read != mm::db::kNoData) return failData(controllers);
  if (read != 0) {
    responder_.log().debug(
        "The device controller of library [%s] and device [%s] is not available: controller [%d], error [%d]",
        state_.libraryName, device.c_str(), controllerId, read);
  } else {
    oldState = controller.DeviceControllerEnabled != 0;
    if (oldState != enable) {
      folder = controller.Folder;
      APP_Client client(nullptr);
      client.setIsolationType(4);
      int code = client.setWhere("id= %d", controller.ClientId);
      if (code == mm::db::kOk) code = getOneRow(&client, false, -1, 0);
      if (code == mm::db::kOk) {
        mediaAgent = client.getDataPtr()->name;
      } else {
        responder_.log().debug("The media agent of device controller [%d] is not available: client [%d], error [%d]",
                                controllerId, controller.ClientId, code);
        // The record names the media agent: one that cannot be read fails
        // the request's writes.
        if (code != mm::db::kNoData) nameNotRead(code, "the media agent of device controller [" +
                                                         std::to_string(controllerId) + "]");
      }
    }
  }
  if (Step step = admitProperty(Target::DeviceController, controllerId); step != Step::Next) return step;
  // The record names the request's mount path when the controller's device
  // is on its library, else the device's library: the entity the switch
  // changes.
  std::vector<int> deviceLibraries, pathLibraries;
  MMEntityLibraryDB owners(mmDebug_);
  if (owners.getLibraries(LibraryPart::DeviceController, controllerId, deviceLibraries) != 0 ||
      owners.getLibraries(LibraryPart::MountPath, state_.word(kMountPath), pathLibraries) != 0)
    return failData(owners);
  const bool onPath = std::any_of(pathLibraries.begin(), pathLibraries.end(), [&](int library) {
    return std::find(deviceLibraries.begin(), deviceLibraries.end(), library) != deviceLibraries.end();
  });
  const bool byLibrary = !onPath && !deviceLibraries.empty();
  KVMMDeviceInfo devices(1);
  const int result = enable ? devices.enableDeviceController(controllerId) : devices.disableDeviceController(controllerId);
  if (result != 0) return failPlatform(devices, true);
  if (oldState != enable) {
    state_.changeAudited = true;
    mm::request::AuditRecord(byLibrary ? kEntityLibrary : kEntityMountPath,
                             byLibrary ? deviceLibraries.front() : state_.word(kMountPath), kAuditLibraryChange,
                             who().user)
        .param(kParamLibraryName, libraryNameForRecord())
        .param(enable ? kParamControllerEnabled : kParamControllerDisabled, folder, device, mediaAgent)
        .write();
  }
  return Step::Next;
}

Step Request::maxDrivesToSwitch(const ElementRule& rule) {
  const int poolId = state_.word(rule.slot);
  if (Step step = admitProperty(Target::DrivePool, poolId); step != Step::Next) return step;
  KVMMdrivePoolInfo pool(poolId, 1);
  if (pool.setMaxDrivesToSwitch(state_.word(rule.slot, 1)) != 0) return failPlatform(pool, true);
  return Step::Next;
}

Step Request::renameDrivePool(const ElementRule& rule) {
  // Without a drive pool element since the last rename only the access
  // check runs.
  if (!state_.given(kDrivePool)) return accessChecked();
  const int poolId = state_.word(kDrivePool);
  const std::string name(state_.textAt(kDrivePool, 4));
  if (Step step = admitProperty(Target::DrivePool, poolId); step != Step::Next) return step;
  // A pool named by its id alone keeps its name.
  if (!mm::request::keepsStoredName(name)) {
    if (const std::optional<std::string> refused = mm::request::nameRefusal(name, who().locale)) {
      responder_.log().error("The new name of drive pool [%d] is refused: %s", poolId, refused->c_str());
      return answer(state_.operationCode, 0, *refused);
    }
    KVMMdrivePoolInfo pool(poolId, 1);
    if (pool.setDrivepoolName(name.c_str(), state_.word(rule.slot)) != 0) return failPlatform(pool, true);
  }
  state_.marks.erase(kDrivePool);
  return Step::Next;
}

Step Request::capForAction(const ElementRule& rule) {
  const std::string cap(state_.textAt(rule.slot, 8));
  if (Step step = admitProperty(Target::Library, state_.libraryId()); step != Step::Next) return step;
  KVMMDBSlot slots;
  if (slots.setCAPForAction(state_.libraryId(), cap.c_str(), state_.word(rule.slot, 1), nullptr) != 0)
    return failData(slots);
  return Step::Next;
}

Step Request::thresholdPercentage(const ElementRule& rule) {
  const int library = state_.given(kLibraryIdElement) ? state_.libraryId() : 0;
  const int percentage = state_.word(rule.slot);
  if (Step step = admitProperty(Target::Library, library); step != Step::Next) return step;
  if (libraryDB_.setThresholdPercentage(library, percentage, nullptr) != 0) return failData(libraryDB_);
  char name[kTextSize];
  lookUpLibraryName(name);
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditLibraryChange, who().user)
      .param(kParamLibraryName, name)
      .param(kParamThresholdPercentage, percentage)
      .write();
  return Step::Next;
}

Step Request::thresholdVariation(const ElementRule& rule) {
  const int library = state_.given(kLibraryIdElement) ? state_.libraryId() : 0;
  const int variation = state_.word(rule.slot);
  if (Step step = admitProperty(Target::Library, library); step != Step::Next) return step;
  if (libraryDB_.setThresholdVariation(library, variation, nullptr) != 0) return failData(libraryDB_);
  int percentage = state_.word(kThresholdPercentage);
  if (!state_.given(kThresholdPercentage)) {
    MMLibrary_t row;
    if (libraryDB_.getInfo(library, row, nullptr) != 0) return failData(libraryDB_);
    percentage = row.ThresholdPercentage;
  }
  char name[kTextSize];
  lookUpLibraryName(name);
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditLibraryChange, who().user)
      .param(kParamLibraryName, name)
      // Both come straight from the request or the row: their difference is
      // taken in 64 bits, where it always fits.
      .param(kParamThresholdWarning, static_cast<long long>(percentage) - variation)
      .write();
  return Step::Next;
}

Step Request::chunkSize(const ElementRule& rule) {
  const int mountPath = state_.given(kMountPath) ? state_.word(kMountPath) : 0;
  const int size = state_.word(rule.slot);
  if (Step step = admitProperty(Target::MountPath, mountPath); step != Step::Next) return step;
  // The size before the change, and the name, for the audit record.
  MMMountPath_t before{};
  if (mountPathDB_.getInfo(mountPath, before, nullptr) != 0) return failData(mountPathDB_);
  std::string mountPathName;
  if (const int code = EvExternal(0).getMountPathName(mountPath, mountPathName); code != 0)
    nameNotRead(code, "the name of mount path [" + std::to_string(mountPath) + "]");
  if (mountPathDB_.setChunkFileIncrSizeMB(mountPath, size, nullptr) != 0) return failData(mountPathDB_);
  if (state_.given(kLibraryIdElement) && state_.libraryName[0] == '\0') noteLibraryName();
  mm::request::AuditRecord audit(kEntityMountPath, mountPath, kAuditLibraryChange, who().user);
  audit.param(kParamLibraryName, libraryNameForRecord()).param(kParamMountPathName, mountPathName);
  const int oldSize = before.MagneticChunkFileIncrSizeMB;
  if (size == 0) {
    audit.param(kParamChunkSizeCleared);
  } else if (oldSize == 0) {
    audit.param(kParamChunkSizeSet, size);
  } else {
    audit.param(kParamChunkSizeChanged, oldSize, size);
  }
  audit.write();
  return Step::Next;
}

}  // namespace mm::librarycontrol
