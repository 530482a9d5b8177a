// The power management settings of a media agent that runs as a cloud
// virtual machine (host call onMsgSetCloudVMManagementInfoReq): managed or
// not, power management enabled or not, and the cloud controller that
// powers it.
//
// The MMPowerMgmtHost row, the client group procedure and the media
// agent's bit 0x8000 are written in the request transaction, so a failed
// step leaves the row as it was.  The power status refresh and the
// registry key request are outside calls: the audit record is written
// before them, and the first of them commits the settings with it.  Both
// only inform (platform/effects/CallRoles.h): a call that was not taken is
// logged and the request is served.
#include <ctime>
#include <optional>
#include <string>

#include "Db/Proc/MMIsPowerManagementAllowed.h"
#include "Db/Proc/MMIsSelectedVCHasNonPowerManagedProxy.h"
#include "Db/Proc/MMSetCGConfigOnMA.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/MMPowerMgmtHost.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/log/ErrorTrans.h"
#include "platform/mm/KVMMCloudVMInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kTag[] = "EvMediaMgr::onMsgSetCloudVMManagementInfoReq";
const char kFile[] = "EvMediaMgr_MediaAgentSettings_cloudPower.cpp";
const char kUnserializable[] = "Failed to serialize the response object into XML.";

// Passed both as the audit record's entity type and as the type argument of the power management
// check, so a change here affects both.
constexpr int kMediaAgentType = 11;
constexpr int kAuditOperation = 0x5400007a;
// A bit of MMPowerMgmtHost.Flags. It is separate from kPowerManagedAttribute below, which is a bit
// of the MMHost attribute and follows the enabled setting, not the managed one.
constexpr int kManagedFlag = 0x400;
constexpr int kPowerManagedAttribute = 0x8000;

// Media manager error codes of the failures (their texts: ErrorTrans).
constexpr int kErrRead = 261;
constexpr int kErrInsert = 288;
// Also the answer when the audit record can't be written, not just when a row or attribute update
// fails.
constexpr int kErrUpdate = 289;

constexpr unsigned long kMsgNoManageRight = 0x23000c4f;  // the user's name
constexpr unsigned long kMsgNotAllowedNegative = 0x23000daf;
constexpr unsigned long kMsgNotAllowed = 0x23000dae;
constexpr unsigned long kMsgAllProxiesManaged = 0x23000f40;

constexpr int kParamClientName = 0x550000c3;
constexpr int kParamUnmanaged = 0x55000636;
constexpr int kParamManaged = 0x55000637;
constexpr int kParamEnabled = 0x550005f1;
constexpr int kParamDisabled = 0x550005f0;
// Takes two values, the old controller's name and the new one's.
constexpr int kParamController = 0x550005f2;

// One object serves one request. run() reads the request and the stored row, gathers the changes
// in row_ or setClause_, then writes them. Each bool helper that returns false has already sent
// the answer, so its caller must return at once and not answer again.
class PowerSettings {
 public:
  PowerSettings(EvMediaMgr& mgr, MessageInfo* info, std::string& text)
      : r_(mgr, kTag), who_(r_.identity()), text_(text),
        userName_(info != nullptr ? info->userName : ""), debug_(kTag), misc_(debug_) {}

  bool run();

 private:
  // Ends the request with media manager error CODE, logged from LINE.
  bool endWith(int code, int line);
  // Ends the request with a refusal: -1 and the text of ID (with ARGS).
  template <class... A>
  bool refuse(unsigned long id, const A&... args) {
    // Refusals carry -1 in field 1, while endWith puts a media manager code there. Nothing is
    // logged here, so the callers log the reason first.
    answer_.setInt(1, -1);
    answer_.setText(2, EvMediaMgr::MyLocalText(r_.text(id, args...)));
    return end();
  }
  bool end();
  // The controller checks of an enabled machine; false after ending the
  // request.
  bool controllerChecks();
  // Inserts row_ or runs setClause_. It must come after controllerChecks(), which adds the
  // controller to whichever of the two is in use.
  bool writeRow();
  // Carries a change of the enabled setting over to bit 0x8000 of the MMHost attribute; does
  // nothing when that setting stays as it was.
  bool writeAttribute();
  // Tells the machine of a change of its power management.  Both calls
  // only inform: what they did not take is logged.
  void tellTheMachine();

