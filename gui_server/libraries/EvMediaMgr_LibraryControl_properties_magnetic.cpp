// Operation 15 on a disk library (type 3): the description of a medium, the
// settings of the mount path the request names (its record, writers,
// attribute bits with pruning, storage accelerator credential, maximum data
// to write, reserved space), the library's own settings (online state,
// alias, watermarks, option bits, out-of-space alert, extended bits with
// data pruning on every mount path), the device behind the mount path, the
// library's maximum writers, its time-outs and its hybrid cloud link.
//
// The pruning control request and the refresh notices are outside calls:
// the record of what the run changed so far is written before each, so its
// commit keeps those changes audited.  Both only inform
// (platform/effects/CallRoles.h), and the pruner media agent calls are only
// logged too: none of them fails the run.  A read of a row the run compares
// with that fails fails the run; a setting that fails keeps the settings
// done before it, with their record and alert lines (the mount paths the
// pruning loop changed before its failure included), at the run's commit
// point (Request::keepSettingsDone).
#include <string>

#include "Db/Proc/MMGetMagLibInfo.h"
#include "Db/Proc/MMMountpathCredentialAssociation.h"
#include "Db/Proc/MMSetPrunerMAForCloudMountPath.h"
#include "Db/Tbl/MMMasterPool.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl_properties.h"
#include "platform/db/DbResult.h"
#include "platform/external/EvExternal.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMDBMediaInfo.h"
#include "platform/mm/KVMMDeviceInfo.h"
#include "platform/mm/KVMMmountPath.h"
#include "platform/mmdb/MMDeviceControllerDB.h"
#include "platform/mmdb/MMDeviceDB.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/mmdb/MMMediaSideDB.h"
#include "platform/mmdb/MMMediaTypeDB.h"
#include "platform/mmdb/RowList.h"

// Runs inside the caller's transaction when tran is given. A failure is logged here with both
// error codes and comes back as false, so a caller such as mountPathAttribute can ignore the
// result without losing the trace.
bool EvMediaMgr::setPrunerMAForCloudMP(int mountPathId, DBtran* tran) {
  MMDebug debug;
  MMDeviceControllerDB controllers(debug);
  if (controllers.setPrunerMAForCloudMountPath(mountPathId, tran) == 0) return true;
  EvDebug(mm::librarycontrol::kTag)
      .debug("Error setting pruner MediaAgent for MountPath[%d], Error[%d] dbErr[%d]", mountPathId,
             controllers.getErrorCode(), controllers.getDBError());
  return false;
}

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgExtendedNotRead = 0x230003b0;   // library id
constexpr unsigned long kMsgExtendedNotSet = 0x230003b1;    // library id
constexpr unsigned long kMsgMountPathsNotRead = 0x230008b5;  // library id
constexpr unsigned long kMsgElementMissing = 0x23000321;
constexpr unsigned long kMsgMaxWritersNotSet = 0x230003ae;  // library id
constexpr unsigned long kMsgCredentialRefused = 0x23001262;
constexpr unsigned long kMsgLowWatermark = 0x4200001f;       // alias, old, new
// The "First" variants are used when the old watermark reads -1, which means there is no earlier
// value to call replaced.
constexpr unsigned long kMsgLowWatermarkFirst = 0x42000020;  // alias, old, new
constexpr unsigned long kMsgWarningWatermark = 0x42000051;
constexpr unsigned long kMsgWarningWatermarkFirst = 0x42000052;
constexpr unsigned long kMsgOutOfSpaceAlert = 0x4200005f;
constexpr unsigned long kMsgMountTimeout = 0x4200001c;
constexpr unsigned long kMsgUnmountTimeout = 0x4200001d;
constexpr int kParamPruningOn = 0x55000489;
constexpr int kParamPruningOff = 0x5500048a;
constexpr int kParamMountPathDisabled = 0x55000107;
constexpr int kParamMountPathEnabled = 0x55000108;
constexpr int kParamWritersUnlimited = 0x550004a4;  // old
constexpr int kParamWritersLimited = 0x550004a3;    // new
constexpr int kParamWritersChanged = 0x55000472;    // old, new
constexpr int kParamLibraryWriters = 0x55000470;    // old, new
constexpr int kParamCredentialNew = 0x55000744;     // credential
constexpr int kParamCredentialReplaced = 0x55000745;  // credential, replaced credential
constexpr int kParamNoDataLimit = 0x55000536;
constexpr int kParamFirstDataLimit = 0x55000537;
constexpr int kParamDataLimit = 0x55000535;
constexpr int kParamReserveSpace = 0x55000534;
constexpr int kParamLowWatermark = 0x55000109;
constexpr int kParamWarningWatermark = 0x55000387;
constexpr int kParamOutOfSpaceAlert = 0x55000488;
constexpr int kParamOnline = 0x550000e9;
constexpr int kParamOffline = 0x550000ea;
constexpr int kParamDeviceRenamed = 0x550004ee;
constexpr int kParamDeviceEnabled = 0x550003c6;
constexpr int kParamDeviceDisabled = 0x550003c7;
constexpr int kParamMountTimeout = 0x550000ec;
constexpr int kParamUnmountTimeout = 0x550000ed;
// Only these bits of the library's extended attributes are compared and written. Differences in
// other bits of the request are ignored, and those stored bits stay as they are.
constexpr unsigned int kLibraryExtendedMask = 0x3440201;
// This bit is not part of kLibraryExtendedMask, so it is not written with the library's extended
// bits. It only tells pruneAllMountPaths which way to set the mount paths.
constexpr unsigned int kPruneAllMountPaths = 0x200000;
constexpr unsigned int kPruningBit = 0x8;
// When the stored attribute of a mount path has this bit, an attribute change in the request is
// skipped without an error.
constexpr unsigned int kAttributeLocked = 0x10;
// Mount path writer counts from 1000 upwards all count as unlimited. The library's own maximum
// uses -1 for that instead, so the two must not be compared with each other.
constexpr int kUnlimitedWriters = 1000;
constexpr int kCloudMountPath = 7;
constexpr long kConditionSwitched = 2002;
// The one negative result of the credential procedure that is not taken as a failure.
constexpr int kCredentialSameAsBefore = -3;

