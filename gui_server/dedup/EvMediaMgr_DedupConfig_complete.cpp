// The store and partition add, second half: the label of every new access
// path folder, written on its media agent by the directory move tool
// (MoveDir), the DDB subclients of the media agents, the suspension flags of
// an extended store, the dependent storage policy of a storage pool's new
// store, the audit record and the data interface pairs; then the finish that
// every add ends with: commit or roll back, the undo of a failed add, the
// reply.
//
// Transactions: nothing is open here but the transactions this file starts
// itself (one per DDB subclient, one for the dependent storage policy, one
// for the deletion of an undone store add's copy), each holding no outside
// call.  The configuration was committed before the first MoveDir run.
//
// The undo of a failed store add removes only what the add made: the store
// it created, never one the copy held before; and it deletes the copy (or
// its storage policy) only when the copy held no store before the add and
// holds none after the clean-up.
#include <cstring>
#include <string>

#include "Db/Proc/MMRemoveDDBSubStore.h"
#include "Db/Proc/MMS2CleanupStoreAndSubStoreInfo.h"
#include "Db/Tbl/ArchCopySIDBStore.h"
#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/ApplicationId.h"
#include "platform/clients/Subclient.h"
#include "platform/effects/Command.h"
#include "platform/external/EvExternal.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/policy/ArchiveManagerCT.h"

namespace mm::dedupconfig {
namespace {

constexpr unsigned long kMsgMoveDirNotRun = 0x2300077c;   // the media agent's name
constexpr unsigned long kMsgFolderRefused = 0x2300077d;   // the folder
constexpr unsigned long kMsgFolderNotLabelled = 0x23000f95;  // the folder, the media agent's name
constexpr unsigned long kMsgFlagsNotUpdated = 0x42000070;
constexpr unsigned long kMsgCopySettingsNotUpdated = 0x230001e3;
constexpr unsigned long kMsgTranNotStarted = 0x230002c9;
constexpr unsigned long kMsgPolicyNotCreated = 0x230000b8;  // the policy's name
constexpr int kAuditAddStore = 0x54000073;
constexpr int kParamExpandedPartition = 0x55000110;  // the access path's folder
constexpr int kParamPolicyName = 0x5500001a;
constexpr int kParamCopyName = 0x5500001b;
constexpr int kParamInMemoryDedup = 0x5500054e;
constexpr int kCopyCreatesSubclients = 0x2000000;
constexpr int kPolicyOfStoragePool = 0x100;
constexpr int kStoreInMemory = 0x2000;
constexpr unsigned int kDidNotRun = 0xffffffff;
constexpr unsigned int kFirstMessageId = 0x23000000;
constexpr unsigned int kNoLabelYet = 0x23000180;
constexpr unsigned int kNoLabelFile = 0x23000236;
constexpr int kIndexCacheType = 2;  // the "-ict" value of a label
constexpr int kApplicationDomain = 2;

template <class... A>
std::string text(unsigned long id, const A&... args) {
  return mm::request::locText(id, 0, args...);
}

// The operation word of the label command for a media agent of RELEASE.
const char* labelWord(int release) {
  if (release == 13) return "updateicl";
  if (release > 13) return "overwriteicl";
  return "";
}

// The command's words after the program, as one line, for the log.
std::string commandLine(const mm::effects::Command& command) {
  std::string line;
  const std::vector<std::string>& words = command.argv();
  for (size_t i = 1; i < words.size(); ++i) line += (line.empty() ? "" : " ") + words[i];
  return line;
}

class Completion {
 public:
  explicit Completion(AddWork& work) : w_(work) {}

  bool run() {
    for (AccessPathClientPair& entry : w_.accessPaths) {
      if (!label(entry)) return false;
    }
    if (w_.copy.dedupeFlags & kCopyCreatesSubclients) createSubclients();
    if (w_.inMaintenance) {
      MMDebug debug;
      if (IDXSIDBSubStoreDB(debug).clearSuspendedFlagFromPartitionsNotBeingMoved(w_.storeId, nullptr) != 0) {
        w_.log.error("Failed to update flags on IdxSIDBSubStore table for storeId [%d]", w_.storeId);
        return w_.fail(text(kMsgFlagsNotUpdated, "flags", "IdxSIDBSubStore", "SIDBStoreId", w_.storeId), false);
      }
    }
    if (w_.code == kAddStore && (w_.policy.flags & kPolicyOfStoragePool) && !createDependentPolicy()) return false;
    audit();
    w_.mgr.onMsgDataInterfaceConfig(w_.info, w_.text);
    return true;
  }