  // The declaration order matters: who_ refers to the identity obtained from r_, and misc_ is
  // built from debug_, so each must follow the member it depends on.
  mm::request::Responder r_;
  const mm::request::Identity& who_;
  std::string& text_;
  std::string userName_;
  MMDebug debug_;
  MMMiscDB misc_;
  EVGui::GenericResp answer_;
  // Empty until run() has passed the rights check. controllerChecks() dereferences it, so it may
  // only be called after that point.
  std::optional<mm::request::AuditRecord> audit_;

  int host_ = 0;
  bool wantManaged_ = false;
  bool wantEnabled_ = false;
  int controller_ = 0;
  std::string clientName_;

  // True when the host has no MMPowerMgmtHost row. It decides whether changes go to row_ (insert)
  // or to setClause_ (update). The stored values below then stay 0, which reads as not managed,
  // not enabled and without a controller.
  bool newRow_ = false;
  int storedEnabled_ = 0;
  int storedController_ = 0;
  int flags_ = 0;
  // Set only on the managed path. It gates both writeAttribute() and tellTheMachine().
  bool enabledChanged_ = false;
  MMPowerMgmtHost_t row_;  // the new row
  std::string setClause_;  // the pieces of an existing row's update
};

// Joins the pieces with commas. Enabling a host that was unmanaged, with controller 9, gives
// "ClientGroupId = 0, Flags = Flags | 1024,isEnabled = 1,LastPowerMgmtUpdateTime =
// ...,ControllerNode = 9". A clause that stays empty means there is no update to run.
void addPiece(std::string& clause, const std::string& piece) {
  if (!clause.empty()) clause += ',';
  clause += piece;
}

// Sends answer_ marked as failed. The constant false lets callers write "return end()" and stop
// the request in one step.
bool PowerSettings::end() {
  r_.answerSerialized(answer_, text_, true, kUnserializable);
  return false;
}

// CODE goes into the answer as it is, but its text is found through ErrorTrans, which turns the
// code into a message id. LINE is the caller's, so the log points to the failed step and not to
// this helper.
bool PowerSettings::endWith(int code, int line) {
  // The code's catalogue text takes no argument: the user's name has no place in it.
  const std::string message = r_.text(static_cast<unsigned long>(ErrorTrans::getEvEventErrorCodeID(code)));
  r_.log().error(":%s:%d: %s", kFile, line, message.c_str());
  answer_.setInt(1, code);
  answer_.setText(2, EvMediaMgr::MyLocalText(message));
  return end();
}

