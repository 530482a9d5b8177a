// The mount path area: the mount paths of a disk or cloud library (one
// reply row per mount path, each media agent that reaches it named in the
// row), the property block of one mount path, the device paths of a mount
// path, and whether a library has a shared mount path.  The binary requests
// are called by the host by name and answered with their reply types; a
// failed read reduces what a reply holds and is logged.  Nothing here
// writes a row.  The XML requests of the area (device information, the
// scale-out summary and health, the mount path operation and extended
// properties) live in the files of the same prefix and are registered here.
//
// Right: the reads need none (the scale-out summary shows only the nodes
// the user may see); the mount path operation and the extended properties
// need the administer right on each library of their mount path
// (EvMediaMgr_MountPaths_operation.cpp).
//
// A row of the list procedure is one mount path and one media agent: the
// rows of a mount path reached by several media agents follow each other
// and add only the media agent's elements (2048, 2180).  Texts are in the
// request's locale; element forms are those of RequestReplyElements.h, fixed
// records those of RequestRecord.h.
#include <cstdlib>
#include <optional>
#include <string>

#include "Db/Cursor/MMS2GetMountPathInfo.h"
#include "Db/Proc/MMGetDDBEnginesOnMountPath.h"
#include "Db/Proc/MMGetFerroluxStorage.h"
#include "Db/Proc/MMGetLibraryStoragePoolType.h"
#include "Db/Proc/MMGetMountPathDetails.h"
#include "Db/Proc/MMS2GetCenteraClusterInfo.h"
#include "Db/Proc/MMS2GetDeviceControllerInfo.h"
#include "Db/Proc/MMS2GetDeviceInfo.h"
#include "Db/Proc/MMS2GetDevicePathsForMountPath.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "Db/Proc/MMS2getMountPathListForLibAndMA.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestRecord.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/utilities/utilitiesDevicePath.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMCentera.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDeviceControllerDB.h"
#include "platform/mmdb/MMMountPathDB.h"

// Answers requests about the mount paths of a library by reading database cursors and appending
// numbered elements to the reply. The binary handlers take their ids from the message's parameter
// words and pass a lookup to answerLookup; the lookups then hand the reply to the helpers above
// them, which add elements to it directly. The list lookup walks rows grouped by mount path and,
// when the message asks for properties, runs the property lookup for each mount path it closes.
// That makes the order of the add calls part of the reply's form: a mount path opens with 8085 and
// ends with 2052. List and property lookups answer true even after a failed read, while the device
// path lookup answers false.
MM_HOST_CALL_AREA(MountPaths) {
  MM_HOST_CALL(table, onMsgGetMountPaths, Reads);
  MM_HOST_CALL(table, onMsgGetMountPathProperties, Reads);
  MM_HOST_CALL(table, onMsgGetDevicePathsForMountpoint, Reads);
  MM_HOST_CALL(table, onMsgGetScaleOutApplianceSummaryInfo, Reads);
  MM_HOST_CALL(table, onMsgGetScaleOutStorageHealthInfo, Reads);
  MM_HOST_CALL(table, onMsgDoMountpathOperation, Writes);
  MM_HOST_CALL(table, onMsgSetMountPathExPropsReq, Writes);
}

MM_XML_DISPATCH_AREA(MountPaths) {
  MM_XML_HANDLER(table, 0x0d1dd520, onMsgGetDeviceInfoForMPXML, Reads);
}

namespace el = mm::request::elements;

