// The elements of the media agent control request: what each records, and
// the elements that run an access check or open a credential when the walk
// meets them.  Values are read through the element view: a value shorter
// than its width reads its missing bytes as zero, a text part past the
// element's end as empty; an id element and a value element are read whole
// (idDoesNotFit, valueDoesNotFit), the id of an {id; name} record checked
// (leadingIdDoesNotFit).
#include <algorithm>
#include <string>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimSystemOS.h"
#include "platform/external/EvExternal.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kMsgNoOperatingSystem = 0x42000027;
constexpr unsigned long kMsgClientRowUnreadable = 0x2300024c;
constexpr unsigned long kMsgRecoveryBackupRunning = 0x230004f4;
// The administrative job type of a disaster recovery backup.
constexpr int kRecoveryBackupJob = 11;
// The longest share user name and password kept.
constexpr size_t kCredentialLength = 1023;

// The elements whose data is an id alone.
constexpr unsigned int kIdElements[] = {kDomain, kMediaAgentId, kLibraryId};
// The records whose first 32 bits are the id of the name after them ({id;
// name}: a client, the update cache agent as the properties give it): the
// id is refused when negative, the rest not looked at.  The index cache's id
// -1 names none.
constexpr unsigned int kLeadingIdElements[] = {kMediaAgentClient, kRemoteRenameName, kRemoteRenameHost,
                                               kRemoteRenameCentor, kRenameName, kRenameHost, kRenameCentor,
                                               kUpdateCacheAgent};
constexpr unsigned int kNoneLeadingIdElements[] = {kIndexCache};
// The elements whose data is one 32-bit value alone (a switch, attribute
// bits, days, a percentage, megabytes, a count).
constexpr unsigned int kValueElements[] = {kPatchCacheFlag, kOnline, kAttributes, kScanInterval, kRetentionDays,
                                           kCleanupPercent, kIndexCacheServer, kCopyOptions, kMaxReservations,
                                           kFreeSpaceThreshold, kFreeSpaceWarning, kAccessPathFlags, kLogsCache};

std::string textOf(const mm::request::ElementView& element, size_t offset = 0) {
  return std::string(element.text(offset));
}

IdName idName(const mm::request::ElementView& element) { return {element.word(0), textOf(element, 4)}; }

}  // namespace

Step Request::element(unsigned int type, const mm::request::ElementView& element) {
  RequestState& s = m_state;
  // An id (domain, media agent, library) is read whole, never cut to its
  // first word: one that does not fit is answered before it is recorded.
  if (mm::request::idDoesNotFit(kIdElements, type, element))
    return fail(m_responder.loggedText(mm::request::kMsgIdDoesNotFit, element.idNamed()));
  if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, element) ||
      mm::request::leadingIdOrNoneDoesNotFit(kNoneLeadingIdElements, type, element))
    return fail(m_responder.loggedText(mm::request::kMsgIdDoesNotFit, element.leadingIdNamed()));
  // A value is recorded whole or refused, never as its low half.
  if (mm::request::valueDoesNotFit(kValueElements, type, element))
    return fail(m_responder.loggedText(mm::request::kMsgValueOfElementDoesNotFit, element.valueNamed(),
                                       static_cast<unsigned long>(type)));
  switch (type) {
    case kRowEnd:
    case kIgnored9427:
    case kIgnored16701:
      return Step::Next;
    case kOperation:
      return operationElement(element);
    case kMediaAgentId:
      return mediaAgentIdElement(element);
    case kLibraryId:
      return libraryIdElement(element);
    case kIndexCachePath:
      s.seen.insert(type);
      return indexCachePathElement(element);
    case kPatchCachePath:
      return patchCachePath(element);
    case kPatchCacheFlag:
      return patchCacheFlag(element);
    case kUpdateCacheAgent:
      return updateCacheAgent(element);
    case kMaintenance:
      return maintenance(element);
    case kShareUser:
    case kSharePassword:
      shareCredential(type, element);
      return Step::Next;
    case kOnline:
      s.seen.insert(type);
      onlineElement(element);
      return Step::Next;
    case kDomain:
      s.domainId = element.word(0);
      m_alert.setDomionId(s.domainId, nullptr);
      return Step::Next;
    case kPropertyXml:
      s.propertyDocument += textOf(element);
      return Step::Next;
    default:
      break;
  }

  // The elements that only record.
  switch (type) {
    case kMediaAgentClient: s.mediaAgentClient = idName(element); break;
    case kDataInterface: s.dataInterface = textOf(element, 4); break;
    case kRemoteRenameName:
    case kRenameName: s.renames[0] = idName(element); break;
    case kRemoteRenameHost:
    case kRenameHost: s.renames[1] = idName(element); break;
    case kRemoteRenameCentor:
    case kRenameCentor: s.renames[2] = idName(element); break;
    case kAttributes: s.attributes = static_cast<unsigned int>(element.word(0)); break;
    case kScanInterval: s.scanInterval = static_cast<unsigned int>(element.word(0)); break;
    case kDescription: s.description += textOf(element); break;
    case kRetentionDays: s.retentionDays = element.word(0); break;
    case kCleanupPercent: s.cleanupPercent = element.word(0); break;
    case kIndexCacheServer: s.indexCacheServer = static_cast<unsigned int>(element.word(0)); break;
    case kIndexCache: s.indexCache = idName(element); break;
    case kAccessPathStatus: s.accessPathStatus = element.word(1) != 0; break;
    case kMaxReservations: s.maxReservations = static_cast<unsigned int>(element.word(0)); break;
    case kFreeSpaceThreshold: s.freeSpaceThreshold = element.word(0); break;
    case kFreeSpaceWarning: s.freeSpaceWarning = element.word(0); break;
    case kStagingCachePath:
      s.stagingSwitch = element.word(0);
      s.stagingPath = textOf(element, 4);
      break;
    case kLogsCachePath: s.logsCachePath = textOf(element); break;
    case kLogsCache: s.logsCache = element.word(0); break;
    case kNetworkRetry:
      for (size_t i = 0; i < 3; ++i) s.networkRetry[i] = element.word(i);
      s.networkRetryAllZero = s.networkRetry[0] == 0 && s.networkRetry[1] == 0 && s.networkRetry[2] == 0;
      break;
    // Recorded without a seen flag.
    case kCopyOptions: s.copyOptions = element.word(0); return Step::Next;
    case kAccessPathFlags: s.accessPathFlags = static_cast<unsigned int>(element.word(0)); return Step::Next;
    default:
      m_responder.logUnprocessed(type);
      return Step::Next;
  }
  s.seen.insert(type);
  return Step::Next;
}

