// The global storage pools in XML (0x0d1d6114): the pools of global storage
// policies that the user may see, all or the one the request names, each
// with its type flags, retention (as a text and as rules), the number of
// copies that depend on it, its library type and, unless the request or the
// pool rules it out, its library and device paths.  Also the device path
// reader that the details of a global storage pool share.  The answer is
// built whole and serialized once, so any failure sends the generic response
// alone.  Nothing here writes a row.
#include <cstdint>
#include <optional>
#include <string>

#include "Db/Proc/MMGetGSPStoragePools.h"
#include "Db/Proc/MMGetOneDeviceInfoForStoragePool.h"
#include "Db/Tbl/MMDrivePool.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_GlobalStoragePools.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "gui_server/utilities/utilitiesDevicePath.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDrivePoolDB.h"
#include "platform/msg/MessageClasses.h"

MM_XML_DISPATCH_AREA(GlobalStoragePools) {
  MM_XML_HANDLER(table, 0x0d1d6114, onMsgGetGSPStoragePools, Reads);
  MM_XML_HANDLER(table, 0x0d87f245, onMsgGetGSPStoragePoolDetails, Reads);
}

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetGSPStoragePools";
const char kDeviceTag[] = "SetLibraryDeviceInfo";

constexpr unsigned long kMsgDatabaseRead = 0x230001E3;
constexpr unsigned long kMsgRetentionOfCopies = 0x230006AE;
constexpr unsigned long kMsgInfiniteRetention = 0x200001D4;
constexpr unsigned long kMsgRetentionDaysCycles = 0x200001D5;

// Type bits of a pool: retention kept by the dependent copies (either
// bit), and retention kept by the pool itself, which also leaves out the
// pool's devices.
constexpr int64_t kRetentionOfCopies = 0x100 | 0x800000;
constexpr int64_t kOwnRetention = 0x4000;

// The size of the buffer a data-access error text is read into.
constexpr int kErrorTextSize = 2048;

std::string retentionText(const MMGetGSPStoragePools_t& r, unsigned long locale) {
  if ((r.o_StoragePoolType & kRetentionOfCopies) != 0) return mm::request::locText(kMsgRetentionOfCopies, locale);
  if (r.o_RetentionDays == -1) return mm::request::locText(kMsgInfiniteRetention, locale);
  return mm::request::locText(kMsgRetentionDaysCycles, locale, r.o_RetentionDays, r.o_RetentionCycles);
}

}  // namespace

bool SetLibraryDeviceInfo(EVGui::MMLibraryAndDevicePathInfo& record, uint64_t poolId, uint64_t userId,
                          uint64_t /*locale*/) {
  EvDebug log(kDeviceTag);
  MMDebug debug;
  MMDrivePoolDB drivePools(debug);
  // One row serves every controller; each read replaces (and frees) what
  // the previous one left in it.
  MMDrivePool_t drivePool;
  MMGetOneDeviceInfoForStoragePool devices(nullptr);
  devices.setIsolationType(4);
  devices.setValues(static_cast<int>(userId), static_cast<int>(poolId), 0);
  int libraryId = 0;
  int mountPathId = 0;
  std::string libraryName;
  std::string mountPathName;
  MessageList* paths = record.list(3);
  bool drivePoolRead = true;
  const int end = mm::request::eachRow(devices, [&](const MMGetOneDeviceInfoForStoragePool_t& d) {
    EVGui::MMDevicePathInfo path;
    path.setInt(2, d.deviceControllerId);
    path.setInt(1, d.deviceId);
    EVGui::IdName mediaAgent;
    mediaAgent.setInt(1, d.MAClientId);
    mediaAgent.setText(2, d.MAClientName);
    path.setObject(3, mediaAgent);
    KvEntities::MediaAgentEntity agent;
    agent.setInt(0, d.MAClientId);
    agent.setText(1, d.MAClientName);
    agent.setText(6, d.MADisplayName);
    path.setObject(17, agent);
    path.setInt(10, d.deviceControllerEnabled);
    std::string user = d.deviceControllerUser;
    RemoveProxyPasswordFromUserName(user);
    path.setText(5, user);
    path.setInt(7, d.readWriteAccess);
    path.setText(4, isDataServer(static_cast<unsigned int>(d.readWriteAccess)) ? d.dataServerPath
                                                                              : d.deviceControllerPath);
    if (drivePools.getInfoByDeviceControllerID(d.deviceControllerId, d.MAClientId, drivePool, nullptr) !=
        mm::db::kOk) {
      char text[kErrorTextSize] = "";
      drivePools.getErrorStringForCode(drivePools.getErrorCode(), text, kErrorTextSize, 0);
      log.error("Error fetching drive pool information for a device controller id [%d] and client id [%d]. Error [%s]",
                d.deviceControllerId, d.MAClientId, text);
      drivePoolRead = false;
      return false;
    }
    path.setInt(14, drivePool.MaxDrivesToSwitch);
    paths->append(path);
    libraryId = d.libraryId;
    libraryName = d.libraryAliasName;
    mountPathId = d.mountPathId;
    mountPathName = d.mountPathName;
    return true;
  });
  if (!drivePoolRead) return false;
  if (end != mm::db::kNoData) {
    log.error("Error fetching device list for storage pool [%lu]. Error [%s]", static_cast<unsigned long>(poolId),
              devices.getErrorStr(end));
    return false;
  }
  KvEntities::LibraryEntity library;
  library.setInt(0, libraryId);
  library.setText(1, libraryName);
  record.setObject(1, library);
  KvEntities::MountPathEntity mountPath;
  mountPath.setInt(0, mountPathId);
  mountPath.setText(1, mountPathName);
  record.setObject(2, mountPath);
  return true;
}

