// Power management of media agents that run as cloud virtual machines: the
// state of one media agent (shared with the media agents request), the read
// request that answers it with the cloud controllers the user may choose,
// and the power operation, run at once through the cloud power control.
//
// The power operation changes the machine, not a row: it is asked of the
// control through platform/effects (recorded, answered from configuration)
// with no transaction open, only for a user who may manage the media agent
// (asked first, before any call or audit record), and every attempt, failed
// or done, leaves one audit record: a done one's is kept with the request
// (its write failing fails the request), a failed one's is written at once,
// for it tells of the request's own failure.
#include <optional>
#include <string>

#include "Db/Proc/MMGetCloudControllerListForCloudMA.h"
#include "Db/Proc/MMIsPowerManagementAllowed.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_ClientGroup.h"
#include "Db/Tbl/MMPowerMgmtHost.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestOperations.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/mm/KVMMCloudVMInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::mediaagentviews;

namespace {

// These three tags name the logger or responder of each method; the state and operation tags also
// name its MMDebug.
const char kStateTag[] = "EvMediaMgr::GetCloudVMPowerManagementInfoForMA";
const char kReadTag[] = "EvMediaMgr::onMsgGetCloudVMManagementInfoReq";
const char kOperationTag[] = "EvMediaMgr::onMsgCloudVMPowerManagementOperationReq";
const char kFile[] = "EvMediaMgr_MediaAgentViews_cloudPower.cpp";
const char kUnserializable[] = "Failed to serialize the response object into XML.";

// The entity type of the rights checks and procedures: a media agent.
constexpr int kMediaAgentType = 11;
// The managed bit of MMPowerMgmtHost.Flags.
constexpr int kManagedFlag = 0x400;
// The error code of a state that could not be read.
constexpr long long kStateNotRead = 261;

// The power control's statuses of an operation done, and its error of a
// refused one.
constexpr int kStatusDone = 346;
constexpr int kStatusDoneToo = 350;
// Compared with the code from GetLastError, not with the status: it selects the control's own
// reason as the answer instead of the operation's general failure text.
constexpr int kErrorRefusedByControl = 66501;

constexpr int kAuditPowerOperation = 0x5400022c;
constexpr int kParamClientName = 0x550000c3;
constexpr unsigned long kMsgNoManageRight = 0x23000c4f;  // the user's name
constexpr unsigned long kMsgRefusedByControl = 0x23000c7d;  // the control's text
constexpr unsigned long kMsgUnknownOperation = 0x2300073f;  // the operation asked

// What the two request operations (CODE) ask of the control, and the texts
// and audit parameters of their outcomes.
struct PowerOperation {
  // The number a request carries in field 2 and the key of the lookup; it is not what the control
  // is given.
  unsigned int code;
  int platformCode;
  int secondCode;
  // Used for each failure other than the control's refusal, which has a text and a parameter
  // common to both operations.
  unsigned long failedText;
  int failedParam;
  unsigned long doneText;
  int doneParam;
};
// Request code 0 asks the control for operation 2 with second code 4, and request code 1 for
// operation 1 with second code 2. Passing the request's code straight through would therefore ask
// for something else.
constexpr PowerOperation kOperations[] = {
    {0, 2, 4, 0x23000c4d, 0x550005ec, 0x23000c50, 0x550005ed},
    {1, 1, 2, 0x23000c4e, 0x550005ee, 0x23000c51, 0x550005ef},
};
// A row added out of code order stops the build.
static_assert(mm::request::operationsInCodeOrder(kOperations), "power operations in code order");
// The audit parameter of an operation the control refused, whichever it was.
constexpr int kParamRefusedByControl = 0x550005ec;

// A null message gives an empty name. No copy is made, so the result must not outlive INFO.
const char* userName(const MessageInfo* info) { return info != nullptr ? info->userName : ""; }

}  // namespace

