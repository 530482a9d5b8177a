// Retention days, cleanup percentage, free-space thresholds and the
// staging directory of the media agent's index cache, applied inside the
// index cache steps: edited in the working copies, stored in the database,
// and for a media agent of the new index configuration also written to its
// client properties (on every request that reaches these steps), with the
// catalog migrations of _migration.cpp before that record is written.
// Each change is audited and appended to the request alert's text.
//
// A threshold for a media agent whose cache has a catalog server other than
// itself is stored as a local value of its access path, not on the shared
// cache.
#include <string>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/clients/ClientProperties.h"
#include "platform/mm/KVMMDBIdxInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/MMDebug.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kMsgPropertiesNotSet = 0x230003c0;
constexpr unsigned long kMsgProfileNotRead = 0x2300024c;
constexpr unsigned long kMsgWarningThresholdChanged = 0x230003fe;  // previous, new
constexpr int kMediaAgentEntity = 11;
constexpr int kAuditOperation = 0x5400007a;
constexpr int kParamRetention = 0x55000187;         // pool id, old days, new days
constexpr int kParamThreshold = 0x550001a5;         // pool id, previous, new
constexpr int kParamWarning = 0x550001a6;           // pool id, previous, new
constexpr int kParamCacheEnabled = 0x5500057a;      // media agent name
constexpr int kParamCacheDisabled = 0x5500057b;     // media agent name
constexpr int kParamMinFreeSpace = 0x550004df;      // name, old, new
constexpr int kParamAlertFreeSpace = 0x550004e0;    // name, old, new
constexpr int kParamRetentionDays = 0x550004e1;     // name, old, new
// The record shows the complement of the stored percentage: a change from 20 to 30 is recorded as
// 80 to 70.
constexpr int kParamCleanup = 0x550004e2;           // name, 100 - old, 100 - new
// Also used by EvMediaMgr::isCatalogProfileEnabled at the end of the file, outside this namespace,
// by its qualified name.
constexpr int kRegularCache = 1;
constexpr int kPropertyMissing = -1;  // ClientProperties: no such property

// Takes two integers, the previous and the new value. Only the free space threshold uses it; the
// warning threshold has a localized message instead.
constexpr char kThresholdChanged[] =
    "The Index Cache Minimum free space threshold was changed from %d MB to %d MB. When the free space falls below "
    "this value, the index cache will be taken offline.";

// Formats up to three integers; a format with two placeholders leaves the default third unused.
// Text beyond 511 characters is cut off, not overrun.
std::string formatted(const char* format, int first, int second, int third = 0) {
  char buffer[512];
  snprintf(buffer, sizeof buffer, format, first, second, third);
  return buffer;
}

}  // namespace