namespace mm::globalpools {

std::optional<int> requestedPoolId(const VLMessageBase* entity, EvDebug& log, mm::request::XmlViewFrame& frame) {
  const int64_t requested = entity != nullptr ? entity->getInt(0) : 0;
  const std::optional<int> poolId = mm::request::toId32(requested);
  if (!poolId) {
    log.error("Storage pool id [%lld] of the request does not fit an id", static_cast<long long>(requested));
    frame.fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
  }
  return poolId;
}

}  // namespace mm::globalpools

long EvMediaMgr::onMsgGetGSPStoragePools(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EVGui::GetGSPStoragePoolsReq request;
  EVGui::GetGSPStoragePoolsResp reply;
  mm::request::XmlViewFrame frame(*this, responder);

  if (frame.open(request, text, "Error [%d] return from EVGui::GetGSPStoragePoolsReq::unserialize.")) {
    if (const std::optional<int> poolId = mm::globalpools::requestedPoolId(request.findObject(3), log, frame)) {
      const bool withDevices = !(request.isSet(2) && request.getInt(2) == 1);
      MMGetGSPStoragePools pools(nullptr);
      pools.setIsolationType(4);
      pools.setValues(who.user, *poolId);
      MessageList* records = reply.list(1);
      bool devicesRead = true;
      const int end = mm::request::eachRow(pools, [&](const MMGetGSPStoragePools_t& r) {
        EVGui::GSPStoragePool record;
        KvEntities::StoragePoolEntity pool;
        pool.setInt(0, r.o_StoragePoolId);
        pool.setText(1, r.o_StoragePoolName);
        record.setObject(1, pool);
        record.setInt(13, r.o_libraryTypeId);
        record.setInt(2, r.o_StoragePoolType);
        record.setText(3, retentionText(r, who.locale));
        const bool ownRetention = (r.o_StoragePoolType & kOwnRetention) != 0;
        App::RetentionRules rules;
        if (ownRetention) {
          rules.setInt(2, r.o_RetentionDays);
          rules.setInt(3, r.o_RetentionCycles);
        }
        record.setObject(12, rules);
        record.setInt(4, r.o_NumberOfDependentCopies);
        if (withDevices && !ownRetention) {
          EVGui::MMLibraryAndDevicePathInfo devices;
          if (!SetLibraryDeviceInfo(devices, static_cast<uint64_t>(r.o_StoragePoolId),
                                    static_cast<uint64_t>(who.user), who.locale)) {
            frame.fail(kMsgDatabaseRead);
            devicesRead = false;
            return false;
          }
          record.setObject(5, devices);
        }
        records->append(record);
        return true;
      });
      if (devicesRead && end != mm::db::kOk && end != mm::db::kNoData) {
        log.error("Error fetching (Global Policy) Storage Pool list for . Error [%s]", pools.getErrorStr(end));
        frame.fail(kMsgDatabaseRead);
      }
    }
  }

  frame.answer(reply, text, "Error [%d] return from EVGui::GetGSPStoragePoolsResp::serialize.");
  return 0;
}