// Fills INFO from several reads and returns false as soon as one it depends on fails; INFO is then
// incomplete and not fit to send. A host to which power management does not apply is a success
// with field 3 at 0 and nothing else set. MANAGED is written only when the host has a row, so the
// caller must initialise it.
bool EvMediaMgr::GetCloudVMPowerManagementInfoForMA(int clientId, App::CloudVMPowerManagementInfo& info,
                                                    bool& managed) {
  EvDebug log(kStateTag);
  MMDebug debug(kStateTag);
  MMMiscDB misc(debug);
  if (misc.isPowerManagementFeatureEnabled() == 0 || !misc.isHostApplicableForPowerManagement(clientId)) {
    info.setInt(3, 0);
    return true;
  }
  info.setInt(3, 1);

  // These defaults stand when the host has no row in MMPowerMgmtHost: it is then described as not
  // enabled, without controller or group, and the method goes on.
  int enabled = 0;
  int controller = 0;
  int powerStatus = 0;
  int failedOperation = 0;
  int groupId = 0;
  std::string failureReason;
  MMPowerMgmtHost host(nullptr);
  host.setWhere("HostId = %d", clientId);
  const int read = getOneRow(&host, false, -1, 0);
  if (read == mm::db::kOk) {
    const MMPowerMgmtHost_t& row = *host.getDataPtr();
    enabled = row.isEnabled;
    controller = row.ControllerNode;
    powerStatus = row.PowerStatus;
    failedOperation = row.FailedPowerOperation;
    groupId = row.ClientGroupId;
    // A std::string must not be assigned a null pointer, so a null column leaves the reason empty.
    if (row.FailureReason != nullptr) failureReason = row.FailureReason;
    // Tests the single bit whatever the others hold: flags of 0x401 give true, flags of 0x3ff give
    // false.
    managed = (row.Flags & kManagedFlag) != 0;
  } else if (read != mm::db::kNoData) {
    log.error(":%s:%d: DB query failed on MMPowerMgmtHost table, where = {HostId = %d}, retcode = %d, Reason - %s.",
              kFile, __LINE__, clientId, read, host.getErrorStr(read));
    return false;
  }

  KvEntities::ClientEntity controllerEntity;
  // The id is set before the name is looked up, so a controller without a client row is still
  // reported by its id, with an empty name. An id of 0 or less skips the lookup.
  controllerEntity.setInt(0, controller);
  std::string controllerName;
  if (controller > 0) {
    APP_Client client(nullptr);
    client.setWhere("id = %d", controller);
    const int found = getOneRow(&client, false, -1, 0);
    if (found == mm::db::kOk) {
      controllerName = client.getDataPtr()->name;
    } else if (found != mm::db::kNoData) {
      log.error(":%s:%d: DB query failed on App_Client table, where = {id = %d}, retcode = %d, Reason - %s.", kFile,
                __LINE__, controller, found, client.getErrorStr(found));
      return false;
    }
  }
  controllerEntity.setText(1, controllerName);

  KvEntities::ClientGroupEntity group;
  // Ids start at 1 here: anything lower means no group, reported as id -1 without a name.
  if (groupId < 1) {
    group.setInt(0, -1);
  } else {
    APP_ClientGroup groups(nullptr);
    groups.setWhere("id = %d", groupId);
    const int found = getOneRow(&groups, false, -1, 0);
    // Stricter than the controller lookup above: a group id that is set but has no row fails the
    // whole state, because kNoData counts as an error too.
    if (found != mm::db::kOk) {
      log.error(":%s:%d: DB query failed on App_ClientGroup table, where = {id = %d}, retcode = %d, Reason - %s.",
                kFile, __LINE__, groupId, found, groups.getErrorStr(found));
      return false;
    }
    group.setInt(0, groupId);
    group.setText(2, groups.getDataPtr()->name);
  }

  // Set only once the reads above have succeeded, so a failure among them leaves just field 3 in
  // INFO.
  info.setObject(8, group);
  info.setObject(4, controllerEntity);
  info.setInt(5, powerStatus);
  // Only the value 1 counts as enabled; a column holding 2 would be reported as 0.
  info.setInt(1, enabled == 1 ? 1 : 0);
  info.setInt(6, failedOperation);
  info.setText(7, failureReason);

  MMIsPowerManagementAllowed allowed(nullptr);
  allowed.setValues(clientId, kMediaAgentType, 0);
  // No row is a failure here, not a "no": the answer comes from the row's o_retCode, and without a
  // row there is nothing to report.
  if (const int asked = getOneRow(&allowed, false, -1, 0); asked != mm::db::kOk) {
    log.error("Error: Failed to get allowPowerManagement details for host[%d].Error[%s]", clientId,
              allowed.getErrorStr(asked));
    return false;
  }
  // Being disallowed is an ordinary result: field 2 becomes 0 and the method still returns true.
  const bool powerManagementAllowed = allowed.getDataPtr()->o_retCode == 1;
  info.setInt(2, powerManagementAllowed ? 1 : 0);
  if (!powerManagementAllowed)
    log.debug("Power Management not allowed on this Media Agent as it is a part of Virtual client proxies which is "
              "already used for Power management");
  return true;
}