// "Option to Select MediaAgents for pruning aged data based on the
// associated copy" with the byte 0x92 the stored texts carry for the
// apostrophe.
constexpr char kCopyDatapathsOption[] =
    "Option to Select MediaAgents for pruning aged data based on the associated copy\x92";

// The mount path attribute bits that are told, in this order, with their
// alert lines (a %s: the mount path name; null: none) and audit messages
// (0: none; a label first where the bit's messages carry one).
struct AttributeBit {
  unsigned int mask;
  const char* setLine;
  const char* clearLine;
  int setParams[2];
  int clearParams[2];
  bool labelled;
};

// The order here is the order of the alert lines and audit messages. Only the first message of a
// pair gets the label: setting 0x2000 records the mount path header with the label, then
// 0x5500069f without arguments. The lines of 0x100 start in mid-word because mountPathAttribute
// puts kCopyDatapathsOption in front of them.
const AttributeBit kAttributeBits[] = {
    {0x1, nullptr, nullptr, {0x55000281, 0}, {0x55000282, 0}, false},
    {0x2, nullptr, nullptr, {0x55000283, 0}, {0x55000284, 0}, false},
    {0x8, "Data Pruning was enabled on the Mount Path [%s].\n", "Data Pruning was disabled on the Mount Path[%s].\n",
     {0x55000486, 0}, {0x55000487, 0}, true},
    {0x20, "Micro Pruning is enabled on the Mount Path [%s].\n", "Micro Pruning is disabled on the Mount Path[%s].\n",
     {0x55000498, 0}, {0x55000499, 0}, true},
    {0x100, "s datapaths is enabled on the MountPath [%s].\n", "s datapaths is disabled on the MountPath [%s].\n",
     {0x550005a0, 0}, {0x550005a1, 0}, true},
    {0x2000, "Prevent data block references for new backup option is enabled on the MountPath [%s].\n",
     "Prevent data block references for new backup option is disabled on the MountPath [%s].\n",
     {kParamMountPathHeader, 0x5500069f}, {kParamMountPathHeader, 0x5500069e}, true},
};

// LINE with its %s replaced by NAME.
std::string formatLine(const char* line, const std::string& name) {
  std::string out(line);
  // Only the first %s is replaced, and a line without one comes back unchanged. The name is
  // inserted as plain text, so a percent sign in it is not read as a format.
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

}  // namespace

// Runs the steps in a fixed order and passes on the first result other than Went::On, so a later
// step does not run once an earlier one has stopped the run.
Went Request::magneticProperties() {
  // The description needs the medium's id as well. If either is missing, this step is skipped
  // without an error.
  if (state_.given(kMediaId) && state_.given(kMediaDescription)) {
    const std::string description(state_.value(kMediaDescription));
    KVMMDBMediaInfo media;
    if (media.setDescription(state_.word(kMediaId), description.c_str(), nullptr) == -1) return failDataObject(media);
  }
  // Reset before the mount path step, which sets it to true itself after messages that already
  // carry the mount path's name.
  properties_->mountPathHeader = false;
  if (Went went = mountPathSettings(); went != Went::On) return went;
  if (Went went = magneticLibrarySettings(); went != Went::On) return went;
  return hybridCloud();
}

