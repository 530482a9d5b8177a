// The store update of the deduplication configuration request (operation
// codes 3 and 14): a store's names, thresholds, flags, garbage-collection
// bits, pruning switch and DDB limit extension, the flags mirrored on its
// partitions and the free-space thresholds of the index caches that host
// them, in one transaction with its audit record; then, once committed, the
// store's engine asked to start or stop pruning.
//
// The request is merged into the store as stored: only the bits of the
// flag mask (0x2 always; 0x2000 and 0x4000 while the store has no first
// backup; 0x20000000 when pruning changes) and of the extended mask (the
// garbage-collection bits 0x4 and 0x8, once they may change) are taken from
// it; the rest of both words stays as stored.
//
// Transactions: the handler's own, a savepoint of the request transaction
// started before its first read, holds every write: the store, the
// partitions' flags, the index cache thresholds, the delayed enabling of
// pruning and the audit record.  A failure at any step undoes all of them;
// the engine is asked once the savepoint ended, and its call commits them.
// The engine's calls only inform (platform/effects/CallRoles.h): an engine
// that did not take them is logged and the reply is not changed; a read of
// the partitions or their media agents that failed before the call answers
// a failure, with the change undone.
//
// Rights: right 226 on the copy, asked by the entry.  The store is read as
// the copy's (MMGetSIDBStoreByCopy gives no row for another copy's store),
// so a store of a copy the user may not change is never written, and the
// store's copy is handed to the frame (rememberStoreCopy): a store another
// writer relinked to another copy while an engine call let it in is asked
// the right there, and the request stops when it is not held.  An index
// cache whose thresholds change must be the one of the partition named
// (0x3e0004e9 otherwise), so no other cache is written either.
#include <ctime>
#include <string>

#include "Db/Proc/MMGetAccessPathBySIDBStore.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/MMUpdateSIDBStore.h"
#include "gui_server/dedup/DedupPruning.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/TurnStamp.h"
#include "platform/external/EvExternal.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr const char* kTag = "EvMediaMgr::onMsgUpdateSIDBStore";

constexpr unsigned long kMsgTranNotStarted = 0x230002c9;
constexpr unsigned long kMsgNotCommitted = 0x23000709;
constexpr unsigned long kMsgPruningNotChanged = 0x42000060;  // the store's name
constexpr unsigned long kMsgSwitchStays = 0x230007cc;        // the store's name
constexpr unsigned long kMsgDatabaseRead = 0x3e000040;
constexpr unsigned long kMsgIncorrectParameter = 0x3e0004e9;
constexpr unsigned long kMsgPartitionNotWritten = 0x42000068;
constexpr unsigned long kMsgAddRecordRunning = 0x42000086;
constexpr unsigned long kMsgNotCompacted = 0x42000087;

// Store flags.
constexpr int kFlagAlwaysChangeable = 0x2;
constexpr int kFlagsBeforeFirstBackup = 0x6000;
constexpr int kFlagNoGarbageCollection = 0x2000;
constexpr int kFlagPruningEnabled = 0x20000000;
// Store extended flags: the garbage-collection bits, mirrored on each
// partition as 0x1 and 0x2.
constexpr long long kExtGarbageCollection = 0xC;
constexpr long long kExtGarbageCollectionA = 0x4;
constexpr long long kExtGarbageCollectionB = 0x8;

// Media agents below release 16 service pack 14 cannot collect garbage.
constexpr int kGarbageCollectionRelease = 16;
constexpr int kGarbageCollectionServicePack = 14;

constexpr int kEntityActionDelayedEnable = 3;
constexpr int kEntityStore = 115;
constexpr int kAuditStoreChanged = 0x54000073;
constexpr int kParamPolicyName = 0x5500001a;
constexpr int kParamCopyName = 0x5500001b;
constexpr int kParamStoreName = 0x5500001e;
constexpr int kParamMinObjectSize = 0x5500010b;
constexpr int kParamOldestArchiveTime = 0x5500010c;
constexpr int kParamFreeSpaceThreshold = 0x5500010d;
constexpr int kParamFreeSpaceWarning = 0x5500010e;
constexpr int kParamEnableTime = 0x550003ed;
constexpr int kParamEnableTimeZone = 0x550003f2;
constexpr int kParamDdbLimitExtension = 0x55000435;
constexpr int kParamPruningEnabled = 0x55000496;
constexpr int kParamPruningDisabled = 0x55000497;
// The record holds the names of policy, copy and store: a change adds a
// fourth parameter, and only then is it written.
constexpr int kNamesOnly = 3;