// TEXT holds the request on entry and the reply on return. A bad id or an unreadable state is
// answered with a GenericResp, and the result tells only whether there is text to send, not
// whether the request succeeded.
bool EvMediaMgr::onMsgGetCloudVMManagementInfoReq(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kReadTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::GetCloudVMManagementInfoReq request;
  if (request.unserialize(text) != 0) return responder.failLogged("Failed to unserialize the XML[%s].", text.c_str());

  const int64_t requested = request.getInt(1);
  // Read as 64 bits and checked before narrowing: a plain cast would typically turn 4294967297
  // into 1 and answer for another host.
  const std::optional<int> hostId = mm::request::toId32(requested);
  if (!hostId) {
    responder.log().error("Host id [%lld] of the request does not fit an id", static_cast<long long>(requested));
    EVGui::GenericResp refused;
    refused.setInt(1, -1);
    refused.setText(2, MyLocalText(responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested))));
    responder.answerSerialized(refused, text, true, kUnserializable);
    return !text.empty();
  }

  App::CloudVMPowerManagementInfo state;
  // Must start as false, since the state call leaves it alone for a host without a row or outside
  // power management.
  bool managed = false;
  if (!GetCloudVMPowerManagementInfoForMA(*hostId, state, managed)) {
    EVGui::GenericResp failure;
    failure.setInt(1, kStateNotRead);
    failure.setText(2, MyLocalText(responder.text(kMsgInformationNotRead)));
    responder.answerSerialized(failure, text, true, kUnserializable);
    return !text.empty();
  }
  EVGui::GetCloudVMManagementInfoResp reply;
  reply.setObject(1, state);
  reply.setInt(5, managed ? 1 : 0);
  MMGetCloudControllerListForCloudMA controllers(nullptr);
  // The asking user's id is passed along, so the list depends on who asks.
  controllers.setValues(*hostId, kMediaAgentType, who.user);
  MessageList* list = reply.list(6);
  mm::request::eachRow(controllers, [&](const MMGetCloudControllerListForCloudMA_t& r) {
    KvEntities::ClientEntity controller;
    controller.setInt(0, r.o_CloudControllerClientId);
    controller.setText(1, r.o_CloudControllerClientName);
    list->append(controller);
  });
  responder.answerSerialized(reply, text, false, kUnserializable);
  return !text.empty();
}