Step Request::mediaAgentIdElement(const mm::request::ElementView& element) {
  m_state.mediaAgentId = element.word(0);
  m_alert.setMediaAgentId(m_state.mediaAgentId, nullptr);
  if (const mm::request::Refusal refused = guardMediaAgent(m_state.mediaAgentId)) {
    m_state.lastCheck = false;
    m_state.lastCheckUnread = refused.failed();
    return refusePlain(refused.text());
  }
  m_state.lastCheck = true;

  int systemOsId = 0;
  const bool osIdRead = KVClient(m_state.domainId, m_state.mediaAgentId).getOperatingSystemId(systemOsId, nullptr) == 0;
  if (!osIdRead) m_responder.log().error("%s", logText(kMsgNoOperatingSystem).c_str());
  KVSimSystemOS system;
  system.setFocus(KVPI_Focus::getFocus());
  const bool found = system.lookupSystemOS(static_cast<unsigned long>(systemOsId));
  if (!found && systemOsId == 0) {
    m_responder.log().error("Lookup System OS failed");
  } else {
    m_state.mediaAgentOsId = system.getOSId();
  }
  // A system id that is not there, or not read, leaves the operating system
  // unknown: what depends on it is not run for another one.
  m_state.mediaAgentOsUnread = !osIdRead || (!found && systemOsId != 0);
  return Step::Next;
}

Step Request::libraryIdElement(const mm::request::ElementView& element) {
  m_state.libraryId = element.word(0);
  m_alert.setLibraryId(m_state.libraryId, nullptr);
  const mm::request::Refusal refused = m_libraries.guard(m_mgr, who(), m_alert, m_state.domainId, m_state.libraryId);
  m_state.lastCheck = !refused;
  m_state.lastCheckUnread = refused.failed();
  return refused ? refusePlain(refused.text()) : Step::Next;
}

void Request::onlineElement(const mm::request::ElementView& element) {
  m_state.online = static_cast<unsigned int>(element.word(0));
  // A refusal has raised its alert; it only makes the next operation fail.
  const mm::request::Refusal refused = guardMediaAgent(m_state.mediaAgentId);
  m_state.lastCheck = !refused;
  m_state.lastCheckUnread = refused.failed();
}

Step Request::indexCachePathElement(const mm::request::ElementView& element) {
  std::string path = textOf(element);
  if (!path.empty() && path.back() == '/') path.pop_back();
  m_state.indexCachePath = path;
  if (const mm::request::Refusal refused = guardMediaAgent(m_state.mediaAgentId)) {
    m_state.lastCheck = false;
    m_state.lastCheckUnread = refused.failed();
    return refusePlain(refused.text());
  }
  m_state.lastCheck = true;

  MMDebug debug;
  MMMiscDB misc(debug);
  APP_Client_t row;
  if (const int code = misc.getClientInfo(m_state.mediaAgentId, row); code != 0) {
    m_responder.log().error("Failed to get mediaAgent[%d] info due to error [%d]", m_state.mediaAgentId, code);
    return answer(kClientRowOperationId, kFailed, text(kMsgClientRowUnreadable));
  }
  if (KVManageDBForJM::areAdminTypeJobsRunningForMediaAgent(kRecoveryBackupJob, row.net_hostname, 0, true)) {
    m_responder.log().error("Failed to change Index cache path. DR backup running for this media agent [%s] ",
                            row.net_hostname);
    return fail(text(kMsgRecoveryBackupRunning));
  }
  return Step::Next;
}

void Request::shareCredential(unsigned int type, const mm::request::ElementView& element) {
  std::string opened;
  char prepared[MessageInfo::kElementCapacity];
  unsigned long size = sizeof prepared;
  const bool password = type == kSharePassword;
  if (EvExternal(0).decryptAndPrepForStorage(m_info, element.data(), element.size(),
                                             password ? EvExternal::kModePassword : EvExternal::kModeUserName,
                                             opened, nullptr, password ? &size : nullptr,
                                             password ? prepared : nullptr) != 1) {
    m_responder.log().error("failed to decrypt password");
    return;
  }
  if (password) {
    m_state.sharePassword.assign(prepared, std::min<size_t>(size, kCredentialLength));
  } else {
    m_state.shareUser = opened.substr(0, kCredentialLength);
  }
  m_state.seen.insert(type);
}

}  // namespace mm::mediaagentcontrol