// Applies up to four independent groups in turn: the record with its attribute bits, the
// credential, the data limit and the reserved space. Without a mount path in the request it does
// nothing.
Went Request::mountPathSettings() {
  if (!state_.given(kMountPath)) return Went::On;
  PropertyRun& run = *properties_;
  const int mountPathId = state_.word(kMountPath);
  // This copy is taken before anything is written. Every later comparison and every old value
  // shown in a message comes from it, so it must not be read again after an update.
  MMMountPath_t old;
  if (mountPathDB_.getInfo(mountPathId, old) != 0) return failDataObject(mountPathDB_);
  std::string name;
  // A name that cannot be read does not stop the run. It is reported through nameNotRead, and the
  // settings are still applied.
  if (const int code = EvExternal(0).getMountPathName(mountPathId, name); code != 0)
    nameNotRead(code, "the name of mount path [" + std::to_string(mountPathId) + "]");

  // Any one of these fields leads to an update of the whole record. The credential, data limit and
  // reserved space are left out because they have their own calls further down.
  const bool record = state_.given(kMediaTypeElement) || state_.given(kMountPathMediaType) ||
                      state_.given(kMountPathWriters) || state_.given(kMountPathValue8270) ||
                      state_.given(kMountPathMaxWriters) || state_.given(kEnabledState) ||
                      state_.given(kMountPathValue8283) || state_.given(kMountPathAttribute);
  if (record) {
    run.mountPathEntity = true;
    KVMMmountPath path(1);
    // The fields are edited through this pointer, while updateMountPath() takes no argument and
    // writes what path holds. The pointer is used again after the update, so path has to stay
    // alive until then.
    MMSMountpathInfo* info = nullptr;
    if (path.getMountPathInfo(mountPathId, info) != 0 || info == nullptr) return failObject(path);
    // This comparison must come before Int4 is overwritten below, because at this point it still
    // holds the state that was read.
    if (state_.given(kEnabledState)) {
      const int enabled = state_.word(kEnabledState);
      if (enabled == 0 && info->Int4 != 0) run.audit->param(kParamMountPathDisabled, name);
      if (enabled == 1 && info->Int4 != 1) run.audit->param(kParamMountPathEnabled, name);
    }
    info->Int1 = mountPathId;
    info->Int2 = -1;
    info->Name3 = nullptr;
    // Any nonzero state is written as 1. Without a state in the request, -1 replaces the value
    // read, unlike Int6 to Int10, which keep what was read when the request has nothing for them.
    info->Int4 = state_.given(kEnabledState) ? (state_.word(kEnabledState) != 0 ? 1 : 0) : -1;
    info->Int5 = -1;
    // If the request carries both media type fields, this one wins and the other is ignored.
    if (state_.given(kMediaTypeElement)) {
      info->Int6 = state_.word(kMediaTypeElement);
    } else if (state_.given(kMountPathMediaType)) {
      info->Int6 = state_.word(kMountPathMediaType);
    }
    if (state_.given(kMountPathWriters)) info->Int7 = state_.word(kMountPathWriters);
    if (state_.given(kMountPathValue8270)) info->Int8 = state_.word(kMountPathValue8270);
    if (state_.given(kMountPathMaxWriters)) info->Int9 = state_.word(kMountPathMaxWriters);
    if (state_.given(kMountPathValue8283)) info->Int10 = state_.word(kMountPathValue8283);
    info->Pointer11 = nullptr;
    info->Pointer12 = nullptr;
    if (path.updateMountPath() != 0) return failObject(path);

    const int writers = state_.word(kMountPathMaxWriters);
    // A writer maximum of 0 is told as the mount path being disabled. The flag, alert text and
    // audit message are set before refreshNotice, because the record written ahead of that call
    // holds only what has been noted by then.
    if (state_.given(kMountPathMaxWriters) && writers == 0) {
      state_.changeAudited = true;
      state_.alertComment += formatLine("Mount Path [%s] was disabled.\n", name);
      run.audit->param(kParamMountPathDisabled, name);
      run.mountPathHeader = true;
      if (Went went = refreshNotice(kEntityMountPath); went != Went::On) return went;
    }
    // Int9 is the value now in effect, either the requested one or the one read. Going from 0 to 5
    // therefore records the mount path as enabled here, and the block below then adds the change
    // of writers from 0 to 5.
    if (info->Int9 > 0 && old.MaxConcurrentWriters == 0) {
      state_.changeAudited = true;
      run.audit->param(kParamMountPathEnabled, name);
      run.mountPathHeader = true;
      if (Went went = refreshNotice(kEntityMountPath); went != Went::On) return went;
    }
    if (state_.given(kMountPathMaxWriters) && writers != old.MaxConcurrentWriters) {
      state_.changeAudited = true;
      mountPathHeader();
      const int was = old.MaxConcurrentWriters;
      // Crossing the limit of 1000 decides the message: 5 to 1000 records unlimited with the old
      // 5, 1000 to 20 records limited with the new 20, and 5 to 20 records both numbers. A move
      // from 1000 to 1500 stays unlimited, so only the header is recorded.
      if (writers >= kUnlimitedWriters && was < kUnlimitedWriters) {
        run.audit->param(kParamWritersUnlimited, was);
      } else if (writers < kUnlimitedWriters && was >= kUnlimitedWriters) {
        run.audit->param(kParamWritersLimited, writers);
      } else if (writers < kUnlimitedWriters && was < kUnlimitedWriters) {
        run.audit->param(kParamWritersChanged, was, writers);
      }
    }
    // Every update of the record counts as an audited change, even when none of the messages above
    // applied, as with a request that gives only a media type.
    state_.changeAudited = true;

    const unsigned int was = static_cast<unsigned int>(old.Attribute);
    const unsigned int now = static_cast<unsigned int>(state_.word(kMountPathAttribute));
    // The attribute is handled apart from the record update, and only when it really differs from
    // the stored one and the stored one is not locked. mountPathAttribute relies on these checks
    // and does not repeat them.
    if (state_.given(kMountPathAttribute) && now != was && (was & kAttributeLocked) == 0) {
      if (Went went = mountPathAttribute(old, name); went != Went::On) return went;
    }
  }

  if (state_.given(kCredential)) {
    const int credentialId = state_.word(kCredential);
    const std::string credential(state_.textAt(kCredential, 4));
    MMMountpathCredentialAssociation association(nullptr);
    association.setValues(mountPathId, credentialId, kEntityMountPath);
    const int code = getOneRow(&association, false, -1, 0);
    // The procedure's own result is read only when the call delivered a row. In every other case
    // -1 stands in, so there is no look at data that was not fetched.
    const int result = code == mm::db::kOk ? association.getDataPtr()->o_result : -1;
    if (code != mm::db::kOk || (result < 0 && result != kCredentialSameAsBefore)) {
      const std::string logged = "Unable to associate storage accelerator credential [" + credential +
                                 "] for mountpath[" + name + "].\n";
      responder_.log().error("Failed to set storage accelerator credential for mountpath with error: %s", logged.c_str());
      char reason[kTextSize];
      // The buffer goes into getLocalizedErrorString holding the logged text, cut to its size, and
      // what that call leaves in it becomes the reason of the failure.
      mm::log::copyTextCut(logged, reason, sizeof reason);
      mgr_.getLocalizedErrorString(static_cast<int>(kMsgCredentialRefused), reason, sizeof reason);
      return failProperty(reason);
    }
    mountPathHeader();
    // Result 0 means that no credential was replaced, and a positive one that the procedure also
    // delivers the name of the replaced credential. The accepted -3 records neither message, only
    // the header.
    if (result == 0) {
      run.audit->param(kParamCredentialNew, credential);
    } else if (result > 0) {
      run.audit->param(kParamCredentialReplaced, credential, association.getDataPtr()->o_oldCredentialName);
    }
    state_.changeAudited = true;
  }

  if (state_.given(kMaxDataToWrite)) {
    run.mountPathEntity = true;
    const int megabytes = state_.word(kMaxDataToWrite);
    KVMMmountPath path(1);
    if (path.setMountPathMaxWriteMB(mountPathId, megabytes) != 0) return failObject(path);
    // The limit is written in any case, but recorded only when it differs from the stored one.
    if (megabytes != old.MaxDataToWriteMB) {
      state_.changeAudited = true;
      mountPathHeader();
      // -1 stands for no limit, and other values are megabytes shown as whole gigabytes: 2048 to
      // 10240 is recorded as 2 and 10, while 1536 is shown as 1. A side that is -1 is left out of
      // the message, since -1 / 1024 would give a misleading 0.
      if (megabytes == -1) {
        run.audit->param(kParamNoDataLimit, old.MaxDataToWriteMB / 1024);
      } else if (old.MaxDataToWriteMB == -1) {
        run.audit->param(kParamFirstDataLimit, static_cast<unsigned int>(megabytes / 1024));
      } else {
        run.audit->param(kParamDataLimit, old.MaxDataToWriteMB / 1024, static_cast<unsigned int>(megabytes / 1024));
      }
    }
  }

  if (state_.given(kReserveSpace)) {
    run.mountPathEntity = true;
    state_.changeAudited = true;
    mountPathHeader();
    const int megabytes = state_.word(kReserveSpace);
    KVMMmountPath path(1);
    if (path.setMagReserveSpaceMB(mountPathId, megabytes) != 0) return failObject(path);
    // There is no comparison with the stored value here, so a request that repeats it is recorded
    // with the same number as old and new.
    run.audit->param(kParamReserveSpace, old.MagneticSpaceRsrvInMB, static_cast<unsigned int>(megabytes));
  }
  return Went::On;
}