 private:
  std::string clientName(int clientId) {
    std::string name;
    EvExternal(0).getClientName(clientId, name, nullptr, nullptr);
    return name;
  }

  // Step 1: labels the folder of ENTRY on its media agent.
  bool label(AccessPathClientPair& entry) {
    MMDebug debug;
    IDXAccessPathDB paths(debug);
    IdxAccessPath_t row{};
    if (paths.getInfo(entry.accessPathId, row, nullptr) != 0) {
      char reason[2048];
      paths.getLastError(reason, sizeof reason);
      w_.log.error("Error occurred while retreiving accessPathInfo for APId[%d] error[%d, %s]", entry.accessPathId,
                   paths.getErrorCode(), reason);
      return w_.fail(reason, false);
    }
    entry.path = std::string(row.Path, mm::log::utf8CutLength(row.Path, std::strlen(row.Path), kPathSize - 1));
    std::string folder = row.Path;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();

    EvExternal external(0);
    mm::effects::Command ask("MoveDir");
    ask.option("-op").option("getcacheid").optionWithArgument("-dst").path(folder);
    const auto asked = static_cast<unsigned int>(external.ExecMoveDir(0, ask, false, entry.clientId, nullptr));
    if (asked == kDidNotRun) {
      w_.log.error("Execution of MoveDir to update the ICL failed");
      return w_.fail(text(kMsgMoveDirNotRun, clientName(entry.clientId)), true);
    }
    if (asked != kNoLabelYet && asked != kNoLabelFile) {
      if (asked >= kFirstMessageId) {
        w_.log.error("Error returned by movedir [%d]", static_cast<int>(asked));
        return w_.fail(text(kMsgMoveDirNotRun, clientName(entry.clientId)), true);
      }
      IDXCacheDB caches(debug);
      IdxCache_t cache;
      if (caches.getInfo(static_cast<int>(asked), cache, nullptr) == 0) {
        w_.log.error("An icl_label.txt file already exists in the location specified : [%s] with cacheId[%d] from CTDB",
                     folder.c_str(), static_cast<int>(asked));
        return w_.fail(text(kMsgFolderRefused, folder), true);
      }
      if (caches.getDBError() != mm::db::kNoData) {
        char reason[2048];
        caches.getLastError(reason, sizeof reason);
        w_.log.error("Error occurred while retreiving cacheInfo for CacheId[%d] error[%d, %s]",
                     static_cast<int>(asked), caches.getErrorCode(), reason);
        return w_.fail(reason, false);
      }
    }

    mm::effects::Command write("MoveDir");
    write.option("-op").option(labelWord(w_.releaseId));
    write.optionWithArgument("-ict").value(std::to_string(kIndexCacheType));
    write.optionWithArgument("-srcapid").value(std::to_string(entry.accessPathId));
    write.optionWithArgument("-apathid").value(std::to_string(entry.accessPathId));
    if (const long long performance = w_.request.getInt(7); performance != 0)
      write.optionWithArgument("-diskPerf").value(std::to_string(performance));
    w_.log.debugLvl(2, "Running the following command %s", commandLine(write).c_str());
    const auto written = static_cast<unsigned int>(external.ExecMoveDir(0, write, false, entry.clientId, nullptr));
    if (written == kDidNotRun) {
      w_.log.error("Execution of MoveDir to update the ICL failed");
      return w_.fail(text(kMsgMoveDirNotRun, clientName(entry.clientId)), true);
    }
    if (written < kFirstMessageId) return true;
    std::string reason;
    if (written == kNoLabelYet) {
      IdxAccessPath_t again{};
      if (paths.getInfo(entry.accessPathId, again, nullptr) != 0) {
        char error[2048];
        paths.getLastError(error, sizeof error);
        return w_.fail(error, false);
      }
      reason = text(kMsgFolderNotLabelled, again.Path, clientName(entry.clientId));
    } else {
      reason = text(written);
    }
    w_.log.error("Execution of MoveDir returned the following error: [%d, %s]", static_cast<int>(written),
                 reason.c_str());
    return w_.fail(reason, true);
  }