bool PowerSettings::run() {
  EvDebug& log = r_.log();
  EVGui::SetCloudVMManagementInfoReq request;
  if (request.unserialize(text_) != 0) return r_.failLogged("Failed to unserialize the XML[%s].", text_.c_str());
  log.debug("XML - %s", text_.c_str());

  const std::optional<int> host = mm::request::toId32(request.getInt(1));
  const VLMessageBase* state = request.findObject(4);
  // Both nested objects may be absent. Without a state the machine counts as not enabled, and
  // without a chosen controller the controller id is 0.
  const VLMessageBase* chosen = state != nullptr ? state->findObject(4) : nullptr;
  const std::optional<int> controller = mm::request::toId32(chosen != nullptr ? chosen->getInt(0) : 0);
  if (!host || !controller) {
    // Reading chosen without a null check holds here: a null chosen gives id 0, which fits, so
    // when the host id is good the failure must come from a chosen that exists.
    const long long given = !host ? request.getInt(1) : chosen->getInt(0);
    log.error("Id [%lld] of the request does not fit an id", given);
    return refuse(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(given));
  }
  host_ = *host;
  controller_ = *controller;
  wantManaged_ = request.getInt(5) != 0;
  wantEnabled_ = state != nullptr && state->getInt(1) != 0;

  {
    // The host id comes from the request, so the right is asked before that host's client or power
    // row is read.
    EvSecurityCheck check(who_.sequence);
    if (!check.canManageMediaAgent(static_cast<unsigned long>(who_.user), 0, static_cast<unsigned long>(host_))) {
      log.error("User[%d, %s] does not have Media Agent management permission.", who_.user, userName_.c_str());
      return refuse(kMsgNoManageRight, userName_);
    }
  }
  audit_.emplace(kMediaAgentType, host_, kAuditOperation, who_.user);

  APP_Client_t client;
  if (misc_.getClientInfo(host_, client) != 0) {
    log.error("Failed to get client info for host id [%d].", host_);
    return endWith(kErrRead, __LINE__);
  }
  clientName_ = client.name;
  // This must stay the only parameter added unconditionally: the test before the audit write takes
  // a count above 1 as the sign that something changed.
  audit_->param(kParamClientName, clientName_);

  {
    MMPowerMgmtHost stored(nullptr);
    stored.setWhere("HostID = %d", host_);
    const int read = getOneRow(&stored, false, -1, 0);
    // Three outcomes are kept apart: a row supplies the values to compare with, no row prepares an
    // insert, and any other result ends the request, so a failed read is never taken for a missing
    // row.
    if (read == mm::db::kOk) {
      storedEnabled_ = stored.getDataPtr()->isEnabled;
      storedController_ = stored.getDataPtr()->ControllerNode;
      flags_ = stored.getDataPtr()->Flags;
    } else if (read == mm::db::kNoData) {
      newRow_ = true;
      row_.HostId = host_;
      row_.LastPowerMgmtUpdateTime = static_cast<long long>(std::time(nullptr));
      row_.LastAccessTime = row_.LastPowerMgmtUpdateTime;
    } else {
      log.error("Failed to get power management host info for host id [%d].", host_);
      return endWith(kErrRead, __LINE__);
    }
  }

  // On this path the wanted enabled state and controller are not looked at, and neither writeRow()
  // nor writeAttribute() runs. enabledChanged_ stays false, so the machine is not told anything
  // either.
  if (!wantManaged_) {
    const int before = flags_;
    flags_ &= ~kManagedFlag;
    // A new row has flags 0, and clearing the bit changes nothing there, so newRow_ is tested as
    // well to have the group procedure run. For a stored row it runs only if 0x400 was set.
    if (newRow_ || flags_ != before) {
      audit_->param(kParamUnmanaged);
      MMSetCGConfigOnMA groups(nullptr);
      groups.setValues(host_);
      if (getOneRow(&groups, false, -1, 0) != 0) {
        log.error("Failed to set clientgroup config for this media agent[%d].", host_);
        return endWith(kErrRead, __LINE__);
      }
    }
  } else {
    const int before = flags_;
    flags_ |= kManagedFlag;
    if (flags_ != before) {
      if (newRow_) {
        row_.Flags = flags_;
      } else {
        // The bit is ORed in by the database rather than written from flags_, so the row's other
        // bits are kept as they stand at the time of the update.
        addPiece(setClause_, "ClientGroupId = 0, Flags = Flags | " + std::to_string(kManagedFlag));
      }
      audit_->param(kParamManaged);
    }
    // The stored value is reduced to true or false first, so a stored 1 and a wanted true are no
    // change. For a new row the stored value is 0, and only enabling counts as a change.
    if (wantEnabled_ != (storedEnabled_ != 0)) {
      enabledChanged_ = true;
      if (newRow_) {
        row_.isEnabled = wantEnabled_ ? 1 : 0;
      } else {
        addPiece(setClause_, std::string("isEnabled = ") + (wantEnabled_ ? "1" : "0") +
                                 ",LastPowerMgmtUpdateTime = dbo.GetUnixTime(GetUTCDate())");
      }
      audit_->param(wantEnabled_ ? kParamEnabled : kParamDisabled);
    }
    // The checks are skipped when nothing relevant changes: enabled with controller 7 and asked
    // for 7 again passes straight on, while a request for 9 is checked. When the machine is not to
    // be enabled, a different controller in the request is not stored.
    if (wantEnabled_ && (enabledChanged_ || controller_ != storedController_) && !controllerChecks()) return false;
    if (!writeRow() || !writeAttribute()) return false;
  }

  // The name alone tells of no change.
  if (audit_->params() > 1 && audit_->write() != 0) {
    log.error("The audit record of the power management settings of host [%d] could not be written", host_);
    return endWith(kErrUpdate, __LINE__);
  }
  tellTheMachine();
  return r_.answerSerialized(answer_, text_, false, kUnserializable);
}