bool EvMediaMgr::onMsgCloudVMPowerManagementOperationReq(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kOperationTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EVGui::CloudVMPowerManagementOperationReq request;
  if (request.unserialize(text) != 0) return responder.failLogged("Failed to unserialize the XML[%s].", text.c_str());

  EVGui::GenericResp answer;
  // Ends the request with code -1 and the text of message ID filled with ARGS. It overwrites both
  // fields of the shared answer, so it can also replace an outcome already set there.
  auto refuse = [&](unsigned long id, auto... args) {
    answer.setInt(1, -1);
    answer.setText(2, MyLocalText(responder.text(id, args...)));
    responder.answerSerialized(answer, text, true, kUnserializable);
    return !text.empty();
  };

  const int64_t requested = request.getInt(1);
  const std::optional<int> hostId = mm::request::toId32(requested);
  if (!hostId) {
    log.error("Host id [%lld] of the request does not fit an id", static_cast<long long>(requested));
    return refuse(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
  }
  {
    // Comes before the operation code is looked at, so a user without the right gets the same
    // refusal whatever operation was asked. The block ends the check object's life before the
    // machine is touched.
    EvSecurityCheck check(who.sequence);
    if (!check.canManageMediaAgent(static_cast<unsigned long>(who.user), 0, static_cast<unsigned long>(*hostId))) {
      log.error("User[%d, %s] does not have Media Agent management permission.", who.user, userName(info));
      return refuse(kMsgNoManageRight, userName(info));
    }
  }
  // Negative codes are turned away before the cast to unsigned, where -1 would become 4294967295.
  // A code that does not fit, is negative or is not in the table ends in the same refusal.
  const std::optional<int> asked = mm::request::toId32(request.getInt(2));
  const PowerOperation* operation =
      asked && *asked >= 0 ? mm::request::findOperation(kOperations, static_cast<unsigned int>(*asked)) : nullptr;
  if (operation == nullptr) {
    log.error("Power operation [%lld] is not one of 0 and 1", static_cast<long long>(request.getInt(2)));
    return refuse(kMsgUnknownOperation, static_cast<long long>(request.getInt(2)));
  }
  MMDebug debug(kOperationTag);
  MMMiscDB misc(debug);
  APP_Client_t client;
  // Read before the control is called because the audit record needs the client's name; a failure
  // here leaves the machine untouched.
  if (misc.getClientInfo(*hostId, client) != 0) {
    log.error("Failed to get client info for host id [%d].", *hostId);
    return refuse(kMsgInformationNotRead);
  }
  // Only prepared here; the outcome's parameter is added and the record written after the control
  // has answered.
  mm::request::AuditRecord audit(kMediaAgentType, *hostId, kAuditPowerOperation, who.user);
  audit.param(kParamClientName, std::string(client.name));

  CloudVMPowerManagementParams params;
  params.hostId = *hostId;
  params.operation = operation->platformCode;
  params.code2 = operation->secondCode;
  params.value3 = -1;
  // Starts at a value that is neither done status, so a call that leaves it unset cannot pass for
  // a success.
  int status = -1;
  KVMMCloudVMInfo machine(1, *hostId);
  const int result = machine.performCloudVMOperations(params, status);
  // Both conditions are needed: a result of 0 with status 347, say, is still handled as a failure.
  const bool done = result == 0 && (status == kStatusDone || status == kStatusDoneToo);
  std::string outcome;
  int param = 0;
  if (done) {
    outcome = responder.text(operation->doneText);
    param = operation->doneParam;
  } else {
    int code = 0;
    // Zeroed so that the log and the refusal text get a valid empty string if no reason is
    // written.
    char reason[1025] = {};
    machine.GetLastError(code, reason, sizeof reason);
    log.error("Power operation %d on host [%d] failed: result [%d], status [%d], error [%d] %s", operation->platformCode,
              *hostId, result, status, code, reason);
    answer.setInt(1, -1);
    if (code == kErrorRefusedByControl) {
      outcome = responder.text(kMsgRefusedByControl, reason);
      param = kParamRefusedByControl;
    } else {
      outcome = responder.text(operation->failedText);
      param = operation->failedParam;
    }
  }
  answer.setText(2, MyLocalText(outcome));
  audit.param(param);
  // Exactly one of the two writes runs. If it fails, the refusal replaces the outcome in the
  // answer, even for a done operation; the power change itself is not undone.
  if ((done ? audit.write() : audit.writeAtOnce()) != 0) {
    log.error("The audit record of power operation %d on host [%d] could not be written", operation->platformCode,
              *hostId);
    return refuse(kMsgInformationNotRead);
  }
  // A failed operation is answered as an error but still carries its localized text.
  responder.answerSerialized(answer, text, !done, kUnserializable);
  return !text.empty();
}