  // Step 2: a DDB subclient for each media agent that has none, each in a
  // transaction of its own; a failure only logs.
  void createSubclients() {
    for (const int client : w_.clients) {
      DBtran tran(false);
      if (const int rc = tran.startTran()) {
        w_.log.error("Failed to create DDB Subclient for Media Agent[%d]: %s", client, tran.getErrorStr(rc));
        continue;
      }
      ArchiveManagerCT manager(nullptr);
      bool configured = false;
      int subclient = 0;
      unsigned long policy = 0;
      if (manager.isDDBSubClientConfigured(client, configured, subclient, policy, &tran) != 0 || configured) {
        w_.log.debug("DDB Subclient is already created on client[%d], skipping subclient creation", client);
        continue;
      }
      w_.log.debug("DDB Subclient not found on client[%d] Creating DDB subclient.", client);
      if (manager.createDDBSubclient(client, w_.copy.archGroupId, subclient, &tran, 0) != 0 ||
          tran.commitTran(false) != 0) {
        w_.log.error("Failed to create DDB Subclient for Media Agent[%d]", client);
        continue;  // an open transaction rolls back with its object
      }
      w_.createdSubclients.push_back(subclient);
      setVssDestination(client, subclient);
    }
  }

  // The snapshot volume of the last media agent record of CLIENT, its first
  // two characters, as the subclient's VSS destination.
  void setVssDestination(int client, int subclient) {
    std::string volume;
    const VLMessageBase* config = w_.request.findObject(9);
    if (const MessageList* agents = config ? config->findList(2) : nullptr) {
      for (const VLMessageBase& agent : *agents) {
        const VLMessageBase* idName = agent.findObject(1);
        if (idName && idName->getInt(1) == client) volume = agent.getText(2);
      }
    }
    if (volume.empty()) return;
    DBtran tran(false);
    const int rc = Subclient(subclient).setVSSDestination(volume.substr(0, 2).c_str(), &tran);
    if (rc == 0) {
      if (const int ended = tran.commitTran(false))
        w_.log.error("The VSS snapshot destination of subclient[%d] could not be committed: %s", subclient,
                     tran.getErrorStr(ended));
    } else {
      w_.log.error(" Failed to set the VSS snapshot destination on subclient[%d] with error [%d]", subclient, rc);
      if (const int ended = tran.rollbackTran())
        w_.log.error("The VSS snapshot destination of subclient[%d] could not be rolled back: %s", subclient,
                     tran.getErrorStr(ended));
    }
  }

  // Step 4: the dependent storage policy, whole in a transaction of its own.
  bool createDependentPolicy() {
    DBtran tran(false);
    if (const int rc = tran.startTran()) {
      w_.log.error("Failed to start transactionoutMsg, due to Error %s.", tran.getErrorStr(rc));
      return w_.fail(text(kMsgTranNotStarted), false);
    }
    std::string reason;
    if (!w_.mgr.createArchiveGroupDependentGDSP(w_.policy.name, w_.policy.id, 0,
                                                static_cast<unsigned long>(w_.user), tran, reason)) {
      if (const int rc = tran.rollbackTran())
        w_.log.error("The dependent storage policy of [%s] could not be rolled back: %s", w_.policy.name,
                     tran.getErrorStr(rc));
      return w_.fail(reason, false);
    }
    if (const int rc = tran.commitTran(false)) {
      w_.log.error("The dependent storage policy of [%s] could not be committed: %s", w_.policy.name,
                   tran.getErrorStr(rc));
      return w_.fail(text(kMsgPolicyNotCreated, w_.policy.name), false);
    }
    return true;
  }