// Writes the new attribute word first, then brings along what depends on its bits: the maximum
// writers, the pruner media agent, the messages and the request to running pruning. All decisions
// rest on old, the row read before the update, and thus still hold after the attribute is stored.
// The caller has already checked that the attribute is given, changed and not locked.
Went Request::mountPathAttribute(const MMMountPath_t& old, const std::string& name) {
  PropertyRun& run = *properties_;
  const int mountPathId = state_.word(kMountPath);
  const unsigned int was = static_cast<unsigned int>(old.Attribute);
  const unsigned int now = static_cast<unsigned int>(state_.word(kMountPathAttribute));
  // These two catch transitions, not states. With 0x8 stored and 0x28 requested, isSet(0x20) is
  // true, while 0x8 counts as neither set nor cleared.
  const auto isSet = [&](unsigned int mask) { return (was & mask) == 0 && (now & mask) != 0; };
  const auto isCleared = [&](unsigned int mask) { return (was & mask) != 0 && (now & mask) == 0; };

  // The requested word replaces the stored one completely, so a bit missing from the request is
  // cleared.
  if (mountPathDB_.setAttribute(mountPathId, static_cast<int>(now), nullptr) != 0)
    return failDataObject(mountPathDB_);
  // Stays 0 when bit 0x2 is being set, and that 0 is then written as the maximum writers.
  int writers = 0;
  // Clearing bit 0x2 needs a writer count to go back to. It is the default of the media type,
  // found by following the mount path's media side to its medium and from there to the type. A
  // failure anywhere in this chain ends the step after the attribute has been written.
  if (isCleared(0x2)) {
    MMMediaSideDB sides(mmDebug_);
    MMMediaSide_t side;
    if (sides.getInfo(old.MediaSideId, side) != 0) {
      char reason[kTextSize];
      responder_.log().error("Failed to get media side info for mount path with error: %s",
                              sides.getLastError(reason, sizeof reason));
      return failDataObject(sides);
    }
    MMMediaDB media(mmDebug_);
    MMMedia_t medium;
    if (media.getInfo(side.MediaId, medium) != 0) {
      char reason[kTextSize];
      responder_.log().error("Failed to get media side info for mount path with error: %s",
                              media.getLastError(reason, sizeof reason));
      return failDataObject(media);
    }
    MMMediaTypeDB types(mmDebug_);
    MMMediaType_t type;
    if (types.getInfo(medium.MediaTypeId, type) != 0) {
      char reason[kTextSize];
      responder_.log().error("Failed to set media type info for mount path with error: %s",
                              types.getLastError(reason, sizeof reason));
      return failDataObject(types);
    }
    writers = type.MaxConcurrentWriters;
  }
  // The guard matters: if bit 0x2 did not change, writers is still 0, and writing it would take
  // all writers from the mount path.
  if (isSet(0x2) || isCleared(0x2)) {
    if (mountPathDB_.setMaxWriters(mountPathId, writers, nullptr) != 0) {
      char reason[kTextSize];
      responder_.log().error("Failed to set max writers for mount path with error: %s",
                              mountPathDB_.getLastError(reason, sizeof reason));
      return failDataObject(mountPathDB_);
    }
  }
  // The pruner media agent is only logged (setPrunerMAForCloudMP logs it).
  if ((now & 0x20) != 0) mgr_.setPrunerMAForCloudMP(mountPathId, nullptr);

  // Audit messages show the mount path with its device, in the form "name(device)". The alert
  // lines below use the plain name.
  const std::string label = name + "(" + std::string(state_.textAt(kDeviceName, 4)) + ")";
  for (const AttributeBit& bit : kAttributeBits) {
    const bool set = isSet(bit.mask);
    // Bits that keep their value produce neither an alert line nor an audit message.
    if (!set && !isCleared(bit.mask)) continue;
    const char* line = set ? bit.setLine : bit.clearLine;
    // For 0x100 the option's text goes in front, so that its ending joins with the "s datapaths"
    // at the start of the table's line.
    if (line != nullptr)
      state_.alertComment += (bit.mask == 0x100 ? std::string(kCopyDatapathsOption) : std::string()) + formatLine(line, name);
    const int* params = set ? bit.setParams : bit.clearParams;
    if (bit.labelled) {
      run.audit->param(params[0], label);
    } else {
      run.audit->param(params[0]);
    }
    if (params[1] != 0) run.audit->param(params[1]);
  }

  // 0 means that the pruning bit did not change, and then no request goes out. Clearing the bit
  // stops pruning that is under way, and setting it lets pruning start again.
  const int action = isCleared(kPruningBit) ? MMStartStopOnGoingPruningReq::kDisablePruning
                     : isSet(kPruningBit)   ? MMStartStopOnGoingPruningReq::kEnablePruning
                                            : 0;
  if (action != 0) {
    responder_.log().debug(
        "Pruning Control - Sending mount path level Pruning Control request to start or stop on going pruning for the "
        "mountpath [%d].",
        mountPathId);
    responder_.log().debug("Pruning control - Pruning Status : %s PRUNING.",
                            action == MMStartStopOnGoingPruningReq::kDisablePruning ? "DISABLE" : "ENABLE");
    MMStartStopOnGoingPruningReq request;
    request.requestLevel = MMStartStopOnGoingPruningReq::kMountPathLevel;
    request.operation = action;
    request.mountPathId = old.MountPathId;
    request.origDomainId = old.origYDdomionID;
    // The pruning control is asked from outside: what the run changed so far
    // is committed by the call, with its record and alert.
    if (Went went = beforeRunCall(); went != Went::On) return went;
    // The request only informs: whatever became of it, the run goes on.
    KVMMmountPath control(1);
    control.performStartStopPruningConfig(request);
    // notTaken() only decides which line is logged. An empty result counts as success.
    if (!control.notTaken().empty()) {
      responder_.log().error(
          "Pruning Control - Unable to set Registry key for enable or diable the pruning on the mountpath [%d]",
          mountPathId);
    } else {
      responder_.log().debug(
          "Pruning Control - Successfully set Registry key for enable or diable the pruning on the mountpath [%d]",
          mountPathId);
    }
  } else {
    responder_.log().debug(
        "Pruning Control - Pruning status of aged data was not modified for the mountpath [%d]. Skip to sending start "
        "or stop on going pruning request.",
        mountPathId);
  }

  // The type comes from the stored row, but 0x100 from the request. The procedure thus runs again
  // on every attribute change of a cloud mount path that keeps this bit on, not only when the bit
  // is first set.
  if (old.MountPathTypeId == kCloudMountPath && (now & 0x100) != 0) {
    MMSetPrunerMAForCloudMountPath procedure(nullptr);
    procedure.setValues(mountPathId);
    // Only logged: the mount path's change stands either way.
    const int code = getOneRow(&procedure, false, -1, 0);
    // Two kinds of failure are told apart in the log: the call itself not working, and the
    // procedure running but returning a nonzero code of its own.
    if (code != mm::db::kOk) {
      responder_.log().error("MMSetPrunerMAForCloudMountPath for MountPathId [%d] failed with error [%d/%s]",
                              mountPathId, code, procedure.getErrorStr(code));
    } else if (procedure.getDataPtr()->o_retCode != 0) {
      responder_.log().error("MMSetPrunerMAForCloudMountPath for MountPathId [%d] returned error code [%d]",
                              mountPathId, procedure.getDataPtr()->o_retCode);
    } else {
      responder_.log().debug("Successfully set pruner MA flag on cloud datapaths [%d]", mountPathId);
    }
  }
  return Went::On;
}