// Cleanup percentage and retention days change only in the working copies here, and storeRetention
// writes them later. The staging directory and its flag go to the database at once, so they need
// the right on the media agent's client first.
Step Request::editRetention() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  // An unchanged percentage leaves no line in the alert. This text is added before the value is
  // stored, unlike the retention text, which storeRetention adds once its write succeeded.
  if (s.given(kCleanupPercent) && s.cleanupPercent != w.cache.cleanupPercent) {
    m_alert.getMsgString() +=
        formatted("The index cache cleanup percent was changed from %d to %d percent.", w.cache.cleanupPercent,
                  s.cleanupPercent);
    w.cache.cleanupPercent = s.cleanupPercent;
  }
  // Taken without a comparison: storeRetention compares it with the loaded pool to decide whether
  // there is a change to record.
  if (s.given(kRetentionDays)) w.pool.retentionDays = s.retentionDays;
  if (!s.given(kStagingCachePath)) return Step::Next;

  const int client = s.mediaAgentClient.id;
  if (admitForOperation(client) == Step::End) return Step::End;
  MMDebug debug;
  IDXAccessPathDB accessPaths(debug);
  IdxAccessPath_t regular;
  // Without a loaded configuration the staging directory goes on the
  // access path whose flags are updated below.
  const bool regularRead = accessPaths.getInfoByHostForRegIdxCache(client, regular) == 0;
  // The directory may go on another access path than the flag: it follows the loaded configuration
  // when there is one, while the flag further down is set on the regular cache's path.
  const int stagingPath = w.loaded ? w.path.accessPathId : regular.IdxAccessPathId;
  // The length test keeps room for the terminating zero, so a path exactly as long as the field is
  // refused. Access path id 0 means there is no path to write to. Both are tested before the
  // database call, which they keep from running.
  if (s.stagingPath.size() >= sizeof regular.StagingCachePath || stagingPath == 0 ||
      accessPaths.setStagingCachePath(stagingPath, s.stagingPath.c_str()) != 0) {
    m_responder.log().error("Could not set Intermediate Index cache for IdxAccessPathId [%d].", stagingPath);
    return fail("");
  }
  // Reported only now because a loaded configuration can store the directory without this read.
  // The flag update cannot do without it, as it starts from the flags just read.
  if (!regularRead) {
    m_responder.log().error("Failed to get the accesspath info for given host id");
    return fail(text(kMsgPropertiesNotSet));
  }
  if (s.stagingSwitch != 0 && s.stagingSwitch != 1) {
    m_responder.log().error("Failed to set the flag on accesspath: unexpected flags %d for given host id[%d]",
                            s.stagingSwitch, client);
    return fail(text(kMsgPropertiesNotSet));
  }
  // Only the lowest bit follows the switch and the other flags are kept: 6 becomes 7 with switch
  // 1, and 7 becomes 6 with switch 0.
  const int flags = s.stagingSwitch == 1 ? (regular.Flags | 0x1) : (regular.Flags & ~0x1);
  if (accessPaths.updateFlags(regular.IdxAccessPathId, flags) != 0) {
    m_responder.log().error("Failed to set the flag on accesspath for given host id[%d]", client);
    return fail(text(kMsgPropertiesNotSet));
  }
  return Step::Next;
}

