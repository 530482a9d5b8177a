// The index cache section of the media agent properties block: retention
// and cleanup, the cache path and its access user, thresholds and disk
// figures, enabled and online state with an offline text, the index logs
// cache of newer media agents, and the file-system share profiles offered
// for retention.
//
// A media agent of the newer index configuration (isMA11OrLater and a
// configuration GUID) keeps these settings as client properties; an older
// one as its index pool, caches and access paths.  When neither can be
// read, fixed defaults follow whatever was sent.  The access user name goes
// out sealed with the requester's session key, never in the clear; a
// request without a secure session gets the element without bytes.
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentInfo.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/clients/ClientProperties.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMIdxInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/MessageInfo.h"

namespace el = mm::request::elements;
using namespace mm::mediaagentinfo;

namespace {

const char kTag[] = "EvMediaMgr::lookupMediaAgentProperties";

// Elements of the section.
constexpr unsigned long kRetentionDays = 8359;
constexpr unsigned long kSharedProfile = 8447;
constexpr unsigned long kCachePath = 8033;
constexpr unsigned long kStagingCache = 9495;
constexpr unsigned long kAccessUser = 8445;
constexpr unsigned long kCleanupPercent = 8360;
constexpr unsigned long kFreeThreshold = 9156;
constexpr unsigned long kWarningThreshold = 9161;
constexpr unsigned long kFreeDisk = 9627;
constexpr unsigned long kUsedSpace = 9712;
constexpr unsigned long kTotalDisk = 9636;
constexpr unsigned long kAccessPath = 9107;
constexpr unsigned long kStateBits = 9098;
constexpr unsigned long kState = 9106;
constexpr unsigned long kLogsCacheSupported = 9850;
constexpr unsigned long kLogsCacheOn = 9847;
constexpr unsigned long kLogsCachePath = 9846;
constexpr unsigned long kLogsCacheTotal = 9848;
constexpr unsigned long kLogsCacheUsed = 9849;
constexpr unsigned long kShareProfile = 9100;

// The offline text of an index cache: its reason as an argument.
constexpr unsigned long kMsgCacheOffline = 0x23000596;

// The name of the one cache of the newer configuration.
const char kNewerCacheName[] = "IndexCache";
// The defaults sent when the settings cannot be read.
constexpr int kDefaultRetentionDays = 30;
constexpr int kDefaultCleanupPercent = 90;
// The release and first service pack whose media agents keep an index logs
// cache.
constexpr int kLogsCacheRelease = 16;
constexpr int kLogsCacheFirstServicePack = 20;
// A regular index cache.
constexpr int kRegularCache = 1;
// The size of the text of a client read failure.
constexpr int kErrorTextSize = 2048;

// The state bits of 9098: a switch that is 0 sets its bit.
constexpr int kPoolDisabled = 1;
constexpr int kCacheDisabled = 2;
constexpr int kCacheOffline = 4;
constexpr int kPathDisabled = 8;
constexpr int kPathOffline = 16;

// VALUE of a getter, or 0 when it cannot be read.
template <class Getter>
int orZero(Getter getter) {
  int value = 0;
  return getter(value) == 0 ? value : 0;
}

std::string cacheOfflineText(int reason, unsigned long locale) {
  std::string text;
  KVMMDBbase::getIndexCacheOfflineString(reason, text, static_cast<int>(locale));
  return mm::request::locText(kMsgCacheOffline, locale, text);
}

// Writes the section of one media agent into the reply MGR has open.
class Section {
 public:
  Section(EvMediaMgr& mgr, MessageInfo* info, int mediaAgentId)
      : mgr_(mgr), info_(info), ma_(mediaAgentId), locale_(mgr.identity().locale), log_(kTag), debug_(kTag) {}