// Works through the library's own settings, then the device, the maximum writers and the
// time-outs. The last three stand outside the group, so they run even when the request has none of
// the group's fields.
Went Request::magneticLibrarySettings() {
  PropertyRun& run = *properties_;
  const int libraryId = state_.libraryId();
  const bool group = state_.given(kAlias) || state_.given(kLowWatermark) || state_.given(kWarningWatermark) ||
                     state_.given(kEnabledState) || state_.given(kOptionBits) || state_.given(kExtendedBits) ||
                     state_.given(kOutOfSpaceAlert);
  if (group) {
    // Each value a record or alert line shows as replaced is read in the
    // turn that replaces it: the refresh notices before (of a mount path,
    // of the library switched) let other consoles change it meanwhile.
    MMLibrary_t stored;
    // The enabled state serves two targets. With a mount path in the request it belongs to that
    // mount path and was handled by mountPathSettings; only without one does it switch the whole
    // library.
    if (state_.given(kEnabledState) && !state_.given(kMountPath)) {
      if (Went went = readPropertyRow(stored); went != Went::On) return went;
      const bool was = stored.LibraryEnabled != 0;
      const bool online = state_.word(kEnabledState) != 0;
      if ((online ? run.library.enableLibrary() : run.library.disableLibrary()) != 0) return failObject(run.library);
      // The switch is carried out even if the library is already in the requested state. Only a
      // real change is audited, whereas the refresh notice and the alert text follow in both
      // cases.
      if (was != online) {
        run.audit->param(online ? kParamOnline : kParamOffline);
        state_.changeAudited = true;
      }
      if (Went went = refreshNotice(kEntityLibrary); went != Went::On) return went;
      alert_.setCondition(kConditionSwitched);
      // Coming online clears the alert condition, and going offline leaves it raised.
      alert_.SetConditionCleared(online);
      state_.alertComment += std::string("Library switched ") + (online ? "online" : "offline") + ".";
    }

    if (Went went = aliasStep(); went != Went::On) return went;

    if (state_.given(kLowWatermark)) {
      const int value = state_.word(kLowWatermark);
      const int old = run.library.getLowWatermark();
      // -1 is also a legitimate stored value, meaning no watermark yet. It is a failure only
      // together with a nonzero error code.
      if (old == -1 && run.library.GetErrorCode() != 0) return failObject(run.library);
      if (run.library.setLowWatermark(value) != 0) return failObject(run.library);
      const std::string alias = displayAlias();
      // With an old value, the change gets an alert line and an audit message, even if old and new
      // are equal. The first watermark a library gets produces the alert line alone.
      if (old != -1) {
        alertLine(kMsgLowWatermark, alias, old, value);
        run.audit->param(kParamLowWatermark, old, static_cast<unsigned int>(value));
        state_.changeAudited = true;
      } else {
        alertLine(kMsgLowWatermarkFirst, alias, old, value);
      }
    }

    if (state_.given(kWarningWatermark)) {
      const int value = state_.word(kWarningWatermark);
      if (Went went = readPropertyRow(stored); went != Went::On) return went;
      const int old = stored.WarningWaterMark;
      if (libraryDB_.setWarningLowWaterMarkMB(libraryId, value, nullptr) != 0) return failDataObject(libraryDB_);
      const std::string alias = displayAlias();
      if (old != -1) {
        alertLine(kMsgWarningWatermark, alias, old, value);
        run.audit->param(kParamWarningWatermark, old, static_cast<unsigned int>(value));
        state_.changeAudited = true;
      } else {
        alertLine(kMsgWarningWatermarkFirst, alias, old, value);
      }
    }

    if (state_.given(kOptionBits)) {
      const int current = run.library.getLibraryAttribute();
      if (current == -1 && run.library.GetErrorCode() != 0) return failObject(run.library);
      // Must be taken before the three setters below change the stored bits, or the comparison
      // after them would find no difference.
      run.oldOptionBits = static_cast<unsigned int>(current);
      const unsigned int bits = static_cast<unsigned int>(state_.word(kOptionBits));
      if (run.library.setChunkReadOnly((bits & 0x800000) != 0) == -1) return failObject(run.library);
      if (run.library.setSingleInstanceMode((bits & 0x10000000) != 0) == -1) return failObject(run.library);
      if (run.library.setAutoAddDatapath((bits & 0x80000000u) != 0) == -1) return failObject(run.library);
      // The exclusive or leaves the bits that differ: with 0x800000 stored and 0 requested it
      // gives 0x800000, which marks the run as audited. The automatic datapath bit 0x80000000 is
      // written above but does not count here.
      if (((run.oldOptionBits ^ bits) & (0x800000 | 0x10000000)) != 0) state_.changeAudited = true;
    }

    if (state_.given(kOutOfSpaceAlert)) {
      const int value = state_.word(kOutOfSpaceAlert);
      if (Went went = readPropertyRow(stored); went != Went::On) return went;
      const int old = stored.OutOfSpaceAlertInDays;
      if (libraryDB_.setOutOfSpaceAlertInDays(libraryId, value, nullptr) != 0) return failDataObject(libraryDB_);
      const std::string alias = displayAlias();
      // Unlike the watermarks, a first value (old is -1) or a repeated one is stored without an
      // alert line or audit message.
      if (old != -1 && old != value) {
        alertLine(kMsgOutOfSpaceAlert, alias, old, value);
        run.audit->param(kParamOutOfSpaceAlert, old, static_cast<unsigned int>(value));
        state_.changeAudited = true;
      }
    }

    if (state_.given(kExtendedBits)) {
      const unsigned int bits = static_cast<unsigned int>(state_.word(kExtendedBits));
      KVMMDBLibInfo libInfo;
      int current = 0;
      if (libInfo.getExtendedAttributes(libraryId, current) != 0) return failMessage(kMsgExtendedNotRead, libraryId);
      // With 0x1 stored and 0x200 requested, the difference 0x201 lies within the mask and the
      // bits are written. A request that differs only by 0x200000 gives 0 here, so the library is
      // not written.
      if (((static_cast<unsigned int>(current) ^ bits) & kLibraryExtendedMask) != 0) {
        if (libInfo.setLibExtendedAttributeByMask(libraryId, static_cast<int>(bits), kLibraryExtendedMask, nullptr) != 0)
          return failMessage(kMsgExtendedNotSet, libraryId);
        state_.changeAudited = true;
      }
      // Called whenever extended bits are given, even if the library's own bits did not change,
      // because the mount paths may still differ from what is asked.
      if (Went went = pruneAllMountPaths((bits & kPruneAllMountPaths) != 0); went != Went::On) return went;
    }
  }

  if (Went went = magneticDevice(); went != Went::On) return went;

  if (state_.given(kMaxWritersOfLibrary)) {
    const int value = state_.word(kMaxWritersOfLibrary);
    MMMasterPool pool(nullptr);
    int code = pool.setWhere("LibraryId=%d", libraryId);
    if (code == mm::db::kOk) code = getOneRow(&pool, false, -1, 0);
    // A library without a pool row is no failure. The new maximum is still set, but with no old
    // value to show, the audit messages are skipped.
    if (code != mm::db::kOk && code != mm::db::kNoData) return failProperty(pool.getErrorStr(code));
    const bool haveOld = code == mm::db::kOk;
    const int old = haveOld ? pool.getDataPtr()->MaxSwitchForHost : 0;
    if (!haveOld)
      responder_.log().error(
          "Failed to get Old number of writers information for libraryID [%d]. Skipping GUI Audit trail logging for "
          "Number Of writes update in library properties.",
          libraryId);
    // The inner cast to unsigned int keeps -1 at 4294967295 where unsigned long has 64 bits. A
    // direct cast would extend the sign to a far larger number.
    if (!EvMediaMgr::setMaxSwitchForLibrary(static_cast<unsigned long>(static_cast<unsigned int>(libraryId)),
                                            static_cast<unsigned long>(static_cast<unsigned int>(value))))
      return failMessage(kMsgMaxWritersNotSet, libraryId);
    if (haveOld) {
      mountPathHeader();
      // -1 means unlimited here: -1 to 10 records limited with 10, 10 to -1 records unlimited with
      // the old 10, and 10 to 20 records both. Equal values record only the header.
      if (old == -1 && value != -1) {
        run.audit->param(kParamWritersLimited, static_cast<unsigned int>(value));
      } else if (old != -1 && value == -1) {
        run.audit->param(kParamWritersUnlimited, old);
      } else if (old != -1 && value != old) {
        run.audit->param(kParamLibraryWriters, old, static_cast<unsigned int>(value));
      }
    }
  }

  if (state_.given(kMountTimeout) || state_.given(kUnmountTimeout)) {
    // These stay 0 if the library has no row, so a first time-out of 10 is shown as a change from
    // 0 to 10.
    int currentMount = 0;
    int currentUnmount = 0;
    int cacheMount = -1;  // unknown: left as it is
    MMGetMagLibInfo current(nullptr);
    current.setIsolationType(4);
    current.setValues(libraryId);
    if (const int code = getOneRow(&current, false, -1, 0); code == mm::db::kOk) {
      // Stored seconds are compared with the request's minutes as whole minutes. A stored 90
      // seconds counts as 1, so a request for 1 minute is not told as a change.
      currentMount = current.getDataPtr()->o_mountTimeoutSec / 60;
      currentUnmount = current.getDataPtr()->o_unmountTimeoutSec / 60;
      cacheMount = current.getDataPtr()->o_cacheMountPeriodInSec;
    } else if (code != mm::db::kNoData) {
      return failProperty(current.getErrorStr(code));
    }
    const int mount = state_.word(kMountTimeout);
    const int unmount = state_.word(kUnmountTimeout);
    // Both time-outs go out in one call even if only one is given. The seconds are taken from the
    // run and not worked out here; mount and unmount serve only the comparison and the messages.
    if (run.library.changeMountUnmountTimeouts(run.mountSeconds, run.unmountSeconds, cacheMount) == -1)
      return failObject(run.library);
    if (state_.given(kMountTimeout) && mount != currentMount) {
      state_.alertComment += logText(kMsgMountTimeout, currentMount, mount);
      run.audit->param(kParamMountTimeout, currentMount, static_cast<unsigned int>(mount));
      state_.changeAudited = true;
    }
    if (state_.given(kUnmountTimeout) && unmount != currentUnmount) {
      state_.alertComment += logText(kMsgUnmountTimeout, currentUnmount, unmount);
      run.audit->param(kParamUnmountTimeout, currentUnmount, static_cast<unsigned int>(unmount));
      state_.changeAudited = true;
    }
  }
  return Went::On;
}