// Writes the cleanup percentage, then the retention days, then the thresholds; a failure stops the
// writes after it. Failures come back in two ways: a failed write leaves its code in CODE and
// returns Step::Next, while a refusal or an unreadable profile has already been answered and
// returns Step::End. A caller has to look at both.
Step Request::storeRetention(int& code) {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  const int mediaAgent = s.mediaAgentId;
  KVMMDBIdxInfo service;
  code = 0;
  // With targetEmpty set, the percentage and the days are written even when the request carries
  // neither, using what the working copies hold.
  if (w.targetEmpty || s.given(kCleanupPercent)) {
    MMIndexCacheReq request;
    MMIndexCacheResp response;
    request.requestCode = MMIndexCacheReq::kSetCacheCleanupPercent;
    request.cache.cacheId = w.cache.cacheId;
    request.cache.cleanupPercent = w.cache.cleanupPercent;
    code = service.executeIndexCacheRequest(request, response, mediaAgent);
  }
  if (code == 0 && (w.targetEmpty || s.given(kRetentionDays))) {
    MMIndexCacheReq request;
    MMIndexCacheResp response;
    request.requestCode = MMIndexCacheReq::kSetPoolRetentionDays;
    request.pool.poolId = w.pool.poolId;
    request.pool.retentionDays = w.pool.retentionDays;
    code = service.executeIndexCacheRequest(request, response, mediaAgent);
    // Days equal to the loaded ones are still written but leave no trace: 15 loaded and 30 wanted
    // gives an alert line and an audit parameter, 30 and 30 gives neither.
    if (code == 0 && w.loadedPool.retentionDays != w.pool.retentionDays) {
      m_alert.getMsgString() +=
          formatted("Index Cache retention time changed from [%d] to [%d] days on Index Cache [%d].",
                    w.loadedPool.retentionDays, w.pool.retentionDays, w.pool.poolId);
      m_audit.entity(static_cast<KvEntities::EntityType>(kMediaAgentEntity), mediaAgent);
      m_audit.param(kParamRetention, w.pool.poolId, w.loadedPool.retentionDays, w.pool.retentionDays);
    }
  }
  // A failure above also leaves here with Step::Next, its code still in CODE for the caller.
  if (code != 0 || (!s.given(kFreeSpaceThreshold) && !s.given(kFreeSpaceWarning))) return Step::Next;

  MMDebug debug;
  IDXCacheDB caches(debug);
  IDXAccessPathDB accessPaths(debug);
  IdxCache_t old;
  // A cache just changed has no values before; the loaded one's are the
  // audit record's and the alert's.
  const bool oldKnown = !w.cacheChanged && caches.getInfo(w.cache.cacheId, old) == 0;
  if (!w.cacheChanged && !oldKnown) unreadForRecord("The free-space thresholds of the index cache");
  // One row per threshold, so that one loop serves both: the member pointers select the field
  // holding the previous value and the setter, in a local form for the access path and a shared
  // form for the cache.
  struct Threshold {
    unsigned int element;
    int value;
    int IdxAccessPath_t::*local;
    int IdxCache_t::*shared;
    int (IDXAccessPathDB::*setLocal)(int, int, int, DBtran*);
    int (IDXCacheDB::*setShared)(int, int, DBtran*);
    const char* sharedFailure;
    int param;
  };
  const Threshold thresholds[] = {
      {kFreeSpaceThreshold, s.freeSpaceThreshold, &IdxAccessPath_t::DiskFreeThresholdMB, &IdxCache_t::MinFreeSpaceMB,
       &IDXAccessPathDB::setLocalFreeSpaceThresholdMB, &IDXCacheDB::setFreeSpaceThresholdMB,
       "Failed to set index cache free space threshold for index cache [%d]", kParamThreshold},
      {kFreeSpaceWarning, s.freeSpaceWarning, &IdxAccessPath_t::DiskFreeWarningThreshholdMB,
       &IdxCache_t::FreeSpaceWarningMB, &IDXAccessPathDB::setLocalFreeSpaceWarningThresholdMB,
       &IDXCacheDB::setFreeSpaceWarningThresholdMB,
       "Failed to set index cache free space warning threshold for index cache [%d]", kParamWarning},
  };
  for (const Threshold& t : thresholds) {
    if (!s.given(t.element)) continue;
    if (t.element == kFreeSpaceThreshold) {
      m_audit.entity(static_cast<KvEntities::EntityType>(kMediaAgentEntity), mediaAgent);
    }
    // Declared inside the loop because the lookup only ever sets FOUND to true; a result kept from
    // the first threshold would otherwise carry over to the second.
    bool found = false;
    int accessPathId = 0;
    IdxAccessPath_t accessPath;
    // Decides where the value belongs. A failed lookup ends the request rather than falling back
    // to the shared cache, where the value would reach the other media agents on it.
    if (m_mgr.isCatalogProfileEnabled(w.cache.cacheId, mediaAgent, found, accessPathId, accessPath, nullptr) != 0) {
      m_responder.log().error("Failed to get index cache catalog enabled info for index cache [%d]", w.cache.cacheId);
      return answer(kClientRowOperationId, kFailed, text(kMsgProfileNotRead));
    }
    int previous = 0;
    bool stored = false;
    // A local value concerns this access path alone, so the check on the cache's other sharers is
    // not made in this branch.
    if (found && accessPathId != 0) {
      previous = accessPath.*t.local;
      stored = (accessPaths.*t.setLocal)(w.cache.cacheId, accessPathId, t.value, nullptr) == 0;
      if (!stored) {
        m_responder.log().error(
            "Failed to set index accesspath free space threshold for index cache [%d] and accesspath [%d]",
            w.cache.cacheId, accessPathId);
        // Step::Next together with a non-zero CODE: the caller learns of the failure from CODE,
        // and the remaining threshold is not tried.
        code = -1;
        return Step::Next;
      }
    } else {
      // Meaningful only when oldKnown is set. Without it the sharers are checked whatever the
      // value, since it cannot be shown that nothing changes; a known and equal value skips that
      // check.
      previous = old.*t.shared;
      // The cache's own value is every media agent's on it.
      if ((!oldKnown || previous != t.value) && admitCacheSharers(w.cache.cacheId) == Step::End) return Step::End;
      stored = (caches.*t.setShared)(w.cache.cacheId, t.value, nullptr) == 0;
      if (!stored) {
        m_responder.log().error(t.sharedFailure, w.cache.cacheId);
        code = -1;
        return Step::Next;
      }
    }
    // Needs oldKnown in the local case too, so a cache that was just changed gets no threshold
    // record. A known 1024 replaced by 2048 is recorded, 2048 stored again is not.
    if (stored && oldKnown && previous != t.value) {
      m_alert.getMsgString() += t.element == kFreeSpaceThreshold
                                    ? formatted(kThresholdChanged, previous, t.value)
                                    : mm::request::locText(kMsgWarningThresholdChanged, 0, previous, t.value);
      m_audit.param(t.param, w.pool.poolId, previous, t.value);
    }
  }
  return Step::Next;
}

