// Lists around media agents: the children of a media agent (its libraries,
// reply 1043), the media agents that can take over the work of a drive pool
// or of a storage policy's drive pool (1106), the media agents of a library
// with the drive pools they serve there (1108, and the variant for
// libraries with shared mount paths), and the retired properties from the
// client.  Failures are logged; a reply keeps what was added before.
#include <optional>
#include <string>
#include <vector>

#include "Db/Cursor/archGroupInfo.h"
#include "Db/Proc/MMS2GetDrivePoolRecFormats.h"
#include "Db/Proc/MMS2GetDrivePools.h"
#include "Db/Proc/MMS2GetMediaAgentsForMagLib.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentInfo.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/CKVPatchesUpdateDBServer.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDrivePoolDB.h"

namespace el = mm::request::elements;
using namespace mm::mediaagentinfo;

namespace {

const char kCompatTag[] = "EvMediaMgr::lookupCompatMediaAgents";
const char kNonMagTag[] = "EvMediaMgr::lookupMediaAgentsForNonMagLib";
const char kMagTag[] = "EvMediaMgr::lookupMediaAgentsForMagLib";
const char kFromClientTag[] = "EvMediaMgr::lookupMediaAgentPropertiesFromClient";

// Elements of these lists.
constexpr unsigned long kLibraryMediaAgent = 8070;  // {id; name}
constexpr unsigned long kMasterPool = 8235;         // {id; name}
constexpr unsigned long kPoolsMediaAgent = 8408;    // 1: the pool's own media agent

// The format every pool of a storage policy must take besides its drive
// pool's formats.
constexpr int kPolicyFormat = 10001;
// Library types whose drive pools are candidates whatever their barcode
// reader.
constexpr int kLibraryTypeFour = 4;
constexpr int kLibraryTypeFive = 5;
// A shared mount path.
constexpr int kSharedMountPath = 2;
// "Failed to focus on the platform": the text logged when the installation
// cannot be focused.
constexpr unsigned long kMsgNoFocus = 0x42000026;

// Adds the media agents of LIBRARYID, each with its master pool and drive
// pool and a row end, to the reply open on MGR; the read's code (100 at the
// end of the rows).
int addLibraryMediaAgents(EvMediaMgr& mgr, int libraryId, std::string& error) {
  MMS2GetMediaAgentsForMagLib agents(nullptr);
  agents.setIsolationType(4);
  agents.setValues(libraryId);
  const int read = mm::request::eachRow(agents, [&](const MMS2GetMediaAgentsForMagLib_t& a) {
    el::addIdText(mgr, kLibraryMediaAgent, a.o_ClientId, a.o_ClientName);
    el::addIdText(mgr, kMasterPool, a.o_MasterPoolId, a.o_MasterPoolName);
    el::addIdText(mgr, kDrivePool, a.o_DrivePoolId, a.o_DrivePoolName);
    el::addInt(mgr, kRowEnd, 1);
  });
  if (read != mm::db::kNoData) error = agents.getErrorStr(read);
  return read;
}

// VALUE as a 32-bit id; nothing (one error line under TAG) when it does not
// fit.
std::optional<int> idOf(const char* tag, const char* what, unsigned long value) {
  std::optional<int> id = mm::request::unsignedToId32(value);
  if (!id) EvDebug(tag).error("The %s [%lu] does not fit an id", what, value);
  return id;
}

}  // namespace

bool EvMediaMgr::lookupMediaAgentChildren(MessageInfo* info, unsigned long word1, unsigned long mediaAgentId) {
  return lookupLibraries(info, word1, mediaAgentId, 0, 0, -1);
}

