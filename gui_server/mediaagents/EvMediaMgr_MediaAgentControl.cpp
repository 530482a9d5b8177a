// The media agent control request: one element request that changes one
// media agent (its properties, operations 15 and 113), the names of a
// client (operations 1, 2, 8, 9 and 14), or asks the media agent to detect
// its devices (58) or scan its operating system for new ones (71).  Most
// elements only record a value; a few check access or change a setting when
// the walk meets them; an operation element runs its operation on what was
// recorded before it.  After the walk the client property document is
// applied, the request's alert sent when it holds a text, the final reply
// sent and the audit record written.  A request that fails after an
// outside call kept some of its changes sends the alert of those changes
// (sendAlertOfWhatStayed).
//
// Rights: the media agent id element runs the media agent guard (the
// manage right on the media agent, in the domain the domain element names:
// another domain is refused), the library id element the library guard; the
// last guard's result decides whether an operation may run.  Every change
// is admitted again where it is made, for the entity it changes: a media
// agent other than the guarded ones (the client of element 2055, a media
// agent 0 before any id) runs the media agent guard then, and a client
// renamed or given registry keys that is not a guarded media agent needs
// the manage right on the client (a rename group: every client its
// elements name).  A pass is asked once: each outside call lets other
// writers in, and the frame asks every right the request was granted again
// when the request takes the write turn back (a right taken away meanwhile
// stops the request there, platform/db/RequestGrants.h).  A refusal answers
// and ends the request.
//
// Transactions: the request's writes are one request transaction, kept
// when the request answers success and undone when it answers a failure;
// an outside call (the directory tool, a notice to the client) commits
// what was written before it.  A write that fails, a call that fails and a
// value a record needs that cannot be read each answer the request as
// failed: nothing is answered as done that was not.  The rights check's
// read session stays open for the whole request and blocks no write.
//
// This file holds the set-up, the walk, the operation codes, the device
// operations, the end of the request and the rights at the point of
// change; the files of the same prefix hold the rest
// (EvMediaMgr_MediaAgentControl.h).
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"

#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/audit/KvEntityType.h"
#include "platform/mm/KVMMmedAgentInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/security/EvBrowserSession.h"

MM_HOST_CALL_AREA(MediaAgentControl) {
  MM_HOST_CALL(table, onMsgMediaAgentControl, Writes);
}

bool EvMediaMgr::onMsgMediaAgentControl(MessageInfo* info) {
  mm::mediaagentcontrol::Request request(*this, info);
  return request.run();
}