// Reads the five stored properties, sets those that the request changes or that still read as 0,
// runs the two migrations and writes a single audit record at the end. That record is a local one,
// separate from m_audit, and is passed to the migrations as well.
Step Request::clientPropertySettings() {
  const RequestState& s = m_state;
  const int mediaAgent = s.mediaAgentId;
  // The records below name the media agent as stored now: the index cache
  // steps' tool runs may have let another writer rename it.
  if (!clientNameAsStored()) return databaseFailed("The name of the media agent could not be read again.");
  const std::string& name = s.clientRowName;
  if (admitForOperation(mediaAgent) == Step::End) return Step::End;
  mm::request::AuditRecord audit(kMediaAgentEntity, mediaAgent, kAuditOperation, who().user);
  ClientProperties properties(mediaAgent);
  // Each format passed in must hold two integer placeholders, the media agent first and the error
  // code second.
  auto failed = [this, mediaAgent](const char* line, int code) {
    m_responder.log().error(line, mediaAgent, code);
    return fail("");
  };
  // A property that is not set reads as 0; one that cannot be read is
  // never taken for 0 (and overwritten).
  int enabled = 0, minFree = 0, alertFree = 0, days = 0, cleanup = 0;
  // All five are read before the first one is set, so an unreadable property ends the step with
  // none of them changed.
  for (const auto& [get, value] : {std::pair{&ClientProperties::getIdxCacheEnabled, &enabled},
                                   std::pair{&ClientProperties::getIdxMinFreeSpaceMB, &minFree},
                                   std::pair{&ClientProperties::getIdxAlertFreeSpaceMB, &alertFree},
                                   std::pair{&ClientProperties::getIdxAgeDays, &days},
                                   std::pair{&ClientProperties::getIdxCleanupPercent, &cleanup}}) {
    const int code = (properties.*get)(*value, nullptr);
    if (code != 0 && code != kPropertyMissing) {
      return failed("Failed to read the index cache properties of MA [%d] with error [%d]", code);
    }
  }

  if (s.given(kAccessPathStatus)) {
    const int wanted = s.accessPathStatus ? 1 : 0;
    if (const int code = properties.setIdxCacheEnabled(wanted)) {
      return failed("Failed to update index cache access path status for MA [%d] with error [%d]", code);
    }
    // The reason is set only when the cache is being disabled; enabling it leaves the stored
    // reason alone.
    if (wanted == 0) {
      if (const int code = properties.setIdxDisabledReason(1)) {
        return failed("Failed to update index cache access path offline reason for MA [%d] with error [%d]", code);
      }
    }
    // Any stored value other than 1 counts as disabled. Disabling a media agent whose property was
    // missing therefore sets the property but records no change.
    if (wanted != (enabled == 1 ? 1 : 0)) audit.param(wanted ? kParamCacheEnabled : kParamCacheDisabled, name);
  }

  // A stored 0 counts as not set: the request state's value is then written and recorded even if
  // the element did not come. Once a value is stored, only a given and different one replaces it.
  if ((s.given(kFreeSpaceThreshold) && s.freeSpaceThreshold != minFree) || minFree == 0) {
    if (const int code = properties.setIdxMinFreeSpaceMB(s.freeSpaceThreshold)) {
      return failed("Failed to update index cache minimum free space for MA [%d] with error [%d]", code);
    }
    audit.param(kParamMinFreeSpace, name, minFree, s.freeSpaceThreshold);
  }
  // Same rule as for the minimum free space, with the warning value.
  if (alertFree == 0 || (s.given(kFreeSpaceWarning) && s.freeSpaceWarning != alertFree)) {
    if (const int code = properties.setIdxAlertFreeSpaceMB(s.freeSpaceWarning)) {
      return failed("Failed to update index cache alert free space for MA [%d] with error [%d]", code);
    }
    audit.param(kParamAlertFreeSpace, name, alertFree, s.freeSpaceWarning);
  }
  // Unlike the thresholds, given days are written even when they equal the stored ones, so the
  // record needs a comparison of its own.
  if (m_index.targetEmpty || s.given(kRetentionDays) || days == 0) {
    if (const int code = properties.setIdxAgeDays(s.retentionDays)) {
      return failed("Failed to update index cache retention days for MA ID [%d] with error [%d]", code);
    }
    if (s.retentionDays != days) audit.param(kParamRetentionDays, name, days, s.retentionDays);
  }
  // Follows the thresholds' rule again: 0 counts as not set, otherwise the percentage must be
  // given and different.
  if (cleanup == 0 || (s.given(kCleanupPercent) && s.cleanupPercent != cleanup)) {
    if (const int code = properties.setIdxCleanupPercent(s.cleanupPercent)) {
      return failed("Failed to update index cache cleanup percentage for MA ID [%d] with error [%d]", code);
    }
    audit.param(kParamCleanup, name, 100 - cleanup, 100 - s.cleanupPercent);
  }

  // The second migration does not start if the first one ended the request. Either ending also
  // skips the audit write below, so the parameters gathered so far are not recorded here.
  if (migrateDirectories(audit) == Step::End || migrateLogsCache(audit) == Step::End) return Step::End;
  // Without parameters nothing changed that needs recording, and no empty record is written. A
  // record that cannot be written fails the step.
  if (audit.params() > 0 && audit.write() != 0) {
    return databaseFailed("The audit record of the index cache properties could not be written.");
  }
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol

// Looks for an access path of the client's regular cache whose ClientId differs from the cache's
// catalog server. Returns 0 when the lookup worked, whether or not a path matched, and -1 when the
// cache or the list could not be read. FOUND, the id and the path are written only on a match, so
// the caller must start them at false and 0.
int EvMediaMgr::isCatalogProfileEnabled(int cacheId, int clientId, bool& found, int& accessPathId,
                                        IdxAccessPath_t& accessPath, DBtran* /*tran*/) {
  const char* tag = "EvMediaMgr::isCatalogProfileEnabled";
  EvDebug log(tag);
  MMDebug debug;
  IdxCache_t cache;
  if (IDXCacheDB(debug).getInfo(cacheId, cache) != 0) {
    log.Error(tag, "Failed to get index cache info index cache [%d]", cacheId);
    return -1;
  }
  // Starts as null because the list is released on the failure path too.
  IdxAccessPath_t* list = nullptr;
  int count = 0;
  if (IDXAccessPathDB(debug).getListOfIndexPathForHostAndCacheType(clientId, mm::mediaagentcontrol::kRegularCache,
                                                                   list, count) != 0) {
    IDXAccessPathDB::DeleteList(list);
    log.Error(tag, "isCatalogProfileEnabled::Failed to get index accesspath for host[%d] and cacheType regular",
              clientId);
    return -1;
  }
  // Without a catalog server nothing matches, and storeRetention then uses the shared cache value.
  if (cache.CatalogServerClientId > 0) {
    for (int i = 0; i < count; ++i) {
      // With catalog server 12, a path of client 7 matches and the first such path wins. A path of
      // client 12 itself is passed over.
      if (list[i].ClientId != cache.CatalogServerClientId) {
        found = true;
        accessPathId = list[i].IdxAccessPathId;
        // Copied out because the list is released before the return.
        accessPath = list[i];
        break;
      }
    }
  }
  IDXAccessPathDB::DeleteList(list);
  return 0;
}
