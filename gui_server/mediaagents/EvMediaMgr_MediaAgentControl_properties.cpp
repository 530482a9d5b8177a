// Set properties, the work of operations 15 and 113 (and of 156 and 162
// after their profile step): the media agent's attribute word and what
// follows it (automatic scan, native driver, inaccessible drives, WORM
// detection, data loss prevention), its description, the staging cache path
// of its index access path with the notice to its mount service, its
// maximum number of reservations and its data interface.  Each step runs
// only when its element came before the operation element; a failing step
// answers the operation and ends the request, and what the request stored
// since its last outside call is undone.  The work-queue request that has
// the client take its new data loss prevention settings is one of the
// step's writes: one that cannot be stored fails the step.
//
// The attribute step reads the media agent's attribute word and its host
// row (MMHost) first.  A media agent without a host row is read as that
// read failing: the operation is answered "Failed to get the MediaAgent
// attributes." (status 0) and the request ends before the step stores
// anything.
//
// The steps change the media agent of element 2055 (attributes,
// description, staging cache path) or of element 4107 (data loss
// prevention, reservations, data interface), each admitted right before its
// change.
//
// The staging cache step stores the access path's flags, runs the
// directory tool (an outside call, which commits them), stores the path
// (on the media agent's regular access path read again after the tool's
// run: one another writer moved away meanwhile stops the request there) and
// tells the media agent's mount service, whose attach commits the path (the
// notice then names the media agent as stored after the attach): a
// failure after one of those commits keeps part of the step, and its answer
// says what was stored and what was not after its own text (the message
// the step's failure names), read back from the access path.
#include <string>

#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/effects/Command.h"
#include "platform/external/EvExternal.h"
#include "platform/jobs/CWorkQueueRequest.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/mm/KVMMDBHost.h"
#include "platform/mm/KVMMDBMediaAgent.h"
#include "platform/mm/KVMMmedAgentInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/net/CKvNetwork.h"
#include "platform/net/KvsDatabuf.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr int kMediaAgentEntity = 11;
constexpr unsigned int kStoredBits = 0xfff;
constexpr unsigned int kDataLossPreventionBit = 0x4000;

constexpr unsigned long kMsgAttributesUnreadable = 0x230003c1;
constexpr unsigned long kMsgPropertiesNotSet = 0x230003c0;
constexpr unsigned long kMsgDataLossPreventionNotSet = 0x23000bc8;   // host name
constexpr unsigned long kMsgAutomaticDecryptionNotSet = 0x23000bc7;  // host name
constexpr unsigned long kMsgDescriptionNotSet = 0x23000344;
constexpr unsigned long kMsgJobManagerUnreachable = 0x23000030;
constexpr unsigned long kMsgJobsRunning = 0x230007f3;
constexpr unsigned long kMsgStagingPathNotValid = 0x2300077b;
constexpr unsigned long kMsgToolNotRun = 0x2300023f;
constexpr unsigned long kMsgReservationsNotSet = 0x23000345;
constexpr unsigned long kMsgDataInterfaceChanged = 0x230003c2;  // interface name
constexpr unsigned long kMsgDataInterfaceNotSet = 0x23000028;   // host name
// What stayed of a staging cache step that failed after a commit.
constexpr unsigned long kMsgStagingInUse = 0x23000758;         // the index cache's path, the stored path
constexpr unsigned long kMsgStagingNotInUse = 0x23000759;      // the index cache's path, the stored path
constexpr unsigned long kMsgStagingPathNotStored = 0x2300075a;  // the path of the request
constexpr unsigned long kMsgMountServiceNotTold = 0x2300075b;
// "The index configuration of MediaAgent [%d] was changed by another
// request meanwhile."
constexpr unsigned long kMsgIndexConfigurationChanged = 0x230007a2;
// The tool's answer for a path that is not valid.
constexpr unsigned int kToolPathNotValid = 0x23000251;

