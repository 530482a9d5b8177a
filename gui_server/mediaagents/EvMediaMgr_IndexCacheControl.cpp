// Index caches and their profiles: the index cache properties reply (9103),
// the index cache control request (message type 172) that changes index
// caches and creates, removes and renames profiles (an index cache server
// profile hosted by a catalog server media agent, or a file-system share
// profile), and the two XML requests that are turned into binary control
// requests (_bridges.cpp).
//
// Rights: the control request changes installation-wide profiles,
// re-points a media agent's index cache and runs the directory tool on it,
// so it needs the right to manage the central server's storage
// configuration (OKtoModifyStorageResource: the storage guard, its
// condition-12 alert and a plain failure reply), asked before the first
// element.  The bridges add none: the binary request they build carries the
// caller's context and meets the guard of its own handler (this one, or the
// media agent control request's).  The properties reply only reads.
//
// Transactions: the request's writes are one request transaction, undone
// when the request fails; the directory tool's call (an outside call)
// commits what the request wrote before it, whose audit record is written
// first.  A tool that then fails answers the failure; the changes it
// committed stay.
//
// This file holds the registrations, the properties reply, the request's
// guard, its walk and the element actions; the profile operations are in
// _profiles.cpp (EvMediaMgr_IndexCacheControl.h).
#include "gui_server/mediaagents/EvMediaMgr_IndexCacheControl.h"

#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/mm/KVMMDBIdxInfo.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/security/EvBrowserSession.h"
#include "platform/security/EvSecurityCheck.h"

MM_HOST_CALL_AREA(IndexCacheControl) {
  MM_HOST_CALL(table, onMsgGetIndexCacheProperties, Reads);
  MM_HOST_CALL(table, onMsgIndexCacheControl, Writes);
}

MM_XML_DISPATCH_AREA(IndexCacheControl) {
  MM_XML_HANDLER(table, 0x01000bc8, onMsgSetCatalogProfileReq, Writes);
  MM_XML_HANDLER(table, 0x01000bca, onMsgSetMediaAgentIndexCacheReq, Writes);
}

namespace {

constexpr char kPropertiesTag[] = "EvMediaMgr::lookupIndexCacheProperties";
constexpr unsigned long kPropertiesReply = 9103;
constexpr unsigned long kMsgCacheNotFound = 0x230003c1;
constexpr unsigned long kNotFoundTextSize = 1025;

}  // namespace

bool EvMediaMgr::onMsgGetIndexCacheProperties(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kPropertiesTag, kPropertiesReply, {2}, [&] {
    return lookupIndexCacheProperties(info, info->parameterWord(1), info->parameterWord(2));
  });
}