bool PowerSettings::controllerChecks() {
  EvDebug& log = r_.log();
  {
    MMIsPowerManagementAllowed allowed(nullptr);
    allowed.setValues(host_, kMediaAgentType, controller_);
    if (getOneRow(&allowed, false, -1, 0) != 0) {
      log.error("Failed to check if power management is allowed for host id [%d] with vclientId[%d].", host_,
                controller_);
      return endWith(kErrRead, __LINE__);
    }
    const int answer = allowed.getDataPtr()->o_retCode;
    if (answer != 1) {
      log.error("Power management is not allowed for host id [%d] with vclientId[%d], retCode [%d].", host_,
                controller_, answer);
      // Only 1 allows the change. For example, -1 is refused with kMsgNotAllowedNegative, and 0 or
      // 2 with kMsgNotAllowed.
      return refuse(answer < 0 ? kMsgNotAllowedNegative : kMsgNotAllowed);
    }
  }
  {
    MMIsSelectedVCHasNonPowerManagedProxy proxies(nullptr);
    proxies.setValues(controller_);
    if (const int read = getOneRow(&proxies, false, -1, 0); read != 0) {
      log.error("Error: Failed to check for given virtual client[%d] whether has atleat one non power managed proxy. "
                "Error[%s]",
                controller_, proxies.getErrorStr(read));
      return endWith(kErrRead, __LINE__);
    }
    if (proxies.getDataPtr()->o_hasNonPowerManagedProxy == 0) {
      log.error("Selected Virtual Client has proxy(s) which are power managed, atleast one proxy should be non power "
                "managed.");
      return refuse(kMsgAllProxiesManaged);
    }
  }
  // Recorded only once both checks have passed. The piece is also added when just the enabled
  // setting changed, and then writes the same controller again.
  if (newRow_) {
    row_.ControllerNode = controller_;
  } else {
    addPiece(setClause_, "ControllerNode = " + std::to_string(controller_));
  }

  // Only the audit record needs the old name, so a controller that no longer exists gets a
  // placeholder and the request goes on. The name stays empty when no controller was stored; a
  // failed read still ends the request.
  std::string oldName;
  if (storedController_ > 0) {
    APP_Client old(nullptr);
    old.setWhere("id = %d", storedController_);
    const int found = getOneRow(&old, false, -1, 0);
    if (found == mm::db::kOk) {
      oldName = old.getDataPtr()->name;
    } else if (found == mm::db::kNoData) {
      log.error("Controller node[%d] mignt be deleted.", storedController_);
      oldName = "UnKnown";
    } else {
      log.error("Failed to get client info for client id [%d].", storedController_);
      return endWith(kErrRead, __LINE__);
    }
  }
  APP_Client_t chosen;
  // Unlike the old controller, the chosen one must be readable, or the request ends before the row
  // is written.
  if (misc_.getClientInfo(controller_, chosen) != 0) {
    log.error("Failed to get client info for client id [%d].", controller_);
    return endWith(kErrRead, __LINE__);
  }
  audit_->param(kParamController, oldName, std::string(chosen.name));
  return true;
}