constexpr int kParamScanInterval = 0x550004fd;        // old hours, new hours
constexpr int kParamDataLossPreventionOn = 0x550005a3;
constexpr int kParamDataLossPreventionOff = 0x550005a2;
constexpr int kParamOldDescription = 0x550001cb;
constexpr int kParamNewDescription = 0x550001cc;
constexpr int kParamReservations = 0x550004fb;        // old, new

// The audit parameters of attribute bits, in the order they are checked:
// the bit, its parameter when set now, when cleared now.  Bit 11 is stored
// but not audited.
struct BitParam {
  unsigned int bit;
  int set;
  int cleared;
};
constexpr BitParam kBitParams[] = {
    {4, 0x5500033f, 0x55000340}, {0, 0x55000370, 0x55000371}, {2, 0x55000376, 0x55000377},
    {1, 0x55000372, 0x55000373}, {3, 0x5500037a, 0x5500037b}, {5, 0x55000374, 0x55000375},
    {6, 0x55000378, 0x55000379}, {7, 0x5500037c, 0x5500037d}, {8, 0x5500037e, 0x5500037f},
    {9, 0x55000380, 0x55000381}, {10, 0x55000382, 0x55000383},
};

constexpr char kMountService[] = "KvMountdServer";
constexpr unsigned int kMsgIndexCacheRegistry = 0x190000d0;
constexpr int kNetworkTimeout = 180;

// The index cache registry notice as it travels: its 32-bit value, then
// the client name with its NUL.
std::vector<unsigned char> noticeBody(const KVMAUpdateIndexCacheRegistryReq& notice) {
  std::vector<unsigned char> body(4);
  const unsigned int value = static_cast<unsigned int>(notice.Int1);
  for (size_t i = 0; i < 4; ++i) body[i] = static_cast<unsigned char>(value >> (8 * i));
  const std::string name = notice.clientName ? notice.clientName : "";
  body.insert(body.end(), name.begin(), name.end());
  body.push_back(0);
  return body;
}

}  // namespace

Step Request::setProperties() {
  if (EvExternal(0).getClientNetHostName(m_state.mediaAgentId, m_state.hostName, nullptr, nullptr) != 0) {
    unreadForRecord("The media agent's host name");
  }
  m_audit.entity(static_cast<KvEntities::EntityType>(kMediaAgentEntity), m_state.mediaAgentId);
  if (m_state.given(kAttributes) && setAttributes() == Step::End) return Step::End;
  if (m_state.given(kDescription) && setDescription() == Step::End) return Step::End;
  if (m_state.given(kStagingCachePath) && setStagingCachePath() == Step::End) return Step::End;
  if (m_state.given(kMaxReservations) && setMaxReservations() == Step::End) return Step::End;
  if (m_state.given(kDataInterface) && !m_state.dataInterface.empty() && setDataInterface() == Step::End)
    return Step::End;
  return Step::Next;
}