namespace mm::mediaagentcontrol {
namespace {

constexpr int kAuditOperation = 0x5400007a;
constexpr int kParamMediaAgent = 0x550000c3;  // the host name
constexpr long kAlertId = 2000;
constexpr long kAlertCondition = 7;
constexpr unsigned long kMsgAccessRefused = 0x4200000c;      // the check's text
constexpr unsigned long kMsgUnknownOperation = 0x2300000e;
constexpr unsigned long kMsgDeviceOperationFailed = 0x230004f9;
constexpr unsigned long kMsgClientRowUnreadable = 0x2300024c;
constexpr unsigned long kMsgDirectoryCopied = 0x23000263;  // previous path, new path, client name
constexpr unsigned long kMsgDatabaseFailure = 0x230001e3;
constexpr unsigned long kMsgMediaAgentNotFound = 0x23000727;  // the id

}  // namespace

Request::Request(EvMediaMgr& mgr, MessageInfo* info)
    : m_mgr(mgr),
      m_info(info),
      m_responder(mgr, kTag),
      m_check(m_responder.identity().sequence),
      m_audit(KvEntities::EntityType{}, 0, kAuditOperation, m_responder.identity().user) {}

bool Request::run() {
  if (!EvBrowserSession(static_cast<unsigned long>(m_responder.identity().user)).isBrowserSessionValid(
          m_info->browserSessionId)) {
    m_responder.log().error("Browser session id [%u] has been closed.", m_info->browserSessionId);
    return false;
  }
  m_alert.setAlert(kAlertId);
  m_alert.setCondition(kAlertCondition);
  m_alert.setWhomId(who().user, nullptr);

  mm::request::ElementWalk walk(*m_info);
  while (walk.next()) {
    if (element(walk.type(), walk.element()) == Step::End) return endOfRequest();
  }
  // A walk cut short by an element that does not fit never answers success
  // for the elements it did not read.
  if (walk.cutShort()) {
    m_responder.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    answer(m_state.operationCode, kFailed, text(mm::request::kMsgWalkCutShort));
    return endOfRequest();
  }

  if (!m_state.propertyDocument.empty() && applyPropertyDocument() == Step::End) return endOfRequest();
  if (!m_alert.getMsgString().empty()) {
    m_alert.setComment(m_alert.getMsgString());
    m_alert.sendAlert(0, 0, 0);
  }
  finalReply();
  return endOfRequest();
}

Step Request::operationElement(const mm::request::ElementView& element) {
  const unsigned int code = static_cast<unsigned int>(element.word(0));
  m_state.operationCode = code;
  if (!m_state.lastCheck) {
    // Rights that could not be read refused nothing: the failure it is.
    if (m_state.lastCheckUnread) return databaseFailed("The rights of the request could not be read.");
    m_responder.log().error("Security Credentials Check Failed. The error returned is : %s",
                            m_check.getResponseString());
    return fail(text(kMsgAccessRefused, m_check.getResponseString()));
  }
  MMDebug debug;
  MMMiscDB misc(debug);
  APP_Client_t row;
  if (misc.getClientInfo(m_state.mediaAgentId, row) != 0) {
    char reason[2048];
    const int errorCode = misc.getErrorCode();
    misc.getErrorStringForCode(errorCode, reason, sizeof reason, 0);
    m_responder.log().error("Failed to get the Client info due to error %d, string %s", errorCode, reason);
    return answer(kClientRowOperationId, kFailed, text(kMsgClientRowUnreadable));
  }
  m_state.clientRowHostName = row.net_hostname;
  m_state.clientRowName = row.name;
  m_state.clientRowNameIn.stamp();
  m_state.clientRowReleaseId = row.releaseId;

  switch (code) {
    case 156:
    case 162:
      if (profileOperation() == Step::End) return Step::End;
      return propertiesOperation();
    case 15:
    case 113:
      return propertiesOperation();
    case 1:
    case 2:
    case 8:
    case 9:
    case 14:
      return renameOperation();
    case 58:
      return detectDevices();
    case 71:
      return scanDevices();
    default:
      m_responder.log().error("Operation unknown");
      return fail(text(kMsgUnknownOperation));
  }
}

bool Request::clientNameAsStored() {
  if (m_state.clientRowNameIn.current()) return true;
  MMDebug debug;
  MMMiscDB misc(debug);
  APP_Client_t row;
  if (misc.getClientInfo(m_state.mediaAgentId, row) != 0) {
    m_responder.log().error("The name of MediaAgent [%d] could not be read again: error %d", m_state.mediaAgentId,
                            misc.getErrorCode());
    return false;
  }
  m_state.clientRowName = row.name;
  m_state.clientRowNameIn.stamp();
  return true;
}

Step Request::propertiesOperation() {
  if (setProperties() == Step::End) return Step::End;
  return renameOperation();
}

Step Request::renameOperation() {
  if (renames() == Step::End) return Step::End;
  return afterOperation();
}

Step Request::afterOperation() {
  if (m_state.given(kOnline) && setOnlineState() == Step::End) return Step::End;
  if (indexCacheSteps() == Step::End) return Step::End;
  return setNetworkRetry();
}

Step Request::detectDevices() {
  if (admitForOperation(m_state.mediaAgentId) == Step::End) return Step::End;
  if (!writeAuditSoFar()) return fail(text(kMsgDatabaseFailure));
  if (KVMMmedAgentInfo(m_state.mediaAgentId, nullptr, 1).detectDeviceOnMA(m_state.mediaAgentId) != 0) {
    m_responder.log().error("Failed to perform detect devices on Media Agent.");
    return fail(text(kMsgDeviceOperationFailed));
  }
  return answer(m_state.operationCode, kSucceeded, "");
}

Step Request::scanDevices() {
  if (admitForOperation(m_state.mediaAgentId) == Step::End) return Step::End;
  if (!writeAuditSoFar()) return fail(text(kMsgDatabaseFailure));
  if (KVMMmedAgentInfo(m_state.mediaAgentId, nullptr, 1).PerformOSScanForNewDevices(m_state.mediaAgentId, nullptr) !=
      0) {
    m_responder.log().error("Failed to perform OS Scan for new devices on Media Agent.");
    return fail(text(kMsgDeviceOperationFailed));
  }
  return answer(m_state.operationCode, kSucceeded, "");
}

void Request::finalReply() {
  if (m_state.indexDirectoryCopied && !isMA11OrLater(m_state.clientRowReleaseId)) {
    const std::string copied = text(kMsgDirectoryCopied, m_state.previousIndexCachePath, m_state.newIndexCachePath,
                                    m_state.mediaAgentClient.name);
    m_responder.log().debug("Movedir returned with success exit message: %s", copied.c_str());
    answer(m_state.operationCode, kSucceededWithText, copied);
    return;
  }
  answer(m_state.operationCode, kSucceeded, "");
}

Step Request::answer(unsigned long code, unsigned long status, const std::string& text) {
  // Statuses 8 and 14 report failures too.
  m_result = status == kNotValidated || status == kRemoteRenameFailed
                 ? m_responder.answerOperationFailure(code, status, text)
                 : m_responder.answerOperation(code, status, text);
  return Step::End;
}

Step Request::abandon() {
  if (mm::request::putBacksHeld() || !mm::request::putBacksSaid(m_responder.identity().locale).empty())
    return fail(text(kMsgDatabaseFailure));
  m_result = false;
  return Step::End;
}

Step Request::refusePlain(const std::string& text) {
  m_responder.answerPlain(false, text);
  m_result = false;
  return Step::End;
}

Step Request::databaseFailed(const char* line) {
  m_responder.log().error("%s", line);
  return fail(text(kMsgDatabaseFailure));
}

Step Request::storeFailed(int code, const char* line) {
  if (code != mm::db::kNoData) return databaseFailed(line);
  m_responder.log().error("%s: media agent [%d] has no client row", line, m_state.mediaAgentId);
  return fail(text(kMsgMediaAgentNotFound, static_cast<unsigned long>(m_state.mediaAgentId)));
}

void Request::unreadForRecord(const char* what) {
  const std::string reason = std::string(what) + " could not be read";
  m_responder.log().error("%s: the request's changes are not kept", reason.c_str());
  mm::db::failWrites(reason);
}

bool Request::endOfRequest() {
  // A failure answered as an operation's status (8, 14) is a failure too.
  if (!m_result || m_mgr.answeredWithFailure()) sendAlertOfWhatStayed();
  if (m_audit.params() > 0 && m_audit.write() != 0) {
    m_responder.log().error("The audit record of the request could not be written");
    return false;
  }
  return m_result;
}

void Request::addMediaAgentParam() {
  if (m_auditHoldsMediaAgent) return;
  m_audit.param(kParamMediaAgent, m_state.hostName);
  m_auditHoldsMediaAgent = true;
}

void Request::alertTextAtCall() {
  confirmAlertKept();
  m_alertAtCall = m_alert.getMsgString().size();
  m_alertAtCallIn.stamp();
}

void Request::confirmAlertKept() {
  // A turn that ended since the note without a failed commit of the
  // request ended at the call's commit, which kept the noted changes.
  if (!m_alertAtCallIn.current() && !mm::db::requestWorkLost()) m_alertKept = m_alertAtCall;
}

void Request::sendAlertOfWhatStayed() {
  confirmAlertKept();
  if (m_alertKept == 0) return;
  EvAlertEx stayed = m_alert;
  stayed.getMsgString().resize(m_alertKept);
  stayed.setComment(stayed.getMsgString());
  if (stayed.sendAlertAtOnce() != 0)
    m_responder.log().error("The alert of the changes that stayed after the failure could not be written");
}

bool Request::writeAuditSoFar() {
  alertTextAtCall();
  if (m_audit.params() == 0) return true;
  if (m_audit.write() != 0) {
    m_responder.log().error("The audit record of the request could not be written");
    return false;
  }
  m_auditHoldsMediaAgent = false;
  return true;
}

mm::request::Refusal Request::guardMediaAgent(int mediaAgentId) {
  mm::request::Refusal refused =
      m_mgr.mediaAgentRefusal(m_check, who(), m_alert, kTag, m_state.domainId, mediaAgentId);
  if (refused) {
    m_grantedMediaAgents.erase(mediaAgentId);
  } else {
    m_grantedMediaAgents.insert(mediaAgentId);
  }
  return refused;
}

bool Request::passHolds(int mediaAgentId) const { return m_grantedMediaAgents.count(mediaAgentId) != 0; }

mm::request::Refusal Request::admitMediaAgent(int mediaAgentId) {
  if (passHolds(mediaAgentId) || passHolds(0)) return {};
  return guardMediaAgent(mediaAgentId);
}

mm::request::Refusal Request::admitClient(int clientId) {
  // A media agent guarded in this request is a client the user manages; a
  // pass for every media agent says nothing of other clients.
  if (clientId != 0 && passHolds(clientId)) return {};
  return m_mgr.clientRefusal(m_check, who(), m_alert, kTag, m_state.domainId, clientId);
}

Step Request::admitForOperation(int mediaAgentId) {
  const mm::request::Refusal refused = admitMediaAgent(mediaAgentId);
  return refused ? fail(refused.text()) : Step::Next;
}

}  // namespace mm::mediaagentcontrol