  // Step 5.
  void audit() {
    mm::request::AuditRecord record(KvEntities::EntityType{}, 0, kAuditAddStore, w_.user);
    if (w_.code == kAddPartition) {
      for (const AccessPathClientPair& entry : w_.accessPaths) {
        record.param(kParamExpandedPartition, entry.path);
        w_.log.debug("Completed expanding partition[%s] for SIDBStoreId[%d]", entry.path.c_str(), w_.storeId);
      }
      record.write();
      return;
    }
    const VLMessageBase* store = w_.request.findObject(8);
    if (store && (store->getInt(36) & kStoreInMemory)) {
      record.param(kParamPolicyName, w_.policy.name).param(kParamCopyName, w_.copy.name).param(kParamInMemoryDedup);
      record.write();
    }
  }

  AddWork& w_;
};

// Undoes a failed store add, and only what it made: the subclients it
// created, the store the configuration created (with its partitions and
// what only they used), then the copy itself, or its storage policy when
// the copy is the policy's default copy, when the copy held no store before
// the add and holds none now.  A copy that holds a store keeps it and
// stays: deleted, its stores would name a copy that no longer exists.
void undoStoreAdd(AddWork& w) {
  for (const int subclient : w.createdSubclients) {
    ApplicationId application(kApplicationDomain, subclient);
    if (const int rc = application.getApplicationId(nullptr)) {
      w.log.error("Error getting Application Id for [%d] due to error[%d]", subclient, rc);
      continue;
    }
    if (const int rc = application.removeApplicationId(nullptr))
      w.log.error("Error removing applicationId[%d] due to error[%d]", subclient, rc);
  }
  const int copyId = static_cast<int>(w.request.getInt(3));  // the entry checked it
  int code = mm::db::kOk;
  if (w.createdStore != 0) {
    MMS2CleanupStoreAndSubStoreInfo cleanup(nullptr);
    cleanup.setIsolationType(4);
    cleanup.setValues(copyId, w.createdStore);
    code = getOneRow(&cleanup, false, -1, 0);
    if (code != mm::db::kOk || cleanup.getDataPtr()->o_errorCode != 0) {
      w.log.error("Error cleaning Store and Substore info due to error[%d, %s]",
                  code != mm::db::kOk ? code : cleanup.getDataPtr()->o_errorCode,
                  code != mm::db::kOk ? cleanup.getErrorStr(code) : cleanup.getDataPtr()->o_errorStr);
    }
  }
  bool holds = true;
  if (w.copyHeldStore || !copyHoldsStore(copyId, holds, w.log) || holds) {
    w.log.error("Storage policy copy [%d] is kept: it holds a deduplication store that this add did not make.",
                copyId);
    return;
  }
  ArchGroup policy(nullptr);
  policy.setIsolationType(4);
  code = policy.setWhere("id = (SELECT archGroupId FROM archGroupCopy WHERE id = %d)", copyId);
  if (code == mm::db::kOk) code = getOneRow(&policy, false, -1, 0);
  if (code != mm::db::kOk) {
    w.log.error("Error getting storage policy by copyId [%d]: %s.", copyId, policy.getErrorStr(code));
    return;
  }
  const ArchGroup_t row = *policy.getDataPtr();
  DBtran tran(false);
  if (const int rc = tran.startTran()) {
    w.log.error("Failed to start transactionoutMsg, due to Error %s.", tran.getErrorStr(rc));
    return;
  }
  ArchiveManagerCT manager(nullptr);
  DeleteArchGroupCopyArgs_t args;
  DeleteArchGroupCopyRet_t ret;
  args.storagePolicyId = row.id;
  args.tran = &tran;
  int deleted;
  if (row.defaultCopy == copyId) {
    deleted = manager.deletePolicy(&args, &ret, 0);
    if (deleted == 0) {
      w.log.error("Storage policy [%d] has been deleted because the dedup store was not created.", row.id);
    } else {
      w.log.error("The dedup store was not created but unable to delete storage policy [%d] due to a db error.",
                  row.id);
    }
  } else {
    args.copyId = copyId;
    deleted = manager.deleteCopy(&args, &ret);
    if (deleted == 0) {
      w.log.error("Storage policy copy [%d] has been deleted because the dedup store was not created.", copyId);
    } else {
      w.log.error("The dedup store was not created but unable to delete storage policy copy [%d] due to a db error.",
                  copyId);
    }
  }
  const int ended = deleted != 0 ? tran.rollbackTran() : tran.commitTran(false);
  if (ended != 0) w.log.error("The deletion of copy [%d] could not be ended: %s", copyId, tran.getErrorStr(ended));
}

// Undoes a failed partition add: its partitions, the maintenance and the
// suspension of the store.
void undoPartitionAdd(AddWork& w) {
  for (const auto& [store, partition] : w.partitions) {
    MMRemoveDDBSubStore remove(nullptr);
    remove.setValues(store, partition, 0);
    const int code = getOneRow(&remove, false, -1, 0);
    const int error = code != mm::db::kOk ? code : remove.getDataPtr()->o_errorCode;
    if (error != 0) w.log.error(":%s:%d: Could not removeSIDBStore due to error[%d]", __FILE__, __LINE__, error);
  }
  if (!w.inMaintenance) return;
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  if (stores.SetMaintenanceStatus(w.storeId, false, false, 0, nullptr, nullptr) != 0) {
    w.log.error("Failed to set maintenance=false for SIDBStoreId[%d] due to Error[%d] dbErr[%d]", w.storeId,
                stores.getErrorCode(), stores.getDBError());
    setError(w.reply, 0, text(kMsgCopySettingsNotUpdated));
  }
  if (IDXSIDBSubStoreDB(debug).clearSuspendedFlagFromPartitionsNotBeingMoved(w.storeId, nullptr) != 0) {
    w.log.error("Failed to update flags on IdxSIDBSubStore table for storeId [%d]", w.storeId);
    setError(w.reply, 0, text(kMsgFlagsNotUpdated, "flags", "IdxSIDBSubStore", "SIDBStoreId", w.storeId));
  }
}

}  // namespace

bool copyHoldsStore(int copyId, bool& holds, EvDebug& log) {
  ArchCopySIDBStore links(nullptr);
  links.setIsolationType(4);
  int code = links.setWhere("CopyId = %d", copyId);
  if (code == mm::db::kOk) code = getOneRow(&links, false, -1, 0);
  if (code == mm::db::kNoData) {
    ArchGroupCopy active(nullptr);
    active.setIsolationType(4);
    code = active.setWhere("id = %d AND SIDBStoreId <> 0", copyId);
    if (code == mm::db::kOk) code = getOneRow(&active, false, -1, 0);
    if (code != mm::db::kOk && code != mm::db::kNoData) {
      log.error("The active store of storage policy copy [%d] could not be read: %s", copyId, active.getErrorStr(code));
      return false;
    }
  } else if (code != mm::db::kOk) {
    log.error("The stores of storage policy copy [%d] could not be read: %s", copyId, links.getErrorStr(code));
    return false;
  }
  holds = code == mm::db::kOk;
  return true;
}

bool completeAdd(AddWork& work) { return Completion(work).run(); }

long finishAdd(AddWork& work) {
  const bool succeeded = errorCode(work.reply) == 1;
  // Committed after the configuration, or never started: nothing is open.
  const int ended = succeeded ? work.tran.commitTran(false) : work.tran.rollbackTran();
  if (ended != 0) work.log.error("The add's transaction could not be ended: %s", work.tran.getErrorStr(ended));
  if (work.storeNotCreated && work.code == kAddStore) undoStoreAdd(work);
  if (!succeeded && work.code == kAddPartition) undoPartitionAdd(work);

  mm::request::Responder responder(work.mgr, "EvMediaMgr::onMsgAddSIDBStore");
  const bool answered = responder.answerSerialized(work.reply, work.text, errorCode(work.reply) != 1);
  if (!answered && work.text.empty())
    work.log.error("Error [%d] return from EVGui::ParallelDedupControlResp::serialize.", -1);
  return errorCode(work.reply) == 1 ? 1 : 0;
}

}  // namespace mm::dedupconfig