Step Request::setAttributes() {
  const int client = m_state.mediaAgentClient.id;
  const unsigned int received = m_state.attributes;
  unsigned int current = 0;
  MMDebug debug;
  MMHostDB hosts(debug);
  MMHost_t host;
  // The attribute word lives in the host row: a media agent without one
  // fails both reads, as an unreadable row does.
  if (KVMMDBMediaAgent().getMediaAgentAttribute(client, current) != 0 || hosts.getInfoByClientId(client, host) != 0) {
    m_responder.log().error("Failed to get the MediaAgent attributes");
    return fail(text(kMsgAttributesUnreadable));
  }
  const unsigned int newHours = m_state.scanInterval / 3600;
  const int oldHours = host.ScanIntervalInSec / 3600;
  if (admitForOperation(client) == Step::End) return Step::End;

  auto failA = [this]() {
    m_responder.log().error("Failed to set the MediaAgent attributes");
    return fail(text(kMsgPropertiesNotSet));
  };
  KVMMmedAgentInfo agent(client, nullptr, 1);
  const unsigned int interval = m_state.given(kScanInterval) ? m_state.scanInterval : KVMMmedAgentInfo::kKeepInterval;
  if (agent.setMediaAgentAutoScan(received & 0x1, interval) == -1) return failA();
  if (m_state.given(kScanInterval) && static_cast<long long>(newHours) != oldHours) {
    addMediaAgentParam();
    m_audit.param(kParamScanInterval, oldHours, static_cast<int>(newHours));
  }
  if (agent.setMediaAgentUseNativeDriver(received & 0x2) == -1 ||
      agent.setMediaAgentMarkDriveInaccessibleOnError(received & 0x4) == -1 ||
      agent.setMediaAgentAutoDetectWORMMedia(received & 0x8) == -1) {
    return failA();
  }
  if (setDataLossPrevention(received) == Step::End) return Step::End;

  if ((received & kStoredBits) == (current & kStoredBits)) return Step::Next;
  if (KVMMDBMediaAgent().setMediaAgentAttributeByMask(client, received, kStoredBits, nullptr) == -1) return failA();
  addMediaAgentParam();
  for (const BitParam& p : kBitParams) {
    const unsigned int mask = 1u << p.bit;
    if ((received & mask) != (current & mask)) m_audit.param((received & mask) != 0 ? p.set : p.cleared);
  }
  return Step::Next;
}

Step Request::setDataLossPrevention(unsigned int attributes) {
  const bool wanted = (attributes & kDataLossPreventionBit) != 0;
  ClientProperties properties(m_state.mediaAgentId);
  bool enabled = false;
  bool decryption = false;
  // The stored switches decide whether a change is audited.
  if (properties.isEnableDLPSet(enabled) != 0) {
    enabled = false;
    m_responder.log().error("Error. Failed to get EnableDLP Properties for client : [%s]", m_state.hostName.c_str());
    unreadForRecord("The data loss prevention switch of the media agent");
  }
  if (properties.isDlpEnableAutomaticDecryptionSet(decryption) != 0) {
    decryption = false;
    m_responder.log().error("Error. Failed to get DlpEnableAutomaticDecryption Properties for client : [%s]",
                            m_state.hostName.c_str());
    unreadForRecord("The automatic decryption switch of the media agent");
  }
  if (enabled == decryption && enabled == wanted) {
    m_responder.log().debug(
        "DLP Properties like dbEnableDlp and dlpEnableAutomaticDecryption are same as what set in DB ");
    return Step::Next;
  }
  if (admitForOperation(m_state.mediaAgentId) == Step::End) return Step::End;
  if (properties.setEnableDLP(wanted) != 0) return fail(text(kMsgDataLossPreventionNotSet, m_state.hostName));
  if (properties.setDlpEnableAutomaticDecryption(wanted) != 0)
    return fail(text(kMsgAutomaticDecryptionNotSet, m_state.hostName));
  // The client picks up its registry settings again.
  if (!CWorkQueueRequest().SubmitWorkQueueRequest(WORK_TOKEN_REGISTRY, m_state.mediaAgentId, 0, "", nullptr, false,
                                                   false, false)) {
    m_responder.log().error("Failed to insert WORK_TOKEN_REGISTRY WorkQueue request for Client Id [%d].",
                            m_state.mediaAgentId);
    return fail(text(kMsgDataLossPreventionNotSet, m_state.hostName));
  }
  addMediaAgentParam();
  const int param = wanted ? kParamDataLossPreventionOn : kParamDataLossPreventionOff;
  m_audit.param(param);
  m_alert.fmtMsgString("%s", text(static_cast<unsigned long>(param)).c_str());
  return Step::Next;
}