namespace {

const char kListTag[] = "EvMediaMgr::lookupMountPaths";
const char kPropertiesTag[] = "EvMediaMgr::lookupMountPathProperties";
const char kDevicePathsTag[] = "EvMediaMgr::lookupDevicePathsForMountPoint";

constexpr unsigned long kListReply = 8084;
constexpr unsigned long kPropertiesReply = 8080;
constexpr unsigned long kDevicePathsReply = 9145;

// These values go into the reply as they stand, so a constant can be renamed freely but not
// renumbered. Several are added by both the list and the property block, such as 8086, 8407 and
// 8577.
enum Element : unsigned long {
  kMediaAgent = 2048,
  kRowEnd = 2052,
  kJob = 2180,
  kWriteAccess = 2422,
  kMediaId = 4114,
  kDriveId = 4115,
  kStatus = 8087,
  kMountPath = 8085,
  kFreeSpace = 8086,
  kWriters = 8089,
  kDataWritten = 8116,
  kDrivePoolWriters = 8124,
  kReserveSpace = 8145,
  kMaxDataToWrite = 8146,
  kDescription = 8158,
  kAttribute = 8191,
  kReserveBitMask = 8199,
  kMaxWriters = 8271,
  kStatusText = 8368,
  kOfflineReason = 8375,
  kClusterName = 8403,
  kClusterHost = 8404,
  kClusterFree = 8405,
  kClusterCapacity = 8406,
  kMountPathType = 8407,
  kDevice = 8409,
  kDeviceEnabled = 8410,
  kDeviceCapacity = 8411,
  kDeviceFree = 8412,
  kDeviceLun = 8413,
  kDeviceFileSystem = 8414,
  kDeviceUniqueId = 8415,
  kDeviceState = 8416,
  kController = 8418,
  kControllerEnabled = 8419,
  kControllerDevice = 8421,
  kControllerPath = 8422,
  kActiveController = 8430,
  kReleasePending = 8568,
  kLogicalRelease = 8569,
  kTotalSpace = 8577,
  kControllerAccess = 9147,
  kChunkIncrement = 9211,
  kSingleInstanced = 9398,
  kDdbEngine = 9623,
  kDevicePath = 9146,
  kControllerAccessible = 9624,
  kDeviceAttributes = 9640,
  kReady = 9798,
  kStoragePoolType = 9813,
  kCredential = 9819,
  kLogCaching = 9833,
  kCloudStorage = 9861,
  kFreedBytes = 16202,
};

constexpr unsigned long kMsgReady = 0x4000000B;
constexpr unsigned long kMsgOffline = 0x4000000C;
constexpr unsigned long kMsgOfflineLine = 0x4000000D;  // "Offline" and a line feed
constexpr unsigned long kMsgNotAvailable = 0x4000002A;
constexpr unsigned long kMsgNoWriters = 0x200001D7;
constexpr unsigned long kMsgLibraryOffline = 0x4000042C;
constexpr unsigned long kMsgDeviceUnusable = 0x40000347;

// A mount path whose own table row has exactly this name is left out of the list.
constexpr char kDiskFolder[] = "KVDiskFolder";
// Stands in for the client name when a list row has client id 0. It is fixed text, while
// kMsgNotAvailable is looked up in the request's locale.
constexpr char kNotAvailable[] = "N/A";

// Status texts are held in 1,024 bytes, as the consoles read them.
constexpr unsigned long kTextSize = 1024;

// The copy is limited to the buffer's size, so a longer text arrives cut. The returned string owns
// its characters and outlives the buffer.
std::string text(unsigned long id, unsigned long locale) {
  char buffer[kTextSize];
  mm::log::copyTextCut(mm::request::locText(id, locale), buffer, kTextSize);
  return buffer;
}

// Mount path types backed by a device row of their own.
bool hasDevice(int type) { return type == 2 || type == 4 || type == 5 || type == 7 || type == 9; }

// Types counted ready whenever the mount path is enabled and not offline.
bool readyWhenEnabled(int type) { return type == 0 || type == 1 || type == 3 || type == 6; }

// The status group of one mount path: 8087 {enabled; status}, 8368 status,
// 8375 "[reason]" when not ready, 9798 ready.
void addStatusGroup(EvReturnData& reply, bool enabled, bool ready, const std::string& status,
                    const std::string& reason) {
  // The number sent here is the enabled flag, not readiness: an enabled mount path that is offline
  // sends 1 here and 0 in 9798. The status text goes out twice, here and alone in 8368.
  el::addIdText(reply, kStatus, enabled ? 1 : 0, status);
  el::addText(reply, kStatusText, status);
  // The reason is used only when the mount path is not ready, which is why the ready caller can
  // pass an empty one.
  if (!ready) el::addText(reply, kOfflineReason, "[" + reason + "]");
  el::addInt(reply, kReady, ready ? 1 : 0);
}

// The readiness test and texts of a mount path that is enabled and not
// offline by its own row, from its details row D.
void addReadiness(EvReturnData& reply, const MMGetMountPathDetails_t& d, unsigned long locale) {
  const bool enabled = d.o_isEnabled > 0;
  // A nonzero o_isReady settles it as ready. With o_isReady 0, an enabled mount path that is not
  // offline still counts as ready for types 0, 1, 3 and 6: type 3 gives false in all three inner
  // tests and is ready, while type 2 fails the last one and is not.
  const bool notReady = d.o_isReady == 0 &&
                        (d.o_isEnabled < 1 || d.o_isOffline != 0 || !readyWhenEnabled(d.o_mountPathTypeId));
  if (notReady) {
    // The first matching cause wins: an offline library hides a disabled or broken device, and the
    // "not available" text remains when neither explains the state.
    unsigned long reason = kMsgNotAvailable;
    if (d.o_isLibraryOnline == 0) {
      reason = kMsgLibraryOffline;
    } else if (d.o_isDeviceEnabled == 0 || d.o_isDeviceBroken > 0 || d.o_isAnyDeviceControllerEnabled == 0) {
      reason = kMsgDeviceUnusable;
    }
    addStatusGroup(reply, enabled, false, text(kMsgOffline, locale), text(reason, locale));
    return;
  }
  std::string ready = text(kMsgReady, locale);
  // A writer limit below 1 only extends the text. The mount path is still reported as ready, with
  // 9798 set to 1.
  if (d.o_maxConcurrentWriters < 1) ready = ready + " (" + text(kMsgNoWriters, locale) + ")";
  addStatusGroup(reply, enabled, true, ready, "");
}

// The status group of a mount path that its own row marks disabled or
// offline: the stored offline reason's text, "N/A" when it has none.
void addOfflineStatus(EvReturnData& reply, bool enabled, int offlineReason, unsigned long locale) {
  std::string reason;
  int messageId = 0;
  KVMMDBbase::getMountPathOfflineString(static_cast<MountPathOfflineReason>(offlineReason), reason, messageId,
                                        static_cast<int>(locale));
  if (reason.empty()) reason = text(kMsgNotAvailable, locale);
  // Disabled and offline mount paths share the same status text; the enabled flag in 8087 is what
  // tells them apart.
  addStatusGroup(reply, enabled, false, text(kMsgOffline, locale), reason);
}

// The details row of MOUNTPATHID, or the read's code.
int readDetails(MMGetMountPathDetails& details, int mountPathId) {
  details.setValues(0, mountPathId);
  // The row stays inside DETAILS and callers reach it through getDataPtr, so the cursor object
  // must live as long as the row is used.
  return getOneRow(&details, false, -1, 0);
}

// The list status of the list row R (properties flag clear).
void addListStatus(EvReturnData& reply, const MMS2getMountPathListForLibAndMA_t& r, unsigned long locale,
                   EvDebug& log) {
  const bool ownEnabled = r.o_isEnabled > 0;
  // A disabled mount path counts as offline here, so its status comes from the stored offline
  // reason and not from the readiness test.
  const bool ownOffline = r.o_isEnabled < 1 || r.o_isOffline > 0;
  MMGetMountPathDetails details(nullptr);
  // When this read fails, 2422 and 8191 are missing. The status group is missing too if the list
  // row is online, but an offline row still gets its group below, as that needs no details.
  if (readDetails(details, r.o_mountPathId) != mm::db::kOk) {
    log.error("Error retrieving Mount Path Details for mountpath [%d]", r.o_mountPathId);
  } else {
    const MMGetMountPathDetails_t& d = *details.getDataPtr();
    // The first number is -1 when no device controller exists, which keeps that case apart from 0,
    // where controllers exist but none has write access. The second number is fixed at 0.
    el::addInts(reply, kWriteAccess, {d.o_isDeviceControllerExists != 0 ? d.o_isAnyDeviceControllerHasWriteAccess : -1, 0});
    el::addInt(reply, kAttribute, d.o_attribute);
    // This condition and the one after the details block are opposites, so a list row never gets
    // two status groups.
    if (!ownOffline) addReadiness(reply, d, locale);
  }
  if (ownOffline) addOfflineStatus(reply, ownEnabled, r.o_offlineReason, locale);
}

// The media agent element of a list row: {client id; name}, "N/A" for none.
void addMediaAgent(EvReturnData& reply, const MMS2getMountPathListForLibAndMA_t& r) {
  el::addIdText(reply, kMediaAgent, r.o_clientId, r.o_clientId != 0 ? r.o_clientName : kNotAvailable);
}

// The mount path element's name: a Centera cluster's friendly name (type 1;
// the list's name when it cannot be read), else "listName (tableName)".
std::string mountPathName(const MMS2getMountPathListForLibAndMA_t& r, const MMMountPath_t& row, EvDebug& log) {
  if (r.o_mountPathType != 1) return std::string(r.o_mountPathName) + " (" + row.MountPathName + ")";
  KVMMCentera centera(1);
  MMCenteraInfoMsg cluster;
  if (centera.getCenteraInfoByMountPath(r.o_mountPathId, cluster) != 0) {
    log.error("Error retrieving Centera Cluster friendly name for the Mount Path %d", r.o_mountPathId);
    return r.o_mountPathName;
  }
  return cluster.FriendlyName;
}

// The device of a list row of a device-backed type: 8409 and, when a media
// agent and a device are named, its controller's access 9147.
void addListDevice(EvReturnData& reply, const MMS2getMountPathListForLibAndMA_t& r, EvDebug& log) {
  MMS2GetDeviceInfo device(nullptr);
  device.setIsolationType(4);
  device.setValues(r.o_mountPathId, r.o_mountPathType);
  const int read = getOneRow(&device, false, -1, 0);
  // A failed read costs the row only its device elements; the mount path itself stays in the list.
  if (read != mm::db::kOk) {
    log.error("Error retrieving device name for mountpath [%d], error [%d]: %s", r.o_mountPathId, read,
              device.getErrorStr(read));
    return;
  }
  const MMS2GetDeviceInfo_t& d = *device.getDataPtr();
  el::addIdText(reply, kDevice, d.o_DeviceId, d.o_DeviceAliasName);
  // The controller is found by client and device together, so with either id 0 there is nothing to
  // look up and only 8409 is sent.
  if (r.o_clientId == 0 || d.o_DeviceId == 0) return;
  MMDebug debug;
  MMDeviceControllerDB controllers(debug);
  MMDeviceController_t controller;
  if (controllers.getInfoByHstAndDeviceId(r.o_clientId, d.o_DeviceId, controller) != mm::db::kOk) {
    log.error("Error retrieving device controller access type for Hostid [%d] and DeviceId [%d], error [%d].",
              r.o_clientId, d.o_DeviceId, controllers.getDBError());
    return;
  }
  // The pair is the controller's id followed by its access type.
  el::addInts(reply, kControllerAccess, {controller.DeviceControllerId, controller.DeviceAccessType});
}

// 8404's host and port: NETHOSTNAME up to its first ':' and the number
// after it (as atoi reads it), 0 without a ':'.
void addClusterHost(EvReturnData& reply, const std::string& netHostName) {
  const size_t colon = netHostName.find(':');
  if (colon == std::string::npos) {
    el::addIdText(reply, kClusterHost, 0, netHostName);
    return;
  }
  // "host1:3218" gives 3218 and "host1". Text after the colon that does not start with a number
  // gives 0, the same number as a name without a colon.
  el::addIdText(reply, kClusterHost, std::atoi(netHostName.c_str() + colon + 1), netHostName.substr(0, colon));
}

// The Centera clusters of a type 1 mount path.
void addClusters(EvReturnData& reply, int mountPathId, EvDebug& log) {
  MMS2GetCenteraClusterInfo clusters(nullptr);
  clusters.setIsolationType(4);
  clusters.setValues(mountPathId);
  // A cluster adds four elements starting with 8403, and no end mark follows, so their order is
  // what holds a cluster's values together.
  const int read = mm::request::eachRow(clusters, [&](const MMS2GetCenteraClusterInfo_t& c) {
    el::addText(reply, kClusterName, c.CenteraFriendlyName);
    addClusterHost(reply, c.NetHostName);
    el::addInt64(reply, kClusterFree, c.FreeSpace);
    el::addInt64(reply, kClusterCapacity, c.Capacity);
  });
  // kNoData is the normal end of the walk, so only other codes are logged. Clusters added before a
  // failure stay in the reply.
  if (read != mm::db::kNoData)
    log.error("Error retrieving Centera Cluster Info for the Mount Path %d, error = %s", mountPathId,
              clusters.getErrorStr(read));
}

// The device of a device-backed mount path with its controllers, the
// device state 8416 and the active controller 8430.
void addPropertiesDevice(EvReturnData& reply, int mountPathId, int type, unsigned long locale,
                         EvDebug& log) {
  MMS2GetDeviceInfo device(nullptr);
  device.setIsolationType(4);
  device.setValues(mountPathId, type);
  const int read = getOneRow(&device, false, -1, 0);
  // Without the device row the function stops here, so the controllers, the device state 8416 and
  // the active controller 8430 are left out as well.
  if (read != mm::db::kOk) {
    log.error("Error retrieving Shared Mount Path Device Info for the Mount Path %d, error = %s", mountPathId,
              device.getErrorStr(read));
    return;
  }
  // This refers to the row held by the device cursor and is used again after the controller walk,
  // so the controllers need a cursor of their own.
  const MMS2GetDeviceInfo_t& d = *device.getDataPtr();
  el::addIdText(reply, kDevice, d.o_DeviceId, d.o_DeviceAliasName);
  el::addInt(reply, kDeviceAttributes, d.o_DeviceAttributes);
  el::addInt(reply, kDeviceEnabled, d.o_IsDeviceEnabled);
  el::addInt64(reply, kDeviceCapacity, d.o_TotalCapacity);
  el::addInt64(reply, kDeviceFree, d.o_FreeSpaceCapacity);
  el::addInt(reply, kDeviceLun, d.o_LUN);
  el::addText(reply, kDeviceFileSystem, d.o_FSType);
  el::addText(reply, kDeviceUniqueId, d.o_UniqueId);

  MMS2GetDeviceControllerInfo controllers(nullptr);
  controllers.setIsolationType(4);
  controllers.setValues(mountPathId, type);
  bool usable = false;
  int activeId = 0;
  std::string activeName;
  const int controllersRead = mm::request::eachRow(controllers, [&](const MMS2GetDeviceControllerInfo_t& c) {
    el::addIdText(reply, kController, c.o_ClientId, c.o_ClientName);
    el::addInt(reply, kControllerEnabled, c.o_IsDeviceControllerEnabled);
    el::addIdText(reply, kControllerDevice, c.o_DeviceId, c.o_DeviceName);
    el::addText(reply, kControllerPath, c.o_Path);
    el::addInts(reply, kDrivePoolWriters, {c.o_drivePoolId, c.o_maxWriters});
    el::addInt(reply, kControllerAccessible, c.o_IsDeviceAccessible);
    // One controller must be both enabled and accessible. An enabled but unreachable controller
    // beside a reachable but disabled one leaves the device unusable.
    if (c.o_IsDeviceControllerEnabled > 0 && c.o_IsDeviceAccessible > 0) usable = true;
    // If several rows are marked active the last one read wins; if none is, 8430 carries 0 and an
    // empty name.
    if (c.o_IsDeviceControllerActive > 0) {
      activeId = c.o_ClientId;
      activeName = c.o_ClientName;
    }
  });
  // After a failed walk the device state and active controller are still sent, worked out from the
  // rows read so far.
  if (controllersRead != mm::db::kNoData)
    log.error("Error retrieving Shared Mount Path Device Controller Info for the Mount Path %d, error = %s",
              mountPathId, controllers.getErrorStr(controllersRead));
  // The enabled flag must be exactly 1 here. An enabled, unbroken device without any controller
  // row is reported offline, because usable stays false.
  if (d.o_IsDeviceEnabled == 1 && d.o_IsDeviceBroken == 0 && usable) {
    el::addIdText(reply, kDeviceState, 1, text(kMsgReady, locale));
  } else {
    el::addIdText(reply, kDeviceState, 0, text(kMsgOfflineLine, locale));
  }
  el::addIdText(reply, kActiveController, activeId, activeName);
}

// The 800-byte record of one deduplication engine on a mount path.
std::string ddbEngineRecord(const MMGetDDBEnginesOnMountPath_t& e) {
  // The offsets are fixed for the reader. Bytes 8 to 15 and 28 to 31 are not filled here, and the
  // three 256-byte texts follow one another from 32, 288 and 544 up to the end at 800.
  mm::request::FixedRecord record(800);
  record.putInt32(0, e.archCopyId);
  record.putInt32(4, e.archGroupId);
  record.putInt64(16, e.sealedTime);
  record.putInt32(24, e.sidbStoreId);
  record.putText(32, 256, e.archGroupCopyName);
  record.putText(288, 256, e.archGroupName);
  record.putText(544, 256, e.ddbName);
  return record.bytes();
}

// The 2,848-byte record of one device path.
std::string devicePathRecord(const MMS2GetDevicePathsForMountPath_t& p) {
  // The fields leave no gaps: the texts at 16, 272 and 1296 end at 2320, four integers reach 2336,
  // and two texts of 256 bytes end at 2848. Changing one width moves every field after it.
  mm::request::FixedRecord record(2848);
  record.putInt32(0, p.deviceControllerId);
  record.putInt32(4, p.deviceControllerActive);
  record.putInt32(8, p.deviceControllerEnabled);
  record.putInt32(12, p.MAClientId);
  record.putText(16, 256, p.MAClientName);
  // The access value decides which of the row's two paths is shown: the data server path when
  // isDataServer accepts it, otherwise the controller's own path.
  record.putText(272, 1024,
                 isDataServer(static_cast<unsigned int>(p.readWriteAccess)) ? p.dataServerPath : p.deviceControllerPath);
  std::string user = p.deviceControllerUser;
  // The proxy password has to be removed before the name is put into the record, or it would go
  // out with the reply. The removal works on a copy and leaves the row as read.
  RemoveProxyPasswordFromUserName(user);
  record.putText(1296, 1024, user);
  record.putInt32(2320, p.readWriteAccess);
  record.putInt32(2324, p.deviceAccessible);
  record.putInt32(2328, p.servicePack);
  record.putInt32(2332, p.credentialId);
  record.putText(2336, 256, p.credentialName);
  record.putText(2592, 256, p.MADisplayName);
  return record.bytes();
}

// The 76-byte cloud storage record of a mount path.
std::string cloudStorageRecord(const MMGetFerroluxStorage_t& f) {
  // Three integers take 12 bytes and the region name 64, which makes the 76.
  mm::request::FixedRecord record(76);
  record.putInt32(0, f.o_licenseType);
  record.putInt32(4, f.o_storageClass);
  record.putInt32(8, f.o_replication);
  record.putText(12, 64, f.o_regionDisplayName);
  return record.bytes();
}

}  // namespace