  void write() {
    APP_Client_t client;
    MMMiscDB misc(debug_);
    bool failed = false;
    if (const int code = misc.getClientInfo(ma_, client)) {
      char text[kErrorTextSize] = {};
      misc.getErrorStringForCode(code, text, sizeof text, static_cast<int>(locale_));
      log_.error("Failed to get the Client info due to error %d, string %s", code, text);
      failed = true;
    } else {
      ClientProperties properties(ma_);
      std::string guid;
      if (isMA11OrLater(client.releaseId) && properties.getIdxConfigurationGuid(guid) == 0 && !guid.empty()) {
        writeNewer(properties);
      } else {
        failed = !writeOlder();
      }
    }
    if (failed) writeDefaults();
    writeShareProfiles();
  }

 private:
  // The access user name, sealed for the requester.
  void addAccessUser(const std::string& user) {
    CBaseSecureSocket* session = info_->secureSocket;
    unsigned long length = 0;
    if (session == nullptr || session->EncryptData(user.size(), user.data(), length, nullptr, nullptr) != 0) {
      log_.error("Failed to EncryptData for username");
      el::addText(mgr_, kAccessUser, "");
      return;
    }
    std::string sealed(length, '\0');
    if (session->EncryptData(user.size(), user.data(), length, sealed.data(), nullptr) != 0) {
      log_.error("Failed to EncryptData for username");
      el::addText(mgr_, kAccessUser, "");
      return;
    }
    sealed.resize(length);
    mgr_.add(kAccessUser, sealed.data(), sealed.size());
  }

  void writeNewer(ClientProperties& p) {
    std::string cachePath;
    if (p.getIdxCachePath(cachePath) != 0) cachePath.clear();
    el::addInt(mgr_, kRetentionDays, orZero([&](int& v) { return p.getIdxAgeDays(v); }));
    el::addInt(mgr_, kSharedProfile, 0);
    el::addIdText(mgr_, kIndexCache, ma_, kNewerCacheName);
    el::addText(mgr_, kCachePath, cachePath);
    el::addIdText(mgr_, kStagingCache, 0, "");
    addAccessUser("");
    el::addInt(mgr_, kCleanupPercent, orZero([&](int& v) { return p.getIdxCleanupPercent(v); }));
    el::addInt(mgr_, kFreeThreshold, orZero([&](int& v) { return p.getIdxMinFreeSpaceMB(v); }));
    el::addInt(mgr_, kWarningThreshold, orZero([&](int& v) { return p.getIdxAlertFreeSpaceMB(v); }));
    el::addInt(mgr_, kFreeDisk, orZero([&](int& v) { return p.getIdxFreeDiskMB(v); }));
    el::addInt(mgr_, kUsedSpace, orZero([&](int& v) { return p.getIdxUsedMB(v); }));
    el::addInt(mgr_, kTotalDisk, orZero([&](int& v) { return p.getIdxTotalDiskMB(v); }));

    const bool enabled = orZero([&](int& v) { return p.getIdxCacheEnabled(v); }) == 1;
    el::addInts(mgr_, kAccessPath, {ma_, enabled ? 1 : 0});
    el::addInt(mgr_, kStateBits, enabled ? 0 : kCacheOffline);
    if (enabled) {
      el::addIdText(mgr_, kState, 0, "");
    } else {
      const int reason = orZero([&](int& v) { return p.getIdxDisabledReason(v); });
      el::addIdText(mgr_, kState, -1, cacheOfflineText(reason, locale_));
    }

    int release = 0;
    int servicePack = 0;
    if (mgr_.getMAVersionAndServicePack(ma_, release, servicePack) != 0)
      log_.error("Failed to get MA version info for clientid[%lu]", static_cast<unsigned long>(ma_));
    if (release == kLogsCacheRelease && servicePack >= kLogsCacheFirstServicePack) {
      bool logsCache = false;
      if (p.getIdxLogsCacheStatus(logsCache) != 0) logsCache = false;
      std::string logsPath;
      if (!logsCache || p.getIdxLogsCachePath(logsPath) != 0) logsPath = cachePath;
      el::addInt(mgr_, kLogsCacheSupported, 1);
      el::addInt(mgr_, kLogsCacheOn, logsCache ? 1 : 0);
      el::addText(mgr_, kLogsCachePath, logsPath);
      el::addInt(mgr_, kLogsCacheTotal, logsCache ? orZero([&](int& v) { return p.getIdxLogsCacheTotalDiskMB(v); }) : 0);
      el::addInt(mgr_, kLogsCacheUsed, logsCache ? orZero([&](int& v) { return p.getIdxLogsCacheUsedMB(v); }) : 0);
    } else {
      el::addInt(mgr_, kLogsCacheSupported, 0);
      el::addInt(mgr_, kLogsCacheOn, 0);
      el::addText(mgr_, kLogsCachePath, cachePath);
      el::addInt(mgr_, kLogsCacheTotal, 0);
      el::addInt(mgr_, kLogsCacheUsed, 0);
    }
  }

