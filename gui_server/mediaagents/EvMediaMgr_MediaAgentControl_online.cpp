// Two settings applied after the operation: the media agent put online or
// offline (element 7460), the first of them, and the network error retry
// settings of the client of element 2055 (element 15915), the last.  Both
// add parameters to the request's audit record; the online change also
// sets the request alert's text.
//
// Rights: the online state changes the media agent of element 4107, the
// retry settings the client of element 2055; each is admitted right before
// its change.
//
// The consoles' refresh notice and the client's retry notice are outside
// calls (each commits what was written before it, with its record); both
// only inform (platform/effects/CallRoles.h), so neither fails the request.
// A record that cannot be written before one does.  Retry values the client does not have
// yet are not audited; ones that cannot be read (a database failure) would
// leave the audit record without them: the request's writes are refused
// then.
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "platform/clients/ClientProperties.h"
#include "platform/external/EvExternal.h"
#include "platform/mm/KVMMmedAgentInfo.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr int kMediaAgentEntity = 11;
constexpr int kParamOnline = 0x550001a7;
constexpr int kParamOffline = 0x550001a8;
constexpr unsigned long kMsgOnlineFailed = 0x230003bf;
constexpr unsigned long kMsgOfflineFailed = 0x230003be;
constexpr unsigned long kMsgNowOnline = 0x230003bd;
constexpr unsigned long kMsgNowOffline = 0x230003bc;
constexpr int kParamRetryOn = 0x550004fe;
constexpr int kParamRetryOff = 0x550004ff;
constexpr int kParamRetryFrequency = 0x55000500;  // old, new
constexpr int kParamRetryCount = 0x55000501;      // old, new
constexpr int kPropertyMissing = -1;  // ClientProperties: no such property

}  // namespace

Step Request::setOnlineState() {
  const int mediaAgent = m_state.mediaAgentId;
  if (admitForOperation(mediaAgent) == Step::End) return Step::End;
  m_audit.entity(static_cast<KvEntities::EntityType>(kMediaAgentEntity), mediaAgent);
  addMediaAgentParam();
  const bool online = m_state.online != 0;
  KVMMmedAgentInfo agent(mediaAgent, nullptr, 1);
  const int result = online ? agent.enableMediaAgent() : agent.disableMediaAgent();
  m_audit.param(online ? kParamOnline : kParamOffline);
  if (result == -1) {
    m_responder.log().error("Failed to put media agent %s", online ? "online" : "offline");
    return fail(text(online ? kMsgOnlineFailed : kMsgOfflineFailed));
  }
  if (EvExternal(0).isAutoRefreshSet() != 0) {
    if (!writeAuditSoFar()) {
      m_responder.log().error("The record of media agent [%d] put %s could not be written", mediaAgent,
                              online ? "online" : "offline");
      return fail(text(online ? kMsgOnlineFailed : kMsgOfflineFailed));
    }
    EvExternal(0).sendAutoRefreshUpdateGUM(mediaAgent, static_cast<KvEntities::EntityType>(kMediaAgentEntity),
                                           m_info->browserSessionId, nullptr);
  }
  m_alert.getMsgString() = text(online ? kMsgNowOnline : kMsgNowOffline);
  return Step::Next;
}

Step Request::setNetworkRetry() {
  if (!m_state.given(kMediaAgentClient) || !m_state.given(kNetworkRetry) || m_state.networkRetryAllZero) {
    return Step::Next;
  }
  const int client = m_state.mediaAgentClient.id;
  if (admitForOperation(client) == Step::End) return Step::End;
  m_audit.entity(static_cast<KvEntities::EntityType>(kMediaAgentEntity), client);
  const int* wanted = m_state.networkRetry;

  ClientProperties properties(client);
  bool oldRetry = false;
  int oldFrequency = -1;
  int oldCount = -1;
  // Stops at the first read that does not give a value: -1, a setting the
  // client does not have yet, or a database error.
  int readCode = properties.getNetworkErrorRetryFlag(oldRetry);
  if (readCode == 0) readCode = properties.getNetworkErrorRetryFreq(oldFrequency);
  if (readCode == 0) readCode = properties.getNetworkErrorRetryCount(oldCount);
  const bool read = readCode == 0;
  const bool written = properties.setNetworkErrorRetryFlag(wanted[0] != 0) == 0 &&
                       properties.setNetworkErrorRetryFreq(wanted[1]) == 0 &&
                       properties.setNetworkErrorRetryCount(wanted[2]) == 0;
  if (!read) {
    m_responder.log().debug("Get of existing network error parameters failed, skipping GUI Audit.");
    if (readCode != kPropertyMissing) unreadForRecord("The network error retry settings before the change");
  }
  if (!written) {
    m_responder.log().error("Failed to update network error parameters.");
    return answer(m_state.operationCode, kNetworkRetryFailed, "");
  }
  if (read) {
    const bool retryChanged = oldRetry != (wanted[0] != 0);
    const bool frequencyChanged = oldFrequency != wanted[1];
    const bool countChanged = oldCount != wanted[2];
    if (retryChanged || frequencyChanged || countChanged) addMediaAgentParam();
    if (retryChanged) m_audit.param(wanted[0] != 0 ? kParamRetryOn : kParamRetryOff);
    if (frequencyChanged) m_audit.param(kParamRetryFrequency, oldFrequency, wanted[1]);
    if (countChanged) m_audit.param(kParamRetryCount, oldCount, wanted[2]);
  }
  if (!writeAuditSoFar()) {
    m_responder.log().error("The record of the network error parameters of client [%d] could not be written.", client);
    return answer(m_state.operationCode, kNetworkRetryFailed, "");
  }
  // The notice's result is not looked at.
  EvExternal(0).notifyTidorcSetNetworkRetryInterval(client, wanted[0], wanted[1], wanted[2]);
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol
