// The file-system agent of a media agent's client: found by the client's
// operating system (AppGetFSAppTypeByClientId), made when the client has
// none (its type entered and its application id made in one transaction:
// inside a request, a savepoint of the request transaction), then
// deconfigured.  The deconfiguration is an outside call that commits the
// agent made; it only informs (platform/effects/CallRoles.h), so one that
// fails is logged and the agent stays: 1.  A client whose name or
// operating system cannot be read for it answers 0 before the call (the
// request's caller then undoes the agent).  A creation that fails answers
// 0 and leaves nothing.
#include <cstdint>
#include <string>

#include "Db/Proc/AppGetFSAppTypeByClientId.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentSettings.h"
#include "platform/clients/AppIdInfo.h"
#include "platform/clients/ApplicationId.h"
#include "platform/clients/DeconfigureAgent.h"
#include "platform/clients/KVApplicationType.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimDb.h"
#include "platform/clients/isFileSystemAppType.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"

namespace {

const char kCreateTag[] = "createFSAgentOnMA";
const char kInsertTag[] = "insertAppTypeIntoAPPWEXNameTable";

constexpr int kErrAgentExists = 0x230006f7;
constexpr int kErrTypeNotEntered = 0x23000672;
// The fetch result of a client whose operating system allows no file
// system agent.
constexpr int kNoFileSystemAgent = 4;

// The application id of a new file-system agent: its domain, client, type
// and instance, with the default backup set and sub-client.
AppIdInfo newAgentInfo(uint64_t clientId, uint64_t appType) {
  AppIdInfo info;
  info.Big4 = 2;
  info.Big5 = static_cast<long long>(clientId);
  info.Big6 = static_cast<long long>(appType);
  info.Big7 = 1;
  info.Text2 = "defaultBackupSet";
  info.Text3 = "default";
  return info;
}

}  // namespace

int insertAppTypeIntoAPPWEXNameTable(uint64_t clientId, uint64_t appType, void* tran) {
  EvDebug log(kInsertTag);
  log.debugLvl(10, "Called with params: Apptype:[%lu]", static_cast<unsigned long>(appType));
  DBtran* transaction = static_cast<DBtran*>(tran);
  KVSimDb inventory;
  KVApplicationType type(static_cast<int>(clientId), static_cast<int>(appType));
  if (const int found = type.lookup(transaction); found == 0) {
    log.error("Already Agent with apptype:[%lu] exists on Client.Error [%d] looking up data. Duplicate Entry in "
              "DataBase found.",
              static_cast<unsigned long>(appType), found);
    return kErrAgentExists;
  }
  bool existed = false;
  if (inventory.createRowInWEXNameTbl(static_cast<int>(appType), existed, transaction) != 0) {
    log.error("Failed to update wexName.");
    return kErrTypeNotEntered;
  }
  return 0;
}

int createFSAgentOnMA(uint64_t clientId, int deconfigureValue) {
  EvDebug log(kCreateTag);
  const unsigned long client = static_cast<unsigned long>(clientId);
  if (clientId > static_cast<uint64_t>(INT32_MAX)) {
    log.error("Client id [%lu] does not fit an id: no FS agent is created", client);
    return 0;
  }
  const int id = static_cast<int>(clientId);
  DBtran tran(false);
  unsigned long appType = 0;
  bool supported = false;
  {
    AppGetFSAppTypeByClientId types(nullptr);
    types.setValues(id, 0, 0, 0);
    const int fetched = getOneRow(&types, false, -1, 0);
    if (fetched == mm::db::kOk) {
      appType = static_cast<unsigned long>(types.getDataPtr()->o_appType);
      supported = true;
    } else if (fetched == kNoFileSystemAgent) {
      log.debug("FS agent is not supported for this MA [%lu].", client);
    } else {
      log.debug("FS Agent creation failed with DB Error for this MA [%lu].", client);
    }
  }
  if (!supported || !isFileSystemAppType(static_cast<int>(appType))) {
    log.debug("FS agent [%lu] is not supported for this MA [%lu].", appType, client);
    return 0;
  }
  if (KVApplicationType(id, static_cast<int>(appType)).lookup(nullptr) == 0) {
    log.debug("Already existed FS agent [%lu] on MA [%lu]", appType, client);
    return 1;
  }
  log.debug("FS Agent doesn't exist. Creating agent for appType [%lu] on MA [%lu]", appType, client);
  // The type and the application id: both or neither.
  bool created = false;
  if (tran.startTran() == 0) {
    if (insertAppTypeIntoAPPWEXNameTable(clientId, appType, &tran) == 0) {
      ApplicationId application(2, 0);
      application.setAppIdInfo(newAgentInfo(clientId, appType));
      created = application.createApplicationId(&tran) == 0;
    } else {
      log.debug("Unable to create row for FS appType [%lu] in App_WEXName table for this MA [%lu].", appType, client);
    }
  }
  if (!created) {
    log.debug("Unable to create FS agent [%lu] on MA [%lu].", appType, client);
    tran.rollbackTran();
    return 0;
  }
  log.debug("Successfully created to FS agent [%lu] on MA [%lu] ", appType, client);
  if (tran.commitTran(false) != 0) {
    log.debug("Unable to create FS agent [%lu] on MA [%lu].", appType, client);
    return 0;
  }

  KVClient owner(id);
  if (const int found = owner.lookup(nullptr); found != 0) {
    log.error("MA lookup failed for id:: [%lu]. Error Code [%d]", client, found);
    return 0;
  }
  int osId = 0;
  std::string name;
  if (owner.getOperatingSystemId(osId, nullptr) != 0 || owner.getName(name, nullptr) != 0) {
    log.error("The name or operating system of MA [%lu] could not be read: nothing is deconfigured", client);
    return 0;
  }
  // The deconfiguration only informs (platform/effects/CallRoles.h): the
  // agent made stays, and the client has it, whatever became of the call.
  int out = 0;
  std::string error;
  DeconfigureAgent(name, static_cast<int>(appType), out, osId, deconfigureValue, error, false);
  if (!error.empty()) {
    log.error("Unable to deconfigure the created FS agent [%lu] on MA [%lu] with error string [%s]", appType, client,
              error.c_str());
  } else {
    log.debug("Successfully deconfigured the created FS agent [%lu] on MA [%lu] ", appType, client);
  }
  return 1;
}