// A flag's change as audited: the parameter when the bit goes from set to
// clear, and when it goes from clear to set.
struct BitChange {
  long long bit;
  int cleared;
  int set;
};
constexpr BitChange kFlagChanges[] = {
    {0x2, 0x550001e8, 0x550001e7}, {0x2000, 0x5500054f, 0x5500054e}, {0x4000, 0x550005f9, 0x550005fa}};
constexpr BitChange kExtendedChanges[] = {{0x4, 0x550006b2, 0x550006b3}, {0x8, 0x550006b4, 0x550006b5}};

// The working state of one update, from the stored store to the reply.
struct Update {
  Update(EvMediaMgr& m, EVGui::ParallelDedupConfigReq& r)
      : mgr(m),
        responder(m, kTag),
        request(r),
        store(*r.object(8)),
        copyId(static_cast<int>(r.getInt(3))),
        storeId(static_cast<int>(store.getInt(1))),
        audit(kEntityStore, storeId, kAuditStoreChanged, responder.identity().user) {}

  EvMediaMgr& mgr;
  mm::request::Responder responder;
  EVGui::ParallelDedupConfigReq& request;
  VLMessageBase& store;  // request field 8: the requested settings, then the reply's record
  EVGui::ParallelDedupConfigResp reply;
  const int copyId;
  const int storeId;
  std::string policyName;
  std::string copyName;
  MMGetSIDBStoreByCopy_t stored{};
  mm::request::AuditRecord audit;
  DBtran tran{false};

  int flagMask = 0;
  long long extendedMask = 0;
  int accessPathId = 0;
  std::string newName;
  std::string newAlias;
  bool pruningSwitched = false;
  bool pruningToEnable = false;

  int requestedFlags() const { return static_cast<int>(store.getInt(36)); }
  long long requestedExtended() const { return store.getInt(82); }
  int mergedFlags() const { return (stored.o_flags & ~flagMask) | (requestedFlags() & flagMask); }
  long long mergedExtended() const {
    return (stored.o_ExtendedFlags & ~extendedMask) | (requestedExtended() & extendedMask);
  }

  EvDebug& log() { return responder.log(); }
  // A step failed: the reply's error record becomes 0 with TEXT.  Returns
  // false, the caller's "stop here".
  bool fail(const std::string& text) {
    mm::dedupconfig::setError(reply, 0, text);
    return false;
  }
};

bool readStoredStore(Update& u) {
  MMGetSIDBStoreByCopy row(&u.tran);
  row.setValues(u.copyId, u.storeId, 1);
  const int rc = getOneRow(&row, false, -1, 0);
  if (rc != 0) {
    u.log().error("Error [%d] return from MMGetSIDBStoreByCopy for Copy Id [%d].", rc, u.copyId);
    return u.fail(row.getErrorStr(rc));
  }
  u.stored = *row.getDataPtr();
  return true;
}

// Reads the store's partitions, lets CHANGE set each one's bits and writes
// the columns MASK selects.
template <class Change>
bool rewritePartitions(Update& u, int mask, Change change) {
  MMDebug debug;
  IDXSIDBSubStoreDB partitions(debug);
  IdxSIDBSubStore_t* list = nullptr;
  int count = 0;
  if (partitions.getListBySIDBStoreId(u.storeId, u.stored.o_domionId, list, count, &u.tran) != 0) {
    const std::string text = mm::request::codeErrorText(partitions);
    u.log().error("Error occurred while getting the substores info for Store[%d] due to error[%d, %s], dbErr[%d]",
                  u.storeId, partitions.getErrorCode(), text.c_str(), partitions.getDBError());
    return u.fail(text);
  }
  bool written = true;
  for (int i = 0; i < count && written; ++i) {
    change(list[i]);
    if (partitions.updateSIDBSubStore(list[i], mask, &u.tran) != 0) {
      const std::string text = mm::request::codeErrorText(partitions);
      u.log().error("Failed to update flags on IdxSIDBSubStore table for subStoreId [%d] error[%d, %s] dbError[%d]",
                    list[i].SubStoreId, partitions.getErrorCode(), text.c_str(), partitions.getDBError());
      written = u.fail(u.responder.text(kMsgPartitionNotWritten, list[i].SIDBStoreId));
    }
  }
  IDXSIDBSubStoreDB::DeleteList(list);
  return written;
}