  // False when the settings could not be read whole (the defaults follow).
  bool writeOlder() {
    KVMMIdxInfo index;
    MMIndexPoolCompInfo* pools = nullptr;
    int count = 0;
    if (index.getIndexCacheListByClientId(ma_, kRegularCache, pools, count) != 0) {
      log_.error("Error! Database lookup of index pools for client id failed.");
      KVMMIdxInfo::freeIndexCacheList(pools);
      return false;
    }
    bool whole = true;
    if (count >= 2) {
      log_.error("Error! Database returned [%d] Index Cache Pools for this MA. Expected: 1", count);
      whole = false;
    } else if (count == 0) {
      whole = false;
    } else {
      whole = writePool(pools[0]);
    }
    KVMMIdxInfo::freeIndexCacheList(pools);
    return whole;
  }

  bool writePool(const MMIndexPoolCompInfo& p) {
    el::addInt(mgr_, kRetentionDays, p.pool.retentionDays);
    el::addInt(mgr_, kSharedProfile, p.pool.isShared);
    IDXAccessPathDB accessPaths(debug_);
    IDXCacheDB caches(debug_);
    for (const MMIndexCacheCompInfo& c : p.caches) {
      if (c.accessPaths.size() != 1) {
        log_.error(
            "Error! Database returned [%d] Index Cache Access Paths for Index Cache ID [%d] in Pool [%d] for this "
            "MA. Expected: 1",
            static_cast<int>(c.accessPaths.size()), c.cache.cacheId, p.pool.poolId);
        return false;
      }
      const MMIndexAccessInfo& a = c.accessPaths[0];
      el::addIdText(mgr_, kIndexCache, c.cache.cacheId, c.cache.cacheName);
      el::addText(mgr_, kCachePath, a.path);
      IdxAccessPath_t path;
      if (accessPaths.getInfo(a.accessPathId, path) != 0) {
        log_.error("Error occurred while reading IdxAccessPath info for accessPathId[%d]", a.accessPathId);
        return false;
      }
      el::addIdText(mgr_, kStagingCache, path.Flags & 0x1, path.StagingCachePath);
      addAccessUser(a.userName);
      el::addInt(mgr_, kCleanupPercent, c.cache.cleanupPercent);
      writeDisk(caches, accessPaths, c.cache.cacheId);

      el::addInts(mgr_, kAccessPath, {a.accessPathId, a.enabled});
      int bits = 0;
      if (p.pool.enabled == 0) bits |= kPoolDisabled;
      if (c.cache.enabled == 0) bits |= kCacheDisabled;
      if (c.cache.onlineState == 0) bits |= kCacheOffline;
      if (a.enabled == 0) bits |= kPathDisabled;
      if (a.state == 0) bits |= kPathOffline;
      el::addInt(mgr_, kStateBits, bits);
      if (c.cache.onlineState == 0) {
        el::addIdText(mgr_, kState, 0, cacheOfflineText(c.cache.offlineReason, locale_));
      } else if (a.state != 0) {
        el::addIdText(mgr_, kState, 0, "");
      } else {
        std::string text;
        KVMMDBbase::getIndexAccessPathOfflineString(a.offlineReason, text, static_cast<int>(locale_));
        el::addIdText(mgr_, kState, a.offlineReason, text);
      }
    }
    return true;
  }