bool EvMediaMgr::onMsgGetMountPaths(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMountPaths", kListReply, {2, 4}, [&] {
    // Runs before the mount paths are listed, with the same reply id and the library id; its
    // result is not looked at.
    GetMMSummaryPage(info, kListReply, info->parameterWord(2), 0);
    // The words are not passed in numeric order: word 4 is the media agent and word 3 the library
    // type.
    return lookupMountPaths(info, info->parameterWord(1), info->parameterWord(2), info->parameterWord(4),
                            info->parameterWord(3));
  });
}

bool EvMediaMgr::onMsgGetMountPathProperties(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMountPathProperties", kPropertiesReply, {3},
                                   [&] {
                                     // Only word 3, the mount path id, has an effect. The lookup
                                     // takes the first two words but leaves those parameters
                                     // unnamed.
                                     return lookupMountPathProperties(info->parameterWord(1), info->parameterWord(2),
                                                                      info->parameterWord(3));
                                   });
}

bool EvMediaMgr::onMsgGetDevicePathsForMountpoint(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetDevicePathsForMountpoint", kDevicePathsReply,
                                   {2}, [&] {
                                     return lookupDevicePathsForMountPoint(info->parameterWord(1),
                                                                           info->parameterWord(2));
                                   });
}

bool EvMediaMgr::lookupMountPaths(MessageInfo* info, unsigned long passOn, unsigned long libraryId,
                                  unsigned long mediaAgentId, unsigned long libraryType) {
  // A library type other than 3 or 10 adds no mount path and still counts as answered, as does an
  // id that does not fit below.
  if (libraryType != 3 && libraryType != 10) return true;
  EvDebug log(kListTag);
  // The cursor takes int ids while the message carries unsigned long, so the value is checked
  // before it is narrowed. An id such as 3,000,000,000 is refused, not wrapped to another
  // library's id.
  const std::optional<int> library = mm::request::unsignedToId32(libraryId);
  const std::optional<int> mediaAgent = mm::request::unsignedToId32(mediaAgentId);
  if (!library || !mediaAgent) {
    log.error("Library id [%lu] or media agent id [%lu] does not fit an id", libraryId, mediaAgentId);
    return true;
  }
  const unsigned long locale = identity().locale;
  // Chooses between two row forms. Without properties a row carries space, status, jobs and media
  // agents; with them those are left out and the property block is added when the mount path is
  // closed.
  const bool properties = info->includeProperties;

  // Closes the mount path MOUNTPATHID: its property block, or its row end.
  auto close = [&](int mountPathId) {
    if (properties) {
      // The property lookup adds 2052 itself on every way out, so either branch ends the mount
      // path with exactly one row end.
      lookupMountPathProperties(passOn, 0, static_cast<unsigned long>(mountPathId));
    } else {
      el::addInt(*this, kRowEnd, 1);
    }
  };

  MMS2getMountPathListForLibAndMA list(nullptr);
  list.setIsolationType(4);
  list.setValues(*library, *mediaAgent);
  MMDebug debug;
  MMMountPathDB mountPaths(debug);
  // -1 means that no mount path is open yet. Rows with ids 7, 7 and 9 open 7, add a media agent to
  // it, then close 7 and open 9; the close after the walk ends 9.
  long long current = -1;
  const int read = mm::request::eachRow(list, [&](const MMS2getMountPathListForLibAndMA_t& r) {
    MMMountPath_t row;
    // A row that cannot be read is skipped before current changes, so the mount path opened
    // earlier stays open and the walk goes on.
    if (mountPaths.getInfo(r.o_mountPathId, row) != mm::db::kOk) {
      log.error("Error retrieving MountPath Info for MountPathId %d", r.o_mountPathId);
      return;
    }
    if (std::string(row.MountPathName) == kDiskFolder) return;
    // Only neighbouring rows are compared, so this relies on the procedure returning the rows of a
    // mount path together. If they were scattered, the same mount path would be opened twice.
    if (r.o_mountPathId == current) {
      if (!properties) {
        addMediaAgent(*this, r);
        el::addInt64(*this, kJob, r.o_jobId);
      }
      return;
    }
    // The previous mount path must be closed before the next 8085 is added, or its property block
    // would land among the next one's elements.
    if (current != -1) close(static_cast<int>(current));
    current = r.o_mountPathId;
    el::addIdText(*this, kMountPath, r.o_mountPathId, mountPathName(r, row, log));
    el::addInt(*this, kMountPathType, r.o_mountPathType);
    el::addInt(*this, kMediaId, r.o_mediaId);
    el::addInt(*this, kReserveBitMask, r.o_ReserveBitMask);
    // Both conditions are needed, and the mask must equal 2 as a whole: a mask of 3 gives 0 even
    // with a release time set.
    el::addInt(*this, kReleasePending, r.o_ReserveBitMask == 2 && r.o_ReleaseTime > 0 ? 1 : 0);
    el::addInt(*this, kLogicalRelease, r.o_LogicalRelease);
    el::addInt(*this, kDriveId, r.o_driveId);
    el::addInt(*this, kMaxDataToWrite, r.o_maxDataToWriteInMB);
    el::addInt(*this, kReserveSpace, r.o_reseveSpaceInMB);
    el::addInt(*this, kLogCaching, r.o_MPUsedForLogCaching);
    // This runs only for the first row of a mount path, so the controller access in 9147 is that
    // of the first media agent listed; later rows add none.
    if (hasDevice(r.o_mountPathType)) addListDevice(*this, r, log);
    // The property block sends free space, total space and the status itself, so adding them here
    // would duplicate them.
    if (properties) return;
    el::addInt64(*this, kFreeSpace, r.o_freeBytesMB);
    el::addInt64(*this, kTotalSpace, r.o_totalSpaceMB);
    addListStatus(*this, r, locale, log);
    el::addInt64(*this, kJob, r.o_jobId);
    addMediaAgent(*this, r);
  });
  // The walk closes a mount path only when the next one starts, so the last one is closed here,
  // also after a read that broke off. An empty list leaves current at -1 and adds nothing.
  if (current != -1) close(static_cast<int>(current));
  if (read != mm::db::kNoData)
    log.error("Error retrieving list of mount path for library %lu, error = %s", libraryId, list.getErrorStr(read));
  return true;
}