// Step 4: bits 0x2000 and 0x4000 may change only before the first backup,
// and then on every partition too.
bool mergeStoreFlags(Update& u) {
  u.flagMask = kFlagAlwaysChangeable;
  if (u.stored.o_firstBackupTime >= 0 || ((u.requestedFlags() ^ u.stored.o_flags) & kFlagsBeforeFirstBackup) == 0)
    return true;
  u.flagMask |= kFlagsBeforeFirstBackup;
  const int requested = u.requestedFlags() & kFlagsBeforeFirstBackup;
  return rewritePartitions(u, IDXSIDBSubStoreDB::kUpdateFlags, [requested](IdxSIDBSubStore_t& partition) {
    partition.flags = (partition.flags & ~kFlagsBeforeFirstBackup) | requested;
  });
}

// Does every media agent hosting the store's access paths collect garbage
// (release 16 service pack 14 or later)?  False (with the reply's failure)
// when a read fails; ALLOWED is then unset.
bool agentsCollectGarbage(Update& u, bool& allowed) {
  allowed = true;
  MMGetAccessPathBySIDBStore rows(nullptr);
  rows.setIsolationType(4);
  rows.setValues(u.storeId);
  int rc = 0;
  for (int state = 0; allowed && (rc = getNextRow(&rows, &state, -1, 0)) == 0;) {
    const int clientId = rows.getDataPtr()->o_clientId;
    int release = 0;
    int servicePack = 0;
    if (u.mgr.getMAVersionAndServicePack(clientId, release, servicePack) != 0) {
      u.log().error("Failed to get MA version info for clientid[%d]", clientId);
      return u.fail(u.responder.text(kMsgDatabaseRead));
    }
    if (release < kGarbageCollectionRelease ||
        (release == kGarbageCollectionRelease && servicePack < kGarbageCollectionServicePack)) {
      u.log().error("Cannot enable garbage collection as MA %d is below V11-SP14 %d", clientId, servicePack);
      allowed = false;
    }
  }
  if (allowed && rc != 100) {
    u.log().error("Error [%d] return from MMGetAccessPathBySIDBStore for SIDB Store Id [%d].", rc, u.storeId);
    return u.fail(rows.getErrorStr(rc));
  }
  return true;
}

// Steps 5 and 6: the garbage-collection bits of the extended flags.
bool mergeGarbageCollection(Update& u) {
  long long requested = u.requestedExtended();
  if ((u.mergedFlags() & kFlagNoGarbageCollection) != 0) {
    requested &= ~kExtGarbageCollection;
  } else if (u.stored.o_firstBackupTime >= 0) {
    requested |= u.stored.o_ExtendedFlags & kExtGarbageCollection;
  }
  u.store.setInt(82, requested);
  if (((requested ^ u.stored.o_ExtendedFlags) & kExtGarbageCollection) == 0) return true;

  int parameter = 0;
  MMDebug debug;
  MMConfigsDB configs(debug);
  if (configs.getConfigParamValue("MMS2_CONFIG_ENABLE_DDB_GARBAGE_COLLECTION", parameter, nullptr) != 0) {
    u.log().error(
        "Unable to get the config param value for [MMS2_CONFIG_ENABLE_DDB_GARBAGE_COLLECTION]. "
        "Defaulting to 0.");
    parameter = 0;
  }
  IDXSIDBSubStoreDB partitions(debug);
  bool allCompacted = false;
  if (partitions.isAllPartitionsCompacted(u.storeId, allCompacted, &u.tran) != 0) {
    const std::string text = mm::request::codeErrorText(partitions);
    u.log().error("Error occurred while getting the substores info for Store[%d] due to error[%d, %s], dbErr[%d]",
                  u.storeId, partitions.getErrorCode(), text.c_str(), partitions.getDBError());
    return u.fail(text);
  }
  if (!allCompacted) {
    u.log().error("At least one partition is not compact");
    return u.fail(u.responder.text(kMsgNotCompacted));
  }
  bool allowed = false;
  if (parameter == 1 && !agentsCollectGarbage(u, allowed)) return false;
  if (!allowed && (u.stored.o_ExtendedFlags & kExtGarbageCollection) == 0) return true;
  u.extendedMask = kExtGarbageCollection;
  const long long copies =
      ((requested & kExtGarbageCollectionA) != 0 ? 0x1 : 0) | ((requested & kExtGarbageCollectionB) != 0 ? 0x2 : 0);
  return rewritePartitions(u, IDXSIDBSubStoreDB::kUpdateExtendedFlags, [copies](IdxSIDBSubStore_t& partition) {
    partition.ExtendedFlags = (partition.ExtendedFlags & ~0x3LL) | copies;
  });
}