  // The thresholds and disk figures of the cache: its own when it has no
  // catalog server or the media agent is that server, else those of the
  // access path this host registered for it.
  void writeDisk(IDXCacheDB& caches, IDXAccessPathDB& accessPaths, int cacheId) {
    IdxCache_t cache;
    if (caches.getInfo(cacheId, cache) != 0) {
      log_.error("Cound not get information for index cache Id [%d]", cacheId);
      return;
    }
    if (cache.CatalogServerClientId < 1 || cache.CatalogServerClientId == ma_) {
      el::addInt(mgr_, kFreeThreshold, cache.MinFreeSpaceMB);
      el::addInt(mgr_, kWarningThreshold, cache.FreeSpaceWarningMB);
      el::addInt(mgr_, kFreeDisk, cache.FreeDiskSpaceMB);
      el::addInt(mgr_, kTotalDisk, cache.TotalCapacityMB);
      return;
    }
    IdxAccessPath_t registered;
    if (accessPaths.getInfoByHostForRegIdxCache(ma_, registered) != 0) {
      log_.error("Could not get information for index access path for host[%lu]", static_cast<unsigned long>(ma_));
      return;
    }
    el::addInt(mgr_, kFreeThreshold, registered.DiskFreeThresholdMB);
    el::addInt(mgr_, kWarningThreshold, registered.DiskFreeWarningThreshholdMB);
    el::addInt(mgr_, kFreeDisk, registered.FreeDiskSpaceMB);
    el::addInt(mgr_, kTotalDisk, registered.TotalCapacityMB);
  }

  void writeDefaults() {
    el::addInt(mgr_, kSharedProfile, 0);
    el::addInt(mgr_, kRetentionDays, kDefaultRetentionDays);
    el::addText(mgr_, kCachePath, "");
    el::addText(mgr_, kAccessUser, "");
    el::addInt(mgr_, kCleanupPercent, kDefaultCleanupPercent);
  }

  // The file-system share profiles of every shared pool.
  void writeShareProfiles() {
    IDXPoolDB poolDb(debug_);
    IdxPool_t* pools = nullptr;
    int count = 0;
    if (poolDb.getListOfSharedPools(pools, count) != 0) {
      log_.debug("Could not get shared Index Pool list from database in order to get retention info");
      IDXPoolDB::DeleteList(pools);
      return;
    }
    IDXCacheDB cacheDb(debug_);
    for (int i = 0; i < count; ++i) {
      IdxCache_t* caches = nullptr;
      int cacheCount = 0;
      if (cacheDb.getListOfIndexCacheForPool(pools[i].IdxPoolId, caches, cacheCount) != 0) {
        log_.error("Could not get Index Cache list for Index Pool ID:%d in order to get retention info",
                   pools[i].IdxPoolId);
        IDXCacheDB::DeleteList(caches);
        continue;
      }
      for (int j = 0; j < cacheCount; ++j) {
        const IdxCache_t& c = caches[j];
        if (c.IdxCacheType == kRegularCache && c.CatalogServerClientId == 0)
          el::addIdText(mgr_, kShareProfile, c.IdxCacheId, c.Description);
      }
      IDXCacheDB::DeleteList(caches);
    }
    IDXPoolDB::DeleteList(pools);
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  const int ma_;
  const unsigned long locale_;
  EvDebug log_;
  MMDebug debug_;
};

}  // namespace

namespace mm::mediaagentinfo {

void addIndexCacheSection(EvMediaMgr& mgr, MessageInfo* info, int mediaAgentId) {
  Section(mgr, info, mediaAgentId).write();
}

}  // namespace mm::mediaagentinfo