// Brings the pruning bit of the library's mount paths to the requested state. The library counts
// as pruning as soon as one mount path has the bit. With one of three on, a request for on changes
// nothing, while a request for off clears the bit on all of them.
Went Request::pruneAllMountPaths(bool on) {
  PropertyRun& run = *properties_;
  const int libraryId = state_.libraryId();
  MMMountPathDB paths(mmDebug_);
  MMMountPath_t* list = nullptr;
  int count = 0;
  // The list is allocated by this call and released by DeleteList at the end. After this point the
  // function must not return early, which is why a failure in the loop is kept in went.
  if (paths.getListForLibrary(libraryId, list, count, nullptr) != 0) return failMessage(kMsgMountPathsNotRead, libraryId);
  bool pruning = false;
  for (int i = 0; i < count; ++i)
    if ((static_cast<unsigned int>(list[i].Attribute) & kPruningBit) != 0) pruning = true;
  Went went = Went::On;
  if (on != pruning) {
    // The mount paths set before one that fails stay set (the failure
    // keeps the settings done): they are recorded and alerted all the same.
    bool setAny = false;
    for (int i = 0; i < count && went == Went::On; ++i) {
      const unsigned int attribute = static_cast<unsigned int>(list[i].Attribute);
      // Only the pruning bit moves, and the rest of each mount path's attribute is kept: 0x21
      // becomes 0x29 when switched on, and 0x29 becomes 0x21 when switched off.
      const unsigned int changed = on ? attribute | kPruningBit : attribute & ~kPruningBit;
      // The code returned by setAttribute is itself used as the message number of the failure, and
      // the loop condition then ends the loop.
      if (const int code = paths.setAttribute(list[i].MountPathId, static_cast<int>(changed), nullptr); code != 0)
        went = failMessage(static_cast<unsigned long>(static_cast<unsigned int>(code)), libraryId);
      else
        setAny = true;
    }
    // One alert line and one audit message cover the whole library, however many mount paths were
    // set.
    if (setAny) {
      const int message = on ? kParamPruningOn : kParamPruningOff;
      alertLine(static_cast<unsigned long>(message));
      run.audit->param(message);
      state_.changeAudited = true;
    }
  }
  MMMountPathDB::DeleteList(list);
  return went;
}