bool EvMediaMgr::lookupIndexCacheProperties(MessageInfo* info, unsigned long /*unused*/, unsigned long cacheId) {
  using namespace mm::request::elements;
  EvDebug log(kPropertiesTag);
  const int id = static_cast<int>(cacheId);  // the caller checked that it fits
  MMIndexCacheReq request;
  MMIndexCacheResp response;
  request.cache.cacheId = id;
  request.requestCode = MMIndexCacheReq::kGetIndexCache;
  if (KVMMDBIdxInfo().executeIndexCacheRequest(request, response, 0) != 0) {
    char text[kNotFoundTextSize];
    EvGetLocText(kMsgCacheNotFound, text, sizeof text, info->localeId());
    addIdText(*this, 9097, id, "");
    addInt(*this, 9104, 1);
    addIdText(*this, 9105, 0, text);
    return true;
  }
  const MMIndexCacheInfo& cache = response.cache;
  std::string offline;
  KVMMDBbase::getIndexCacheOfflineString(cache.offlineReason, offline, 0);
  addIdText(*this, 9097, id, cache.cacheName);
  addInt(*this, 9104, cache.enabled);
  addIdText(*this, 9105, cache.onlineState, offline);
  addInt(*this, 8360, cache.cleanupPercent);

  MMDebug debug;
  IdxCache_t row;
  if (IDXCacheDB(debug).getInfo(id, row) == 0) {
    addInt(*this, 9156, row.MinFreeSpaceMB);
    addInt(*this, 9161, row.FreeSpaceWarningMB);
  } else {
    log.error("Cound not get information for index cache Id [%lu]", cacheId);
  }

  // The pool of the cache as the service reported it: the same id the cache
  // row holds, and known also when that row could not be read.
  KVMMIdxInfo index(1);
  MMIndexPoolInfo pool;
  if (index.getIndexPoolInfo(cache.poolId, pool) != 0) {
    log.debug("Cannot get Index Pool Info for Pool ID %d in Index Cache %lu", cache.poolId, cacheId);
    return false;
  }
  addInt(*this, 8359, pool.retentionDays);

  MMExtendedIndexAccessInfo* paths = nullptr;
  int count = 0;
  if (index.getIndexAccessPathsForIndexCache(id, paths, count) == 0) {
    for (int i = 0; i < count; ++i) {
      const MMExtendedIndexAccessInfo& path = paths[i];
      std::string pathOffline;
      KVMMDBbase::getIndexAccessPathOfflineString(path.offlineReason, pathOffline,
                                                  static_cast<int>(info->localeId()));
      addInts(*this, 9107, {path.accessPathId, path.enabled});
      addIdText(*this, 2055, path.clientId, path.clientName);
      addText(*this, 8033, path.path);
      addText(*this, 8445, path.userName);
      addIdText(*this, 9106, path.state, pathOffline);
    }
    KVMMIdxInfo::freeExtendedIndexAPInfoList(paths);
  }
  return true;
}

bool EvMediaMgr::onMsgIndexCacheControl(MessageInfo* info) {
  mm::indexcachecontrol::Request request(*this, info);
  return request.run();
}

namespace mm::indexcachecontrol {
namespace {

constexpr unsigned long kMsgCacheUnreadable = 0x2300024b;
constexpr unsigned long kMsgNotChanged = 0x2300024c;
constexpr unsigned long kMsgNoIndexCache = 0x230001c3;
constexpr unsigned long kMsgTextTooLong = 0x23000737;  // the characters the field holds
constexpr int kAuditRetentionDays = 0x540000b0;
constexpr int kParamRetentionDays = 0x55000187;  // cache id, old days, new days
constexpr size_t kLookedUpTextSize = 1024;
// The alert a refused storage guard raises (condition 12).
constexpr long kRefusalAlert = 2001;
// The records whose first 32 bits are the id of the name after them; the
// index cache's id 0 or below names a new profile.
constexpr unsigned int kLeadingIdElements[] = {kMediaAgent};
constexpr unsigned int kNoneLeadingIdElements[] = {kIndexCache};
// The elements whose data is one 32-bit value alone.
constexpr unsigned int kValueElements[] = {kEnabled, kCleanupPercent, kFreeSpaceThreshold, kFreeSpaceWarning,
                                           kRetentionDays};
constexpr size_t kEventTextSize = 1025;

}  // namespace

Request::Request(EvMediaMgr& mgr, MessageInfo* info)
    : m_mgr(mgr), m_info(info), m_responder(mgr, kTag), m_event(kTag), m_index(1) {
  m_event.setLocaleId(info->header.sequenceNumber);
}

bool Request::run() {
  if (!EvBrowserSession(static_cast<unsigned long>(m_responder.identity().user)).isBrowserSessionValid(
          m_info->browserSessionId)) {
    m_responder.log().error("Browser session id [%u] has been closed.", m_info->browserSessionId);
    return false;
  }
  {
    EvSecurityCheck check(m_info->header.sequenceNumber);
    EvAlertEx alert;
    alert.setAlert(kRefusalAlert);
    alert.setDomionId(check.getLocalDomionId(), nullptr);
    if (!m_mgr.OKtoModifyStorageResource(&check, m_info, alert, kTag, 0)) return false;
  }

  mm::request::ElementWalk walk(*m_info);
  while (walk.next()) {
    if (element(walk.type(), walk.element()) == Step::End) return m_result;
  }
  // The elements after one that does not fit were never read: the request
  // is not answered as done.
  if (walk.cutShort()) {
    m_responder.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    fail(walk.type(), m_responder.text(mm::request::kMsgWalkCutShort));
    return m_result;
  }
  return m_responder.answerOperation(m_kept.operationCode, 1, "");
}

Step Request::element(unsigned int type, const mm::request::ElementView& element) {
  // Ids and values are taken whole or refused, never as their low half.
  if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, element) ||
      mm::request::leadingIdOrNoneDoesNotFit(kNoneLeadingIdElements, type, element))
    return fail(type, m_responder.loggedText(mm::request::kMsgIdDoesNotFit, element.leadingIdNamed()));
  if (mm::request::valueDoesNotFit(kValueElements, type, element))
    return fail(type, m_responder.loggedText(mm::request::kMsgValueOfElementDoesNotFit, element.valueNamed(),
                                             static_cast<unsigned long>(type)));
  switch (type) {
    case kIndexCache:
      return indexCacheElement(element);
    case kEnabled:
      return enabledElement(element.word(0));
    case kAccessPathEnabled: {
      const int accessPathId = element.word(0);
      if (m_index.setIndexCacheAccessEnableDisable(accessPathId, element.word(1) != 0) != 0) {
        m_responder.log().error("Failed to enable or disable the  Index Cache Access Path for Access path ID [%d]",
                                accessPathId);
        return fail(kValueOperationId, messageText(kMsgNotChanged));
      }
      return Step::Next;
    }
    case kCleanupPercent:
    case kFreeSpaceThreshold:
    case kFreeSpaceWarning:
      return cacheSetting(type, element.word(0));
    case kRetentionDays:
      return retentionDaysElement(element.word(0));
    case kIgnored:
      return Step::Next;
    case kMediaAgent:
      m_kept.mediaAgentId = element.word(0);
      m_kept.mediaAgentName = std::string(element.text(4));
      return Step::Next;
    case kOperation:
      m_kept.operationCode = static_cast<unsigned int>(element.word(0));
      return operation();
    default: {
      m_responder.logUnprocessed(type);
      return fail(type, lookedUp(kMsgNoIndexCache));
    }
  }
}