// Step 8: pruning may not be enabled while a reconstruction of the store
// adds its records.
bool checkPruningSwitch(Update& u) {
  const bool enabling =
      (u.stored.o_flags & kFlagPruningEnabled) == 0 && (u.requestedFlags() & kFlagPruningEnabled) != 0;
  if (enabling) {
    long long jobId = 0;
    std::string error;
    const int rc = mm::dedup::findAddRecordJob(u.storeId, jobId, error);
    if (rc == 0) {
      u.log().error(
          "Failed to update Deduplication Store Properties for Store : [%s] because \"Add Record\" phase of "
          "Deduplication Database Reconstruction job [%lld] is running.",
          u.stored.o_SIDBStoreName, jobId);
      return u.fail(u.responder.text(kMsgAddRecordRunning, std::string(u.stored.o_SIDBStoreName), jobId));
    }
    if (rc != 100) {
      u.log().error(
          "Failed to get Reconsturction deduplication job information from centor database for StoreId[%d]. "
          "ErrorCode[%d]:[%s].",
          u.storeId, rc, error.c_str());
      return u.fail(u.responder.text(kMsgDatabaseRead));
    }
  }
  if (((u.requestedFlags() ^ u.stored.o_flags) & kFlagPruningEnabled) != 0) u.flagMask |= kFlagPruningEnabled;
  return true;
}

bool writeStore(Update& u) {
  const VLMessageBase& s = u.store;
  auto field = [&s](int number) { return static_cast<int>(s.getInt(number)); };
  MMUpdateSIDBStore proc(&u.tran);
  proc.setValues(u.storeId, u.newName.c_str(), u.newAlias.c_str(), u.stored.o_domionId, u.stored.o_copyId, field(41),
                 field(44), field(46), field(51), field(56), field(57), u.stored.o_idxCacheId, u.accessPathId,
                 u.stored.o_clientId, u.stored.o_firstBackupTime, s.getInt(33), field(34), u.stored.o_signatureType,
                 u.mergedFlags(), u.stored.o_SizeOfStoreMB * 1048576LL, u.stored.o_SizeOfApplication, field(39),
                 field(40), field(69), field(68), u.mergedExtended());
  const int rc = getOneRow(&proc, false, -1, 0);
  if (rc != 0) {
    u.log().error("Error [%d] return from MMUpdateSIDBStore for copyId [%d] SIDB Store Id [%d].", rc, u.copyId,
                  u.storeId);
    return u.fail(proc.getErrorStr(rc));
  }
  return true;
}