// Renames the device, switches it on or off, or both, in that order. Either action needs the mount
// path type and the device name, and their absence is a failure, not a reason to skip.
Went Request::magneticDevice() {
  PropertyRun& run = *properties_;
  const bool rename = state_.given(kDeviceRename) && state_.word(kDeviceRename) == 1;
  if (!rename && !state_.given(kDeviceEnabled)) return Went::On;
  if (!state_.given(kMountPathType)) {
    responder_.log().error("MOUNT_PATH_TYPE_ITEM is missing");
    return failMessage(kMsgElementMissing);
  }
  if (!state_.given(kDeviceName)) {
    responder_.log().error("DEVICE_ALIAS_NAME_ITEM is missing");
    return failMessage(kMsgElementMissing);
  }
  const int type = state_.word(kMountPathType);
  // For other mount path types the request is passed over without an error or a log line.
  if (type != 2 && type != 4 && type != 5 && type != 7) return Went::On;
  run.mountPathEntity = true;
  KVMMDeviceInfo device(1);
  const int deviceId = state_.word(kDeviceName);
  // A copy of its own is needed because renameDevice is handed the string's writable buffer. The
  // same element carries the device id as its number and the alias as its text.
  std::string alias(state_.textAt(kDeviceName, 4));
  const std::string mountPathName(state_.textAt(kMountPath, 4));
  // Stays false if the device's row is not found. The device is then still enabled or disabled
  // below, but no message claims a change, as the former state is unknown.
  bool changed = false;
  std::string oldName = run.placeholder;  // a device that cannot be read has no name to show
  MMDeviceDB devices(mmDebug_);
  MMDevice_t row;
  // The row must be read before the rename and the switch, since it supplies the old name and the
  // old state. A missing row is only logged, while any other error ends the step.
  if (const int code = devices.getInfo(deviceId, row); code == 0) {
    changed = state_.given(kDeviceEnabled) && state_.word(kDeviceEnabled) != row.DeviceEnabled;
    oldName = row.DeviceName;
  } else if (code != mm::db::kNoData) {
    return failDataObject(devices);
  } else {
    responder_.log().debug(
        "For Library [%s] MountPath [%s]: Device[%s] is not available. Failed to fetch data from MMDeviceDB with return "
        "code:[%d]",
        state_.libraryName, mountPathName.c_str(), alias.c_str(), code);
  }
  if (rename) {
    if (device.renameDevice(deviceId, alias.data()) != 0) return failObject(device);
    mountPathHeader();
    run.audit->param(kParamDeviceRenamed, oldName, alias);
  }
  if (state_.given(kDeviceEnabled)) {
    const bool enable = state_.word(kDeviceEnabled) != 0;
    if ((enable ? device.enableDevice(deviceId) : device.disableDevice(deviceId)) != 0) return failObject(device);
    // The call above is made even when the state is already right, but the message appears only
    // for a real change.
    if (changed) run.audit->param(enable ? kParamDeviceEnabled : kParamDeviceDisabled, alias, mountPathName);
  }
  return Went::On;
}

// Links the library to the hybrid cloud library the request names, under the user who made the
// request. An id of 0 is passed with the flag 0, and any other id with 1.
Went Request::hybridCloud() {
  if (!state_.given(kHybridCloud)) return Went::On;
  const int hybridLibraryId = state_.word(kHybridCloud);
  KVMMDBLibInfo libInfo;
  if (libInfo.setHybridCloudLib(state_.libraryId(), hybridLibraryId, hybridLibraryId != 0 ? 1 : 0,
                                static_cast<unsigned int>(who().user)) != 0) {
    const std::string logged =
        std::string("Unable to complete hybrid cloud library operation for library [") + state_.libraryName + "]";
    responder_.log().error("%s", logged.c_str());
    char reason[kTextSize];
    mm::log::copyTextCut(logged, reason, sizeof reason);
    // The message number is the error code of the failed call, not a fixed one as for the
    // credential.
    mgr_.getLocalizedErrorString(libInfo.getErrorCode(), reason, sizeof reason);
    return failProperty(reason);
  }
  return Went::On;
}

}  // namespace mm::librarycontrol