Step Request::indexCacheElement(const mm::request::ElementView& element) {
  const int id = element.word(0);
  const std::string name(element.text(4));
  // The name is stored by a rename, a profile's creation or its rename.
  if (const std::optional<std::string> refused = mm::request::nameRefusal(name, m_responder.identity().locale)) {
    m_responder.log().error("The name of Index Cache [%d] is refused: %s", id, refused->c_str());
    return fail(kIndexCache, *refused);
  }
  m_kept.profileId = id;
  m_kept.profileName = name;
  // A create request names its new profile with id 0.
  if (id <= 0) return Step::Next;
  MMIndexCacheInfo cache;
  if (m_index.getIndexCacheInfoForMA(id, 0, cache) != 0) {
    m_responder.log().error("The index cache information cannot be retrieved from the DB for cache ID [%d]", id);
    return fail(kIndexCache, messageText(kMsgCacheUnreadable));
  }
  m_kept.cacheId = id;
  m_kept.cache = cache;
  // A longer name would be stored whole and read back cut, so that it never
  // compared equal and was written again on every request.
  constexpr size_t kNameChars = sizeof cache.cacheName - 1;
  if (name.size() > kNameChars) {
    m_responder.log().error("The new name of Index Cache [%d] is longer than the %zu characters it keeps", id,
                            kNameChars);
    return fail(kIndexCache, m_responder.text(kMsgTextTooLong, static_cast<unsigned long>(kNameChars)));
  }
  // A cache named by its id alone keeps its name.
  if (!mm::request::keepsStoredName(name) && name != cache.cacheName) {
    if (m_index.setIndexCacheName(id, name.c_str()) != 0) {
      m_responder.log().error("Failed to change Index Cache Name for cache ID [%d]", id);
      return fail(kIndexCache, messageText(kMsgNotChanged));
    }
  }
  return Step::Next;
}