// Step 11: the free-space thresholds of the index caches that host the
// partitions the request names.
bool writeIndexCacheThresholds(Update& u) {
  const VLMessageBase* config = u.request.findObject(9);
  const MessageList* agents = config != nullptr ? config->findList(2) : nullptr;
  if (agents == nullptr) return true;
  const int domionId = static_cast<int>(u.store.getInt(10));
  MMDebug debug;
  IDXCacheDB caches(debug);
  for (const VLMessageBase& agent : *agents) {
    const MessageList* partitions = agent.findList(6);
    if (partitions == nullptr || partitions->empty()) {
      u.log().error("Operation [OPERATION_UPATE_SIDB_STORE] parameter error. No SubStore list.");
      return u.fail(u.responder.text(kMsgIncorrectParameter));
    }
    for (const VLMessageBase& partition : *partitions) {
      const int partitionId = static_cast<int>(partition.getInt(1));
      MMGetSIDBStoreAndSubStoreInfo info(&u.tran);
      info.setValues(u.storeId, partitionId, domionId);
      if (const int rc = getOneRow(&info, false, -1, 0)) {
        u.log().error(
            "Error [%d] return from MMGetSIDBStoreAndSubStoreInfo for StoreId [%d] substore[%d] domionId[%d].", rc,
            u.storeId, partitionId, domionId);
        return u.fail(info.getErrorStr(rc));
      }
      const VLMessageBase* path = partition.findObject(2);
      const int cacheId = path != nullptr ? static_cast<int>(path->getInt(2)) : 0;
      const struct {
        int stored;
        int requested;
        int (IDXCacheDB::*set)(int, int, DBtran*);
        const char* failure;
        int parameter;
      } thresholds[] = {
          {info.getDataPtr()->o_DiskFreeThresholdMB, static_cast<int>(partition.getInt(6)),
           &IDXCacheDB::setFreeSpaceThresholdMB, "Update Index cache [%d] FreeSpaceThresholdMB failed. Error:[%s].",
           kParamFreeSpaceThreshold},
          {info.getDataPtr()->o_DiskFreeWarningThreshholdMB, static_cast<int>(partition.getInt(7)),
           &IDXCacheDB::setFreeSpaceWarningThresholdMB,
           "Update Index cache [%d] FreeSpaceWarningThresholdMB failed. Error:[%s].", kParamFreeSpaceWarning},
      };
      for (const auto& t : thresholds) {
        if (t.stored == t.requested) continue;
        if (cacheId != info.getDataPtr()->o_idxCacheId) {
          // The thresholds read are the partition's own cache's: another
          // cache named would be changed and audited with them.
          u.log().error("Index cache [%d] is not the one of substore [%d] of store [%d]; refused.", cacheId,
                        partitionId, u.storeId);
          return u.fail(u.responder.text(kMsgIncorrectParameter));
        }
        if ((caches.*t.set)(cacheId, t.requested, nullptr) != 0) {
          const std::string text = mm::request::lastErrorText(caches);
          u.log().error(t.failure, cacheId, text.c_str());
          return u.fail(text);
        }
        u.audit.param(t.parameter, t.stored, t.requested);
      }
    }
  }
  return true;
}

// Step 12: the pruning switch and the time at which pruning is enabled
// again; false (after U.fail) when the time cannot be written.
bool recordPruningSwitch(Update& u) {
  const VLMessageBase* delay = u.store.findObject(81);
  int timeZone = delay != nullptr ? static_cast<int>(delay->getInt(1)) : 0;
  int time = delay != nullptr ? static_cast<int>(delay->getInt(2)) : 0;
  const std::string storeName = u.stored.o_SIDBStoreName;
  if ((u.requestedFlags() & kFlagPruningEnabled) == 0) {
    u.audit.param(kParamPruningDisabled, storeName);
  } else {
    u.pruningToEnable = true;
    timeZone = 0;
    time = 0;
    u.audit.param(kParamPruningEnabled, storeName);
  }
  MMDebug debug;
  MMEntityActionDB actions(debug);
  std::string timeBefore, zoneBefore, timeAfter, zoneAfter;
  if (actions.setOrUpdateEnableTime(u.storeId, kEntityActionDelayedEnable, kFlagPruningEnabled, timeZone, time,
                                    timeBefore, zoneBefore, timeAfter, zoneAfter, nullptr) != 0) {
    u.log().error("The time at which pruning of store [%d] is enabled could not be written.", u.storeId);
    return u.fail(u.responder.text(kMsgDatabaseRead));
  }
  if (timeBefore != timeAfter)
    u.audit.paramChange(kParamEnableTime, timeBefore, timeAfter, std::string("Data Pruning"));
  if (zoneBefore != zoneAfter)
    u.audit.paramChange(kParamEnableTimeZone, zoneBefore, zoneAfter, std::string("Data Pruning"));
  u.pruningSwitched = true;
  return true;
}