Step Request::setDescription() {
  const int client = m_state.mediaAgentClient.id;
  KVClient row(m_state.domainId, client);
  std::string current;
  if (row.lookup(nullptr) != 0 || row.getClientDescription(current, nullptr) != 0) {
    // The description before the change is the audit record's.
    unreadForRecord("The media agent's description");
  }
  if (current == m_state.description) return Step::Next;
  if (admitForOperation(client) == Step::End) return Step::End;
  row.setClientDescription(m_state.description.c_str());
  if (row.update(nullptr) != 0) {
    m_responder.log().error("Failed to set the MediaAgent description field in the App_Client table.");
    return fail(text(kMsgDescriptionNotSet));
  }
  m_audit.param(kParamOldDescription, current).param(kParamNewDescription, m_state.description);
  return Step::Next;
}

Step Request::setStagingCachePath() {
  const int client = m_state.mediaAgentClient.id;
  KVJobQuery jobs;
  if (!jobs.init(nullptr)) {
    m_responder.log().error("Unable to init with Job Manager");
    return fail(text(kMsgJobManagerUnreachable));
  }
  // Preset: a question the job service does not answer counts as jobs
  // running.
  bool running = true;
  jobs.areJobsRunningOnMediaAgent(m_state.mediaAgentClient.name.c_str(), running, true);
  jobs.closeConnection();
  if (running) {
    if (!m_mgr.isForceOverwriteSet()) {
      m_responder.log().error("Cannot update intermediate access path, jobs are running on media agent [%s]",
                              m_state.hostName.c_str());
      return fail(text(kMsgJobsRunning));
    }
    m_responder.log().error(
        "Jobs are running on media agent [%s] - but force overwrite option is set, intermediate access path will be "
        "overwritten forcefully",
        m_state.hostName.c_str());
  }

  MMDebug debug;
  IDXAccessPathDB accessPaths(debug);
  IdxAccessPath_t accessPath;
  if (accessPaths.getInfoByHostForRegIdxCache(client, accessPath) != 0) {
    m_responder.log().error("Failed to get the accesspath info for given host id");
    return fail(text(kMsgPropertiesNotSet));
  }
  const StagingBefore before{accessPath.IdxAccessPathId, (accessPath.Flags & 0x1) != 0, accessPath.StagingCachePath,
                             accessPath.Path};
  auto failB = [this, &before]() { return stagingFailed(before, kFailed, text(kMsgPropertiesNotSet)); };
  if (m_state.stagingSwitch != 0 && m_state.stagingSwitch != 1) {
    m_responder.log().error("Failed to set the flag on accesspath: unexpected flags %d for given host id[%d]",
                            m_state.stagingSwitch, client);
    return failB();
  }
  // A path the access path cannot hold whole is refused, never stored cut.
  if (m_state.stagingPath.size() >= sizeof accessPath.StagingCachePath) {
    m_responder.log().error("The intermediate cache path for host id[%d] is longer than %zu bytes", client,
                            sizeof accessPath.StagingCachePath - 1);
    return failB();
  }
  if (admitForOperation(client) == Step::End) return Step::End;
  const int flags = m_state.stagingSwitch == 1 ? (accessPath.Flags | 0x1) : (accessPath.Flags & ~0x1);
  if (accessPaths.updateFlags(accessPath.IdxAccessPathId, flags) != 0) {
    m_responder.log().error("Failed to set the flag on accesspath for given host id[%d]", client);
    return failB();
  }

  if (m_state.stagingSwitch == 1 || !m_state.stagingPath.empty()) {
    std::string validated = m_state.stagingPath;
    if (!validated.empty() && validated.back() == '/') validated.pop_back();
    mm::effects::Command command("MoveDir");
    command.option("-op").option("validatepath").option("-dst").path(validated);
    int result = -1;
    if (moveDir(command, result) == Step::End) return Step::End;
    stagingKept(before, (flags & 0x1) != 0, before.path);
    if (result != 0) {
      const unsigned int id = static_cast<unsigned int>(result);
      const std::string reason = result == -1                ? text(kMsgToolNotRun)
                                 : id == kToolPathNotValid   ? text(kMsgStagingPathNotValid)
                                                             : text(static_cast<unsigned long>(id));
      m_responder.log().error("The intermediate cache directory path could not be validated. Error[%s]",
                              reason.c_str());
      return stagingFailed(before, kNotValidated, reason);
    }
    // The tool's run committed the flags and let other writers in: the
    // path is stored on the right read again, and a refusal says what
    // stayed.
    if (const mm::request::Refusal refused = admitMediaAgent(client)) {
      return stagingFailed(before, kFailed, refused.text());
    }
    // The path goes to the access path the step switched, read again in
    // this turn: one another writer moved away from the media agent (or
    // replaced) meanwhile stops the step, so no path is stored on an access
    // path that is not the media agent's.
    IdxAccessPath_t now;
    const int reread = accessPaths.getInfoByHostForRegIdxCache(client, now);
    if (reread != 0 && reread != mm::db::kNoData) {
      m_responder.log().error("The access path of host id[%d] could not be read again", client);
      return failB();
    }
    if (reread == mm::db::kNoData || now.IdxAccessPathId != accessPath.IdxAccessPathId) {
      m_responder.log().error("The regular access path [%d] of host id[%d] was changed by another request meanwhile",
                              accessPath.IdxAccessPathId, client);
      mm::db::stopRequest(text(kMsgIndexConfigurationChanged, client));
      return stagingFailed(before, kFailed, mm::db::rightsWithdrawn());
    }
    if (accessPaths.setStagingCachePath(accessPath.IdxAccessPathId, m_state.stagingPath.c_str()) != 0) {
      m_responder.log().error("Failed to set the stagingcachepath on accesspath for given host id[%d]", client);
      return failB();
    }
  }
  return notifyMountService(before);
}