Step Request::enabledElement(int value) {
  if (m_kept.cacheId == 0) {
    m_responder.log().error("No Index Cache to perform the operation on was specified");
    return fail(kValueOperationId, messageText(kMsgNoIndexCache));
  }
  const int cacheId = m_kept.cacheId;
  if (value == m_kept.cache.enabled) return Step::Next;
  if (m_index.setIndexCacheEnableDisable(cacheId, value != 0) != 0) {
    m_responder.log().error("Failed to Enable/Disable Index Cache for cache ID [%d]", cacheId);
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  m_kept.cache.enabled = value;
  int code = 0;
  if (value == 0) {
    code = m_index.setIndexCacheOnlineOffline(cacheId, false, 1);
  } else if (value == 1) {
    code = m_index.setIndexCacheOnlineOffline(cacheId, true, 0);
  }
  if (code != 0) {
    m_responder.log().error("Failed to set Index Cache Online or Offline for cache ID [%d]", cacheId);
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  return Step::Next;
}

Step Request::cacheSetting(unsigned int type, int value) {
  MMDebug debug;
  IDXCacheDB caches(debug);
  const int cacheId = m_kept.cacheId;
  int code = 0;
  const char* failure = nullptr;
  switch (type) {
    case kCleanupPercent:
      m_kept.cleanupPercent = value;
      if (cacheId == 0) return Step::Next;
      code = caches.setAgeingDiskSpacePercentage(cacheId, value);
      failure = "Failed to set Retention Disk Space Percentage for CacheID [%d]";
      break;
    case kFreeSpaceThreshold:
      m_kept.freeSpaceThreshold = value;
      if (cacheId == 0) return Step::Next;
      code = caches.setFreeSpaceThresholdMB(cacheId, value);
      failure = "Failed to set index cache free space threshold for index cache [%d]";
      break;
    default:
      m_kept.freeSpaceWarning = value;
      if (cacheId == 0) return Step::Next;
      code = caches.setFreeSpaceWarningThresholdMB(cacheId, value);
      failure = "Failed to set index cache free space warning threshold for index cache [%d]";
      break;
  }
  if (code != 0) {
    m_responder.log().error(failure, cacheId);
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  return Step::Next;
}

Step Request::retentionDaysElement(int value) {
  m_kept.retentionDays = value;
  const int cacheId = m_kept.cacheId;
  if (cacheId == 0) return Step::Next;
  const int current = m_index.getIndexRetentionDaysForMA();
  if (value == current) return Step::Next;
  MMDebug debug;
  if (IDXPoolDB(debug).setNumberOfAgeingDays(m_kept.cache.poolId, value) != 0) {
    m_responder.log().error("Failed to set Index Cache Ageing days for CacheID [%d]", cacheId);
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  // The user of this request, whoever another request named.
  if (mm::request::AuditRecord(KvEntities::EntityType{}, 0, kAuditRetentionDays, m_responder.identity().user)
          .param(kParamRetentionDays, cacheId, current, value)
          .write() != 0) {
    m_responder.log().error("The audit record of the ageing days of CacheID [%d] could not be written", cacheId);
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  return Step::Next;
}

Step Request::fail(unsigned long operationId, const std::string& text) {
  m_result = m_responder.answerOperation(operationId, 0, text);
  return Step::End;
}

std::string Request::messageText(unsigned long messageId, const std::string* argument) {
  char text[kEventTextSize];
  m_event.clearArguments();
  if (argument) m_event << argument->c_str();
  m_event.evPrintf(messageId, text, sizeof text, m_info->header.sequenceNumber);
  m_event.clearArguments();
  return text;
}

std::string Request::lookedUp(unsigned long messageId) {
  char text[kLookedUpTextSize];
  EvGetLocText(messageId, text, sizeof text, m_responder.identity().locale);
  return text;
}

void Request::infoEvent(int messageId, const std::string& first, const std::string* second) {
  m_event.clearArguments();
  m_event << first.c_str();
  if (second) m_event << second->c_str();
  m_event.InfoEvent(messageId, 0, 0);
  m_event.clearArguments();
}

}  // namespace mm::indexcachecontrol