// Step 13: the audit parameters of what changed.
void auditChanges(Update& u) {
  const VLMessageBase& s = u.store;
  if (u.storeId != 0) {
    if (s.getInt(33) != u.stored.o_minObjSizeKB)
      u.audit.param(kParamMinObjectSize, u.stored.o_minObjSizeKB, s.getInt(33));
    if (s.getInt(34) != u.stored.o_oldestEligibleObjArchiveTime)
      u.audit.param(kParamOldestArchiveTime, u.stored.o_oldestEligibleObjArchiveTime, s.getInt(34));
    auto audited = [&u](const BitChange& change, long long was, long long requested) {
      const bool before = (was & change.bit) != 0;
      const bool after = (requested & change.bit) != 0;
      if (before != after) u.audit.param(before ? change.cleared : change.set);
    };
    for (const BitChange& change : kFlagChanges) audited(change, u.stored.o_flags, u.requestedFlags());
    for (const BitChange& change : kExtendedChanges)
      if ((u.extendedMask & change.bit) != 0) audited(change, u.stored.o_ExtendedFlags, u.requestedExtended());
  }
  const int requestedStamp = static_cast<int>(s.getInt(68));
  if (requestedStamp != u.stored.o_DDBLimitExtensionTimeStamp) {
    const time_t when = requestedStamp;
    char text[64] = "";
    if (ctime_r(&when, text) == nullptr) text[0] = '\0';
    u.audit.param(kParamDdbLimitExtension, std::string(text), static_cast<int>(s.getInt(69)));
  }
}

// Step 14: the reply's store record, with the values as they were stored
// before the update.
void fillReply(Update& u) {
  VLMessageBase& s = u.store;
  const MMGetSIDBStoreByCopy_t& was = u.stored;
  s.setInt(10, was.o_domionId);
  s.setInt(15, was.o_copyId);
  s.setInt(25, was.o_idxCacheId);
  s.setInt(26, u.accessPathId);
  s.setInt(27, was.o_clientId);
  s.setInt(32, was.o_firstBackupTime);
  s.setInt(35, was.o_signatureType);
  s.setInt(36, was.o_flags);
  s.setInt(37, was.o_SizeOfApplication);
  s.setInt(38, was.o_SizeOfStoreMB * 1048576LL);
  s.setInt(68, was.o_DDBLimitExtensionTimeStamp);
  s.setInt(69, was.o_numberOfRetries);
  s.setInt(70, was.o_DDBLimitFlag);
  s.setInt(82, was.o_ExtendedFlags);
  u.reply.setObject(4, s);
  mm::dedupconfig::setError(u.reply, 1, "");
  u.log().debugLvl(0, "StoragePolicy [%s] Copy[%s] SIDB Store [%s] property change finished.", u.policyName.c_str(),
                   u.copyName.c_str(), u.newName.c_str());
}

// Steps 2 to 14; false (after U.fail) at the first step that fails.
bool update(Update& u) {
  if (!readStoredStore(u)) return false;
  if (u.storeId != 0) {
    // The right on the store was found through its copy: the frame asks it
    // again on the copy the store is a store of when the request takes the
    // turn back after the engine's calls, whoever relinked it.
    mm::dedupmaintenance::rememberStoreCopy(u.responder.identity(), u.storeId,
                                            static_cast<unsigned long>(u.request.getInt(2)));
    if (!mergeStoreFlags(u) || !mergeGarbageCollection(u)) return false;
    u.newName = u.store.getText(2);
    u.newAlias = u.store.getText(6);
    const int requestedPath = static_cast<int>(u.store.getInt(26));
    u.accessPathId =
        requestedPath != 0 && requestedPath != u.stored.o_idxAccessPathId ? requestedPath : u.stored.o_idxAccessPathId;
    if (!checkPruningSwitch(u)) return false;
  }
  if (!writeStore(u)) return false;
  u.audit.param(kParamPolicyName, u.policyName)
      .param(kParamCopyName, u.copyName)
      .param(kParamStoreName, std::string(u.stored.o_SIDBStoreName));
  if (!writeIndexCacheThresholds(u)) return false;
  if (u.storeId != 0 && ((u.requestedFlags() ^ u.stored.o_flags) & kFlagPruningEnabled) != 0 &&
      !recordPruningSwitch(u))
    return false;
  auditChanges(u);
  if (u.audit.params() > kNamesOnly && u.audit.write() != 0) {
    u.log().error("The audit record of the change of store [%d] could not be written.", u.storeId);
    return u.fail(u.responder.text(kMsgDatabaseRead));
  }
  fillReply(u);
  return true;
}

}  // namespace

