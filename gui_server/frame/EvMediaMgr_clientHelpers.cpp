// Facts about clients and media agents that several handler areas read:
// the force-overwrite switch, a client's system operating system, whether a
// client is a media agent, and a media agent's release and service pack.
#include <optional>
#include <string>

#include "Db/Tbl/SimInstalledPackages.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimSystemOS.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMMiscDB.h"

namespace {

const char kCentore[] = "Centore";
const char kForceOverwrite[] = "bForceOverwriteCatalogProps";
// The packages whose service pack is the media agent's.
const int kMediaAgentPackage = 51;
const int kMediaAgentPackageUnix = 1301;
// Returned by getMAVersionAndServicePack for either of its two reads, so only the log line tells
// which one failed.
const int kDatabaseFailure = 261;
// A bit mask, not a value to compare for equality: a types value of 6 (binary 110) contains it, 5
// (binary 101) does not.
const int kMediaAgentPlatform = 2;

}  // namespace

// True only when the value can be read and is exactly 1; a missing value, 0 or 2 all give false.
// The line logged at error level reports that the switch is on, not a failure.
bool EvMediaMgr::isForceOverwriteSet() {
  KVPlatformInfo info;
  unsigned long value = 0;
  if (!info.getNumber(kCentore, kForceOverwrite, &value) || value != 1) return false;
  EvDebug().Error("EvMediaMgr::isForceOverwriteSet", "Registry key [%s/%s], value [%d] is set", kCentore,
                  kForceOverwrite, static_cast<int>(value));
  return true;
}

// Works in two steps: the client's name gives a system OS id, and that row gives the OS and
// hardware ids. Both outputs are written only on success, so after false they still hold what the
// caller put there. A null name is looked up as an empty one.
bool EvMediaMgr::getClientPlatform(char* clientName, int& osId, int& hardwareId) {
  const char* name = clientName != nullptr ? clientName : "";
  KVClient client(name, false, 0);
  int systemOsId = 0;
  KVSimSystemOS system;
  // The order matters: the first call fills systemOsId, which the last one uses, and the focus is
  // set before the lookup. The || chain stops at the first failure.
  if (client.getOperatingSystemId(systemOsId, nullptr) != 0 || !system.setFocus(KVPI_Focus::getFocus()) ||
      !system.lookupSystemOS(static_cast<unsigned long>(systemOsId))) {
    EvDebug().Error("EvMediaMgr::getClientPlatform", "Failed to look up system OS for media agent %s", name);
    return false;
  }
  osId = system.getOSId();
  hardwareId = system.getHardwareId();
  return true;
}

// False means either "not a media agent" or "could not be determined"; only the log separates the
// two.
bool EvMediaMgr::isClientAMediaAgent(unsigned long word1, unsigned long clientId) {
  const std::optional<int> domion = mm::request::unsignedToId32(word1);
  const std::optional<int> id = mm::request::unsignedToId32(clientId);
  // Checked before KVClient is built, so an id that does not fit is refused rather than cut down
  // to some other client's id.
  if (!domion || !id) {
    EvDebug().Error("EvMediaMgr::isClientAMediaAgent", "Domion [%lu] or client id [%lu] does not fit an id", word1,
                    clientId);
    return false;
  }
  KVClient client(*domion, *id);
  int types = 0;
  if (client.getORdPlatformTypes(types, nullptr) != 0) {
    EvDebug().Error("EvMediaMgr::isClientAMediaAgent", "Error looking up client properties [%s]",
                    client.getErrorString());
    return false;
  }
  return (types & kMediaAgentPlatform) != 0;
}

// Returns 0 when both outputs are set. The release comes from the client row, the service pack
// from the installed package row.
int EvMediaMgr::getMAVersionAndServicePack(int clientId, int& release, int& servicePack) {
  MMDebug debug("getMAVersionAndServicePack");
  MMMiscDB misc(debug);
  APP_Client_t row;
  if (misc.getClientInfo(clientId, row) != 0) {
    debug.Error("getMAVersionAndServicePack", "Failed to client info for client id[%d]", clientId);
    return kDatabaseFailure;
  }
  // Set before the package read, so a failure there returns with release already changed and
  // servicePack untouched.
  release = row.releaseId;

  SimInstalledPackages packages(nullptr);
  packages.setWhere("ClientId = %d AND simPackageID IN (%d,%d)", clientId, kMediaAgentPackage, kMediaAgentPackageUnix);
  // A client with both packages: the lower package id, chosen alike every time.
  packages.setOrderBy("simPackageID");
  // Anything but kOk ends here, including no matching row: a client with neither package 51 nor
  // 1301 gets the failure code, not a service pack of 0.
  if (getOneRow(&packages, false, -1, 0) != mm::db::kOk) {
    debug.Error("getMAVersionAndServicePack",
                "Unable to obtain SimInstalledPackages info for ClientId [%d], simPackageId [%d or %d].", clientId,
                kMediaAgentPackage, kMediaAgentPackageUnix);
    return kDatabaseFailure;
  }
  servicePack = packages.getDataPtr()->HighestSP;
  return 0;
}