// The list calls this for each mount path it closes in properties form, so each return, including
// the failures, must first add the row end 2052.
bool EvMediaMgr::lookupMountPathProperties(unsigned long, unsigned long, unsigned long mountPathId) {
  EvDebug log(kPropertiesTag);
  const unsigned long locale = identity().locale;
  const std::optional<int> fitted = mm::request::unsignedToId32(mountPathId);
  if (!fitted) {
    log.error("Mount path id [%lu] does not fit an id", mountPathId);
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const int id = *fitted;
  MMS2GetMountPathInfo info(nullptr);
  info.setIsolationType(4);
  info.setValues(id);
  const int read = getOneRow(&info, false, -1, 0);
  if (read != mm::db::kOk) {
    log.error("Error retrieving property for mountpath %lu, error = %s", mountPathId, info.getErrorStr(read));
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const MMS2GetMountPathInfo_t& m = *info.getDataPtr();
  // The description may be null and is then sent as empty text.
  el::addTextPieces(*this, kDescription, m.o_description != nullptr ? m.o_description : "");
  el::addInt64(*this, kFreeSpace, m.o_freeBytesMB);
  // Whole-number division drops the remainder: 5,242,879 gives 4 and 5,242,880 gives 5. The freed
  // size in 16202 is sent undivided.
  el::addInt64(*this, kDataWritten, m.o_totalDataWritten / 1048576);
  el::addInt64(*this, kTotalSpace, m.o_totalSpaceMB);
  el::addInt(*this, kWriters, m.o_numWriters);
  el::addInt(*this, kMaxWriters, m.o_mountPathMaxWriters);
  el::addInt(*this, kMountPathType, m.o_MountPathType);
  el::addInt(*this, kMaxDataToWrite, m.o_maxDataToWrite);
  el::addInt(*this, kReserveSpace, m.o_magReserveSpaceMB);
  el::addInt(*this, kAttribute, m.o_attribute);
  el::addInt(*this, kChunkIncrement, m.o_ChunkFileIncrSizeMB);
  el::addInt64(*this, kFreedBytes, m.o_appSizeFreedBytes);

  // Type 1 is not among the device-backed types, so a mount path gets clusters or a device, never
  // both.
  if (m.o_MountPathType == 1) addClusters(*this, id, log);
  if (hasDevice(m.o_MountPathType)) addPropertiesDevice(*this, id, m.o_MountPathType, locale, log);

  // The same test as in the list. The details row is read only in the other branch, so a disabled
  // or offline mount path gets no credential element either.
  if (m.o_isEnabled < 1 || m.o_isOffline > 0) {
    addOfflineStatus(*this, m.o_isEnabled > 0, m.o_offlineReason, locale);
  } else {
    MMGetMountPathDetails details(nullptr);
    if (readDetails(details, id) != mm::db::kOk) {
      log.error("Error retrieving Mount Path Details for mountpath [%lu]", mountPathId);
    } else {
      const MMGetMountPathDetails_t& d = *details.getDataPtr();
      addReadiness(*this, d, locale);
      if (d.o_credentialId > 0) el::addIdText(*this, kCredential, d.o_credentialId, d.o_credentialName);
    }
  }

  MMDebug debug;
  MMMountPathDB mountPaths(debug);
  bool singleInstanced = false;
  // The flag is sent only when it could be read, so a missing 9398 means unknown and not "no".
  if (mountPaths.isMountPathSingleInstanced(id, singleInstanced) == mm::db::kOk)
    el::addInt(*this, kSingleInstanced, singleInstanced ? 1 : 0);

  MMGetDDBEnginesOnMountPath engines(nullptr);
  engines.setIsolationType(4);
  engines.setValues(id);
  const int enginesRead = mm::request::eachRow(engines, [&](const MMGetDDBEnginesOnMountPath_t& e) {
    const std::string record = ddbEngineRecord(e);
    // One element per engine. The size is passed along because the record is binary and can hold
    // zero bytes before its end.
    add(kDdbEngine, record.data(), record.size());
  });
  if (enginesRead != mm::db::kNoData)
    log.error("Error retrieving the deduplication engines of mount path %lu, error = %s", mountPathId,
              engines.getErrorStr(enginesRead));
  el::addInt(*this, kRowEnd, 1);
  return true;
}

// Adds the device paths first, then the storage pool type, the cloud storage record if there is
// one, and the row end. Any failure returns false before the row end is added, though elements
// added earlier are not taken back.
bool EvMediaMgr::lookupDevicePathsForMountPoint(unsigned long, unsigned long mountPathId) {
  EvDebug log(kDevicePathsTag);
  const std::optional<int> fitted = mm::request::unsignedToId32(mountPathId);
  if (!fitted) {
    log.error("Mount path id [%lu] does not fit an id", mountPathId);
    return false;
  }
  const int id = *fitted;
  MMS2GetDevicePathsForMountPath paths(nullptr);
  paths.setIsolationType(4);
  paths.setValues(id);
  const int read = mm::request::eachRow(paths, [&](const MMS2GetDevicePathsForMountPath_t& p) {
    const std::string record = devicePathRecord(p);
    add(kDevicePath, record.data(), record.size());
  });
  if (read != mm::db::kNoData) {
    log.error("Error retrieving device paths for the Mount Path Id %lu, error = %s", mountPathId,
              paths.getErrorStr(read));
    return false;
  }
  MMDebug debug;
  MMMountPathDB mountPaths(debug);
  MMMountPath_t row;
  // The request names only the mount path, so its table row is read to get the library id that the
  // pool type lookup needs.
  if (mountPaths.getInfo(id, row) != mm::db::kOk) {
    log.error("Error retrieving MountPath Info for MountPathId %lu", mountPathId);
    return false;
  }
  MMGetLibraryStoragePoolType poolType(nullptr);
  poolType.setValues(0, row.LibraryId);
  const int poolRead = getOneRow(&poolType, false, -1, 0);
  // Unlike the cloud storage read below, finding no row here is a failure too.
  if (poolRead != mm::db::kOk) {
    log.error("Error fetching the storage pool type for library [%d]. Error [%s]", row.LibraryId,
              poolType.getErrorStr(poolRead));
    return false;
  }
  el::addInt64(*this, kStoragePoolType, poolType.getDataPtr()->o_StoragePoolType);
  MMGetFerroluxStorage cloud(nullptr);
  // Only the mount path id is given as a key; the other values are 0.
  cloud.setValues(0, 0, 0, id, 0);
  const int cloudRead = getOneRow(&cloud, false, -1, 0);
  // No row is a normal outcome: 9861 is then left out and the lookup still succeeds. Other codes
  // make it fail.
  if (cloudRead == mm::db::kOk) {
    const std::string record = cloudStorageRecord(*cloud.getDataPtr());
    add(kCloudStorage, record.data(), record.size());
  } else if (cloudRead != mm::db::kNoData) {
    log.error("Error fetching Ferrolux storage info for mountpath [%lu]. ErrorCode [%d]", mountPathId, cloudRead);
    return false;
  }
  el::addInt(*this, kRowEnd, 1);
  return true;
}

// Returns false for a failed read and an id that does not fit as well as for a library without a
// shared mount path, so only true is a definite answer.
bool EvMediaMgr::checkForSharedMountPath(unsigned long libraryId) {
  EvDebug log("EvMediaMgr::checkForSharedMountPath");
  const std::optional<int> library = mm::request::unsignedToId32(libraryId);
  if (!library) {
    log.error("Library id [%lu] does not fit an id", libraryId);
    return false;
  }
  MMS2getMountPathListForLib list(nullptr);
  list.setIsolationType(4);
  list.setValues(*library);
  bool shared = false;
  const int read = mm::request::eachRow(list, [&](const MMS2getMountPathListForLib_t& r) {
    // Type 2 is what counts as shared. Returning false from the callback ends the walk, so with
    // types 0, 2 and 4 the third row is not visited.
    if (r.o_mountPathType == 2) shared = true;
    return !shared;
  });
  // kOk is accepted beside kNoData because the walk may be stopped before the rows run out.
  if (read != mm::db::kNoData && read != mm::db::kOk) {
    log.error("Error retrieving the mount paths of library %lu, error = %s", libraryId, list.getErrorStr(read));
    return false;
  }
  return shared;
}