long EvMediaMgr::onMsgUpdateSIDBStore(MessageInfo* /*info*/, EVGui::ParallelDedupConfigReq& request,
                                      std::string& text) {
  Update u(*this, request);
  mm::dedupconfig::setError(u.reply, 1, "");
  bool done = false;
  // The names are the audit record's: unread, the change is not made.
  if (const int rc = EvExternal(0).getArchiveGroupAndCopyNameByCopyId(u.copyId, u.policyName, u.copyName, nullptr,
                                                                      nullptr)) {
    u.log().error("The names of storage policy copy [%d] could not be read: error [%d].", u.copyId, rc);
    u.fail(u.responder.text(kMsgDatabaseRead));
  } else if (const int rc = u.tran.startTran()) {
    u.log().error("Failed to start transaction, due to Error %s.", u.tran.getErrorStr(rc));
    u.fail(u.responder.text(kMsgTranNotStarted));
  } else {
    done = update(u);
  }
  if (done) {
    if (const int rc = u.tran.commitTran(false)) {
      u.log().error("The change of store [%d] could not be committed: %s", u.storeId, u.tran.getErrorStr(rc));
      u.reply.clearField(4);
      u.fail(u.responder.text(kMsgNotCommitted));
      u.pruningSwitched = false;
    }
  } else if (u.tran.getState() & 4) {
    u.tran.rollbackTran();
  }
  // The engine's call commits the change.  An engine that does not run,
  // cannot take the request (a media agent below release 16) or does not
  // take it (the calls only inform) is only logged; a read that failed
  // before the call fails the request, and the change is undone with it.
  // After a call the change it committed stays: a switch another console
  // turned meanwhile, or a right withdrawn, stops the request there (the
  // reply says the stop), and a switch that cannot be read again fails it
  // saying the change stays.
  mm::db::TurnStamp beforeTheEngine;
  beforeTheEngine.stamp();
  if (done && u.pruningSwitched && !controlPruningAndDVStat(u.storeId, u.pruningToEnable)) {
    u.reply.clearField(4);
    const std::string name = u.stored.o_SIDBStoreName;
    if (!mm::db::rightsWithdrawn().empty()) {
      u.fail(mm::db::rightsWithdrawn());
    } else if (beforeTheEngine.current()) {
      u.fail(u.responder.text(kMsgPruningNotChanged, name));
    } else {
      u.fail(u.responder.text(kMsgSwitchStays, name));
    }
  }
  mm::dedupconfig::wordStop(u.responder, u.reply);
  const bool succeeded = mm::dedupconfig::errorCode(u.reply) == 1;
  if (!u.responder.answerSerialized(u.reply, text, !succeeded) && text.empty())
    u.log().error("Error [%d] return from EVGui::ParallelDedupControlResp::serialize.", -1);
  return succeeded ? 1 : 0;
}

bool EvMediaMgr::controlPruningAndDVStat(int storeId, bool enable) {
  EvDebug log("EvMediaMgr::controlPruningAndDVStat");
  // Partitions are read with Domion 2, the local one.
  const mm::dedup::PruningRequest asked = mm::dedup::requestPruning(log, storeId, 2, enable);
  if (asked == mm::dedup::PruningRequest::kSent || asked == mm::dedup::PruningRequest::kNotRunning) return true;
  log.debugLvl(0, "Pruning Control - Failed to send %s request to SIDB engine [%d].", enable ? "enable" : "disable",
               storeId);
  return asked == mm::dedup::PruningRequest::kNotSupported || asked == mm::dedup::PruningRequest::kNotTaken;
}
