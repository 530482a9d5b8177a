// The device information of a mount path (XML request 0x0d1dd520), what an
// editor of a disk or cloud mount path needs in one document: the mount
// path's name, type and flags, its library as the library space procedure
// describes it, the device's vendor, the mount path's credential, one
// record per device path with its media agent, path, user name, credential
// and writer limit, and the cloud storage settings of a device of the cloud
// storage service.  Any failure answers the generic response instead
// (KVGui::GenericResp, error -1), never a part of the document.
#include <optional>
#include <string>

#include "Db/Proc/MMGetFerroluxStorage.h"
#include "Db/Proc/MMGetLibSpaceInfoXML.h"
#include "Db/Proc/MMS2GetDevicePathsForMountPath.h"
#include "Db/SprocWrapper.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/utilities/utilitiesDevicePath.h"
#include "platform/db/DbResult.h"
#include "platform/log/ErrorTrans.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDeviceDB.h"
#include "platform/mmdb/MMDrivePoolDB.h"
#include "platform/mmdb/MMMountPathDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/text/FXString.h"

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetDeviceInfoForMPXML";

// The failure answer's class: KVGui::GenericResp.
constexpr unsigned long long kFailureTypeCode = KVGui::GenericResp::kTypeCode;

constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
constexpr unsigned long kMsgRequestUnreadable = 0x23000452;
constexpr unsigned long kMsgDeviceInfoNotLoaded = 0x230001E3;

// The vendor id of the cloud storage service's devices.
constexpr int kCloudVendor = 400;
// The device values that make a stored user name a template of the
// credential's name and id.
constexpr int kTemplateLow = 2;
constexpr int kTemplateHigh = 1000;

constexpr char kNamePlaceholder[] = "__KVCRED__";
constexpr char kIdPlaceholder[] = "__KVCREDID__";

// Replaces the first PLACEHOLDER in TEXT, when there is one, by VALUE.
void replaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

// The user name a device path shows: the stored name less its proxy
// password; for a path with a credential, the credential's name filled into
// the stored template (device value TEMPLATE within 2 to 1,000), else the
// credential's name alone.
std::string devicePathUser(const MMS2GetDevicePathsForMountPath_t& p, int deviceTemplate) {
  std::string user = p.deviceControllerUser;
  RemoveProxyPasswordFromUserName(user);
  if (p.credentialId == 0) return user;
  if (deviceTemplate < kTemplateLow || deviceTemplate > kTemplateHigh) return p.credentialName;
  replaceFirst(user, kNamePlaceholder, p.credentialName);
  replaceFirst(user, kIdPlaceholder, std::to_string(p.credentialId));
  return user;
}

}  // namespace

long EvMediaMgr::onMsgGetDeviceInfoForMPXML(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const unsigned long locale = responder.identity().locale;
  auto fail = [&](const std::string& why) -> long {
    responder.answerXmlError(text, kFailureTypeCode, -1, MyLocalText(why));
    return 0;
  };

  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return from VLMessageBase::Initialize.", code);
    return fail(responder.text(kMsgFrameworkNotStarted));
  }
  EVGui::GetDeviceInfoForMPWCReq request;
  if (request.unserialize(text) != 0) return fail(responder.text(kMsgRequestUnreadable));
  const std::optional<int> mountPathId = mm::request::toId32(request.getInt(2));
  if (!mountPathId) {
    log.error("Mount path id [%lld] does not fit an id", static_cast<long long>(request.getInt(2)));
    return fail(responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(request.getInt(2))));
  }

  MMDebug debug;
  MMMountPathDB mountPaths(debug);
  MMMountPath_t mountPath;
  if (mountPaths.getInfo(*mountPathId, mountPath) != mm::db::kOk) {
    log.error("Failed to get mountPathInfo for mountPath id [%d]", *mountPathId);
    return fail(EvMediaMgr::MyLocalText(mm::request::codeErrorText(mountPaths, locale)));
  }

  // The library space document takes the request text's place before it is
  // read back; from here on a failure still answers the generic response.
  SprocWrapper<MMGetLibSpaceInfoXML, MMGetLibSpaceInfoXML_t> space(kTag, nullptr);
  space.getCursor()->setValues(mountPath.LibraryId, mountPath.MountPathId);
  space.getXMLFromCursor(text, nullptr, false, true);
  EVGui::GetLibrarySpaceInfoResp librarySpace;
  if (librarySpace.unserialize(text) != 0) return fail(responder.text(kMsgRequestUnreadable));

  MMDeviceDB devices(debug);
  MMDevice_t device;
  if (devices.getInfoByMountPath(*mountPathId, device) != mm::db::kOk) {
    log.error("Failed to get device info for mountPath id [%d]", *mountPathId);
    return fail(EvMediaMgr::MyLocalText(mm::request::codeErrorText(devices, locale)));
  }

  EVGui::MountPathInfoWC info;
  APP_Credentials_t credential;
  if (mountPaths.getCredentialInfo(*mountPathId, credential) == mm::db::kOk) {
    log.debugLvl(3, "CredentialID:%d , CredentialName: %s ...", credential.credentialId, credential.credentialName);
    KvEntities::CredentialEntity entity;
    entity.setInt(0, credential.credentialId);
    entity.setText(1, credential.credentialName);
    info.setObjectAccessor(29, 17, entity);
  }
  if (const VLMessageBase* library = librarySpace.findObject(3)) info.setObjectAccessor(20, 8, *library);
  info.setInt(1, *mountPathId);
  info.setint64(26, 14, mountPath.MaxConcurrentWriters == 0 ? 1 : 0);
  info.setint64(27, 15, (mountPath.Attribute & 0x2000) != 0 ? 1 : 0);
  info.setint64(25, 13, mountPath.IsEnabled == 1 ? 1 : 0);
  info.setint64(22, 10, device.VendorId);
  info.setint64(30, 18, mountPath.MountPathTypeId);
  info.setText(2, mountPath.MountPathName);

  MMS2GetDevicePathsForMountPath paths(nullptr);
  paths.setIsolationType(4);
  paths.setValues(*mountPathId);
  MMDrivePoolDB drivePools(debug);
  MessageList* pathList = info.getlistobject(21, 9);
  bool poolMissing = false;
  const int read = mm::request::eachRow(paths, [&](const MMS2GetDevicePathsForMountPath_t& p) {
    EVGui::MMDevicePathInfo path;
    path.setInt(2, p.deviceControllerId);
    path.setInt(1, p.deviceId);
    EVGui::IdName mediaAgent;
    mediaAgent.setInt(1, p.MAClientId);
    mediaAgent.setText(2, p.MAClientName);
    path.setObject(3, mediaAgent);
    KvEntities::MediaAgentEntity mediaAgentEntity;
    mediaAgentEntity.setInt(0, p.MAClientId);
    mediaAgentEntity.setText(1, p.MAClientName);
    mediaAgentEntity.setstring(15, 6, p.MADisplayName);
    path.setObjectAccessor(23, 17, mediaAgentEntity);
    path.setint64(16, 10, p.deviceControllerEnabled);
    path.setstring(8, 5, devicePathUser(p, device.Int5));
    KvEntities::CredentialEntity credentialEntity;
    credentialEntity.setInt(0, p.credentialId);
    credentialEntity.setText(1, p.credentialName);
    path.setObjectAccessor(21, 15, credentialEntity);
    path.setint64(13, 7, p.readWriteAccess);
    path.setText(4, isDataServer(static_cast<unsigned int>(p.readWriteAccess)) ? p.dataServerPath
                                                                                : p.deviceControllerPath);
    MMDrivePool_t pool;
    if (drivePools.getInfoByDeviceControllerID(p.deviceControllerId, p.MAClientId, pool) != mm::db::kOk) {
      char why[2048];
      drivePools.getErrorStringForCode(drivePools.getErrorCode(), why, sizeof why, 0);
      log.error("Error fetching drive pool information for a device controller id [%d] and client id [%d]. Error [%s]",
                p.deviceControllerId, p.MAClientId, why);
      poolMissing = true;
      return false;
    }
    path.setint64(20, 14, pool.MaxDrivesToSwitch);
    path.setint64(22, 16, p.deviceAccessible > 0 ? 1 : 0);
    pathList->append(path);
    return true;
  });
  if (poolMissing) return fail(responder.text(kMsgDeviceInfoNotLoaded));
  if (read != mm::db::kNoData) {
    log.error("Error fetching device list for mount path [%d]. Error [%s]", *mountPathId, paths.getErrorStr(read));
    return fail(responder.text(kMsgDeviceInfoNotLoaded));
  }

  if (device.VendorId == kCloudVendor) {
    MMGetFerroluxStorage cloud(nullptr);
    cloud.setValues(device.DeviceId, 0, 0, 0, 0);
    const int cloudRead = getOneRow(&cloud, false, -1, 0);
    if (cloudRead == mm::db::kOk) {
      const MMGetFerroluxStorage_t& f = *cloud.getDataPtr();
      App::FerroluxStorageInfo settings;
      settings.setInt(1, f.o_licenseType);
      KvEntities::RegionEntity region;
      region.setText(1, FXString::ToString(f.o_regionName));
      region.setstring(15, 6, FXString::ToString(f.o_regionDisplayName));
      settings.list(2)->append(region);
      settings.numbers(3)->push_back(f.o_storageClass);
      settings.numbers(4)->push_back(f.o_replication);
      info.setObjectAccessor(28, 16, settings);
    } else if (cloudRead != mm::db::kNoData) {
      log.error("Error fetching Ferrolux storage info for deviceId [%d]. ErrorCode [%d]", device.DeviceId, cloudRead);
      return fail(responder.text(kMsgDeviceInfoNotLoaded));
    }
  }

  EVGui::GetDeviceInfoForMPWCResp response;
  response.setObject(1, info);
  responder.answerSerialized(response, text, false, "Failed to serialize the device information response: error [%d]");
  return 0;
}