bool EvMediaMgr::lookupCompatMediaAgents(unsigned long drivePoolId, unsigned long storagePolicyId,
                                         unsigned long domainId) {
  EvDebug log(kCompatTag);
  const std::optional<int> poolId = idOf(kCompatTag, "drive pool", drivePoolId);
  const std::optional<int> policyId = idOf(kCompatTag, "storage policy", storagePolicyId);
  const std::optional<int> domain = idOf(kCompatTag, "domain", domainId);
  if (!poolId || !policyId || !domain) return false;
  const bool policyMode = *poolId == 0;

  // The recording formats every admitted pool must take, and the pool's own
  // media agent and barcode reader (those of its last format row).
  std::vector<int> formats;
  int poolsClient = 0;
  int barcodeReader = 0;
  auto readFormats = [&](int pool) {
    MMS2GetDrivePoolRecFormats recFormats(nullptr);
    recFormats.setIsolationType(4);
    recFormats.setValues(pool);
    const int read = mm::request::eachRow(recFormats, [&](const MMS2GetDrivePoolRecFormats_t& f) {
      formats.push_back(f.recFormatId);
      poolsClient = f.ClientId;
      barcodeReader = f.BarcodeReaderPresent;
    });
    if (read != mm::db::kNoData)
      log.error("Error retrieving the Recording Formats list for the drivePool [%lu], error = %s",
                static_cast<unsigned long>(pool), recFormats.getErrorStr(read));
    return read;
  };
  if (!policyMode) {
    if (readFormats(*poolId) != mm::db::kNoData) return false;
  } else {
    ArchGroupInfo policy(nullptr);
    policy.setIsolationType(4);
    policy.setValues(*policyId);
    const int code = getOneRow(&policy, false, -1, 0);
    if (code != mm::db::kOk) {
      log.error("Error retrieving the Storage Policy Properties for the Storage policy [%lu], error = %s",
                storagePolicyId, policy.getErrorStr(code));
      return false;
    }
    if (readFormats(policy.getDataPtr()->drivePoolId) == mm::db::kNoData) formats.push_back(kPolicyFormat);
  }

  MMDebug debug(kCompatTag);
  MMDrivePoolDB drivePools(debug);
  MMS2GetDrivePools pools(nullptr);
  pools.setIsolationType(4);
  pools.setValues(*domain);
  bool supported = false;  // the last answer: an empty format list admits nothing
  const int read = mm::request::eachRow(pools, [&](const MMS2GetDrivePools_t& p) {
    const bool candidate = policyMode || p.LibraryType == kLibraryTypeFour || p.LibraryType == kLibraryTypeFive ||
                           p.BarCodeReaderPresent == barcodeReader;
    if (!candidate) return;
    for (int format : formats) {
      // A failed read admits nothing rather than keep another pool's answer.
      if (drivePools.isFormatSupported(p.drivePoolId, format, supported) != 0) supported = false;
      if (!supported) break;
    }
    if (!supported) return;
    if (policyMode && !checkForSharedMountPath(static_cast<unsigned long>(p.libraryId))) return;
    el::addIdText(*this, kMediaAgent, p.hostClientId, p.hostName);
    el::addIdText(*this, kLibrary, p.libraryId, p.libraryAliasName);
    el::addIdText(*this, kDrivePool, p.drivePoolId, p.drivePoolName);
    el::addInt(*this, kPoolsMediaAgent, p.hostClientId == poolsClient ? 1 : 0);
  });
  if (read != mm::db::kNoData) {
    log.error("Error retrieving the Drive Pools list for the Domion [%lu], error = %s", domainId,
              pools.getErrorStr(read));
    return false;
  }
  return true;
}

bool EvMediaMgr::lookupMediaAgentsForNonMagLib(unsigned long libraryId, unsigned long) {
  const std::optional<int> library = idOf(kNonMagTag, "library", libraryId);
  if (!library) return true;
  std::string error;
  if (addLibraryMediaAgents(*this, *library, error) != mm::db::kNoData)
    EvDebug(kNonMagTag).error("Error retrieving The Media Agent Info for the Library %lu, error = %s", libraryId,
                              error.c_str());
  return true;
}

// The media agents of every shared mount path of the library (each mount
// path once); with none and LISTALL, the library's media agents once.
bool EvMediaMgr::lookupMediaAgentsForMagLib(unsigned long libraryId, unsigned long, bool listAll) {
  EvDebug log(kMagTag);
  const std::optional<int> library = idOf(kMagTag, "library", libraryId);
  if (!library) return true;
  MMS2getMountPathListForLib mountPaths(nullptr);
  mountPaths.setIsolationType(4);
  mountPaths.setValues(*library);
  bool sharedFound = false;
  int previous = 0;
  bool first = true;
  const int read = mm::request::eachRow(mountPaths, [&](const MMS2getMountPathListForLib_t& m) {
    if (!first && m.o_mountPathId == previous) return;
    first = false;
    previous = m.o_mountPathId;
    if (m.o_mountPathType != kSharedMountPath) return;
    sharedFound = true;
    std::string error;
    if (addLibraryMediaAgents(*this, *library, error) != mm::db::kNoData)
      log.error("Error retrieving Shared Mount Path Controller Info for the Mount Path %d, error = %s",
                m.o_mountPathId, error.c_str());
  });
  if (read != mm::db::kNoData) {
    log.error("Error retrieving list of mount path for library %lu, error = %s", libraryId,
              mountPaths.getErrorStr(read));
  } else if (!sharedFound && listAll) {
    std::string error;
    if (addLibraryMediaAgents(*this, *library, error) != mm::db::kNoData)
      log.error("Error retrieving The Library Controller Info for the Library %lu, error = %s", libraryId,
                error.c_str());
  }
  return true;
}

bool EvMediaMgr::lookupMediaAgentPropertiesFromClient(MessageInfo*, unsigned long, unsigned long clientId) {
  EvDebug log(kFromClientTag);
  KVPlatformInfo platform;
  if (!platform.setFocus(KVPI_Focus::getFocus())) {
    log.error("%s", mm::request::locText(kMsgNoFocus, 0).c_str());
    return false;
  }
  const std::optional<int> client = idOf(kFromClientTag, "client", clientId);
  if (!client) return false;
  std::string updates;
  CKVPatchesUpdateDBServer patches;
  if (const int code = patches.GetUpdateInfo(*client, updates, 0, false))
    log.error("Could not read the update information of client [%d], error [%d]", *client, code);
  el::addText(*this, kVersionPatches, updates);
  el::addIdText(*this, kResult, 1, "");
  el::addInt(*this, kRowEnd, 1);
  return true;
}