bool PowerSettings::writeRow() {
  MMPowerMgmtHost table(nullptr);
  table.resetClauses();
  if (newRow_) {
    table.setValues(&row_);
    if (const int inserted = table.rowInsert(true); inserted != 0) {
      r_.log().error("Failed to update Cloud VM properties to the host[%d].Insert Error:%s", host_,
                     table.getErrorStr(inserted));
      return endWith(kErrInsert, __LINE__);
    }
  } else if (!setClause_.empty()) {
    r_.log().debug("Power management row of host [%d] set: %s", host_, setClause_.c_str());
    // Limits the update to this host's row; the set clause itself names no host.
    table.setWhere("HostId = %d", host_);
    if (const int updated = table.rowUpdate(setClause_.c_str()); updated != 0) {
      r_.log().error("Failed to update Cloud VM properties to the host[%d]. Error:%s", host_,
                     table.getErrorStr(updated));
      return endWith(kErrUpdate, __LINE__);
    }
  }
  return true;
}

bool PowerSettings::writeAttribute() {
  if (!enabledChanged_) return true;
  MMHostDB hosts(debug_);
  MMHost_t mediaAgent;
  // The other bits are written back as read: a mask that was not read is
  // never written (it would clear them).
  if (const int read = hosts.getInfoByClientId(host_, mediaAgent); read != 0) {
    r_.log().error("Failed to read the MMHost attribute of host [%d]; retCode=%d", host_, read);
    return endWith(kErrRead, __LINE__);
  }
  // Only bit 0x8000 moves: enabling turns 0x0001 into 0x8001, and disabling turns 0x8001 back into
  // 0x0001.
  const int attribute = wantEnabled_ ? (mediaAgent.Attribute | kPowerManagedAttribute)
                                     : (mediaAgent.Attribute & ~kPowerManagedAttribute);
  if (const int written = hosts.setMediaAgentAttribute(host_, attribute); written != 0) {
    r_.log().error(":%s:%d: Failed to set MMHost attribute, hostId=%d, attribute=%d; retCode=%d", kFile, __LINE__,
                   host_, attribute, written);
    return endWith(kErrUpdate, __LINE__);
  }
  return true;
}

void PowerSettings::tellTheMachine() {
  // A change of controller alone, with the machine enabled before and after, sends nothing to it.
  if (!enabledChanged_) return;
  KVMMCloudVMInfo machine(1, host_);
  EvDebug& log = r_.log();
  if (wantEnabled_) {
    CloudVMPowerManagementParams params;
    params.hostId = host_;
    params.operation = KVMMCloudVMInfo::kRefreshPowerStatus;
    params.code2 = 0;
    params.value3 = -1;
    int status = -1;
    machine.performCloudVMOperations(params, status);
    // The call is judged by notTaken(), not by status. A failure here does not stop the registry
    // request below.
    if (!machine.notTaken().empty())
      log.error("Warning - Failed to update power status for this VM[%s].", clientName_.c_str());
  }
  // The request holds a pointer to this array, so the array has to outlive the registry call.
  int ids[1] = {host_};
  MMPowerManagementRegReq request;
  if (wantEnabled_) {
    request.numHostsToAdd = 1;
    request.hostIdsToAdd = ids;
  } else {
    request.numHostsToRemove = 1;
    request.hostIdsToRemove = ids;
  }
  machine.AddOrRemoveRegistryKeyForPowerManagement(request);
  if (!machine.notTaken().empty()) {
    log.error("Cloud VM Management - Warning : Failed to send power management registry update request to the VM[%s].",
              clientName_.c_str());
    return;
  }
  log.debug("Cloud VM Management - Successfully sent request to update registry information for power management "
            "to the VM[%s].",
            clientName_.c_str());
}

}  // namespace

bool EvMediaMgr::onMsgSetCloudVMManagementInfoReq(MessageInfo* info, std::string& text) {
  return PowerSettings(*this, info, text).run();
}