void Request::stagingKept(const StagingBefore& before, bool inUse, const std::string& path) {
  if (inUse == before.inUse && path == before.path) return;
  mm::request::sayWhatStaysOnFailure("staging cache",
                                     text(inUse ? kMsgStagingInUse : kMsgStagingNotInUse, before.indexPath, path));
}

Step Request::stagingFailed(const StagingBefore& before, unsigned long status, std::string reply) {
  mm::request::undoToCommitPoint(m_responder.log(), "the failed staging cache step says what stayed of it");
  MMDebug debug;
  IdxAccessPath_t stored;
  if (IDXAccessPathDB(debug).getInfo(before.accessPathId, stored) != 0) {
    m_responder.log().error("The index access path [%d] could not be read again: what stayed of the staging cache "
                            "step is not known",
                            before.accessPathId);
    return answer(m_state.operationCode, status, reply);
  }
  const bool inUse = (stored.Flags & 0x1) != 0;
  const std::string path = stored.StagingCachePath;
  if (inUse == before.inUse && path == before.path) return answer(m_state.operationCode, status, reply);
  reply += " " + text(inUse ? kMsgStagingInUse : kMsgStagingNotInUse, before.indexPath, path);
  const bool pathGiven = m_state.stagingSwitch == 1 || !m_state.stagingPath.empty();
  if (pathGiven && path != m_state.stagingPath) reply += " " + text(kMsgStagingPathNotStored, m_state.stagingPath);
  reply += " " + text(kMsgMountServiceNotTold);
  m_responder.log().error("The staging cache step of MediaAgent [%d] failed after a part of it was stored: %s",
                          m_state.mediaAgentClient.id, reply.c_str());
  return answer(m_state.operationCode, status, reply);
}

Step Request::notifyMountService(const StagingBefore& before) {
  const int client = m_state.mediaAgentClient.id;
  auto failB = [this, &before]() { return stagingFailed(before, kFailed, text(kMsgPropertiesNotSet)); };
  KVClient names(client);
  std::string mangled;
  std::string clientName;
  if (names.getNetworkHostnameMangled(mangled, nullptr) != 0 || names.getName(clientName, nullptr) != 0) {
    m_responder.log().error("Failed to get mangled name for id = %u with error '%s'.", static_cast<unsigned>(client),
                            names.getErrorString());
    return failB();
  }
  if (!writeAuditSoFar()) return failB();
  CKvNetwork network(m_info->userName);
  bool timedOut = false;
  int code = 0;
  std::string reason;
  const bool attached =
      !network.Attach_RemoteService(mangled, kMountService, 0, kNetworkTimeout, timedOut).IsError() && !timedOut;
  const bool pathGiven = m_state.stagingSwitch == 1 || !m_state.stagingPath.empty();
  stagingKept(before, m_state.stagingSwitch == 1, pathGiven ? m_state.stagingPath : before.path);
  if (!attached) {
    network.GetLastErrorGenericText(&code, reason, 0);
    m_responder.log().error(
        "ERROR: KvNetwork::attach to remote port failed with error # 0x%lx '%s'. KVMA restart on '%s' is required. "
        "TimedOut [%s]",
        static_cast<unsigned long>(code), reason.c_str(), mangled.c_str(), timedOut ? "True" : "False");
    return failB();
  }
  // The attach let other writers in: the notice names the media agent by
  // its name as stored now, not as read before the call.
  KVClient now(client);
  if (now.getName(clientName, nullptr) != 0) {
    m_responder.log().error("The name of client [%d] could not be read again after the attach: %s", client,
                            now.getErrorString());
    return failB();
  }
  KVMAUpdateIndexCacheRegistryReq notice;
  notice.Int1 = 0;
  notice.clientName = clientName.c_str();
  std::vector<unsigned char> body = noticeBody(notice);
  kvsDatabuf_v2 buffer;
  buffer.setExternalBuffer(body.data(), body.size());
  if (network.SendXDRMessage(kMsgIndexCacheRegistry, buffer, 0, kNetworkTimeout, timedOut).IsError() || timedOut) {
    network.GetLastErrorGenericText(&code, reason, 0);
    m_responder.log().error(
        "KVNetwork::sendXDRMessage to KVMA failed with error # 0x%lx '%s'. KVMA restart on '%s' is required. "
        "TimedOut[%s]",
        static_cast<unsigned long>(code), reason.c_str(), mangled.c_str(), timedOut ? "True" : "False");
    return failB();
  }
  return Step::Next;
}

Step Request::setMaxReservations() {
  MMDebug debug;
  MMHostDB hosts(debug);
  MMHost_t host;
  const int read = hosts.getInfoByClientId(m_state.mediaAgentId, host);
  auto failed = [this]() {
    m_responder.log().error("Failed to set the maximum number reservations for the specified Mediaagent in the DB.");
    return fail(text(kMsgReservationsNotSet));
  };
  // A media agent without a host row has no reservations to set.
  if (read == mm::db::kNoData) return Step::Next;
  if (read != 0) return failed();
  if (admitForOperation(m_state.mediaAgentId) == Step::End) return Step::End;
  const int previous = host.MaxReservations;
  const int maximum = static_cast<int>(m_state.maxReservations);
  if (KVMMDBHost().setMaxReservationsForMAClientId(m_state.mediaAgentId, maximum, nullptr) == -1) return failed();
  // Audited only once stored.
  addMediaAgentParam();
  m_audit.param(kParamReservations, previous, maximum);
  return Step::Next;
}

Step Request::setDataInterface() {
  ClientProperties properties(m_state.mediaAgentId);
  std::string current;
  if (properties.getDataPipeInterface(current) == 0 && current != m_state.dataInterface) {
    if (const mm::request::Refusal refused = guardMediaAgent(m_state.mediaAgentId)) return fail(refused.text());
    m_alert.fmtMsgString("    %s", text(kMsgDataInterfaceChanged, m_state.dataInterface).c_str());
  }
  if (admitForOperation(m_state.mediaAgentId) == Step::End) return Step::End;
  if (properties.setDataPipeInterface(m_state.dataInterface) != 0)
    return fail(text(kMsgDataInterfaceNotSet, m_state.hostName));
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol
