// The store and partition add, second half: the label of every new access
// path folder, written on its media agent by the directory move tool
// (MoveDir), the DDB subclients of the media agents, the suspension flags of
// an extended store, the dependent storage policy of a storage pool's new
// store, the audit record and the data interface pairs; then the finish that
// every add ends with: the undo of a failed add, the reply.
//
// Transactions: the add's writes are the request transaction's; the
// dependent storage policy nests its own in it as a savepoint.  The first
// MoveDir run (an outside call) commits the configuration; what follows the
// labels is committed with the request.  Every step's failure fails the
// add, a subclient, a VSS destination or a data interface pair that could
// not be made included.
//
// Whole or nothing: a failed add leaves the database as it was before the
// request.  What it wrote and did not commit is undone with the request;
// what the labels' calls committed (the store made, or the partitions and
// the end of the store's maintenance) and a partition add's maintenance,
// committed by the engines' stop, are put back by the frame: the add hands
// it their put-backs right before the call that keeps them
// (frame/RequestPutBacks.h), and releases them once it stands.  The copy
// and its storage policy are never deleted: they were there before the
// request.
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
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/Subclient.h"
#include "platform/db/DBtran.h"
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
constexpr unsigned long kMsgSubclientNotCreated = 0x230001e3;
constexpr unsigned long kMsgPairsNotStored = 0x230001e3;
// The put-backs' words (own texts): the new store (its id), the partitions
// the add made (the store's id, and each partition's id in brackets), the
// store's maintenance (the store's id), and their states.
constexpr unsigned long kMsgNewStore = 0x230007ec;
constexpr unsigned long kMsgRemoved = 0x230007ed;
constexpr unsigned long kMsgStays = 0x230007ee;
constexpr unsigned long kMsgNewPartitions = 0x230007ef;
constexpr unsigned long kMsgStayMade = 0x230007f0;
constexpr unsigned long kMsgStoreMaintenance = 0x230007f1;
constexpr unsigned long kMsgEnded = 0x230007f5;
constexpr unsigned long kMsgStaysOn = 0x230007f6;
constexpr int kEntityStore = 115;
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

// Hands the frame the put-back of what the first label's call commits.
void holdConfigurationPutBack(AddWork& w);

class Completion {
 public:
  explicit Completion(AddWork& work) : w_(work) {}

  bool run() {
    for (AccessPathClientPair& entry : w_.accessPaths) {
      if (!label(entry)) return false;
    }
    if ((w_.copy.dedupeFlags & kCopyCreatesSubclients) && !createSubclients()) return false;
    if (w_.inMaintenance) {
      MMDebug debug;
      if (IDXSIDBSubStoreDB(debug).clearSuspendedFlagFromPartitionsNotBeingMoved(w_.storeId, nullptr) != 0) {
        w_.log.error("Failed to update flags on IdxSIDBSubStore table for storeId [%d]", w_.storeId);
        return w_.fail(text(kMsgFlagsNotUpdated, "flags", "IdxSIDBSubStore", "SIDBStoreId", w_.storeId), false);
      }
    }
    if (w_.code == kAddStore && (w_.policy.flags & kPolicyOfStoragePool) && !createDependentPolicy()) return false;
    if (!audit()) return false;
    if (!w_.mgr.onMsgDataInterfaceConfig(w_.info, w_.text)) {
      w_.log.error("The data interface pairs of the deduplication store could not be stored.");
      return w_.fail(text(kMsgPairsNotStored), false);
    }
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
    // The call commits the configuration: from here a failed add's
    // put-backs take it back.
    if (!w_.configurationSent) holdConfigurationPutBack(w_);
    w_.configurationSent = true;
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

  // Step 2: a DDB subclient for each media agent that has none, with its
  // VSS destination; false (after the failure) when one cannot be read or
  // made.
  bool createSubclients() {
    for (const int client : w_.clients) {
      ArchiveManagerCT manager(nullptr);
      bool configured = false;
      int subclient = 0;
      unsigned long policy = 0;
      if (manager.isDDBSubClientConfigured(client, configured, subclient, policy, nullptr) != 0) {
        w_.log.error("Whether Media Agent[%d] has its DDB Subclient could not be read", client);
        return w_.fail(text(kMsgSubclientNotCreated), false);
      }
      if (configured) {
        w_.log.debug("DDB Subclient is already created on client[%d], skipping subclient creation", client);
        continue;
      }
      w_.log.debug("DDB Subclient not found on client[%d] Creating DDB subclient.", client);
      if (manager.createDDBSubclient(client, w_.copy.archGroupId, subclient, nullptr, 0) != 0) {
        w_.log.error("Failed to create DDB Subclient for Media Agent[%d]", client);
        return w_.fail(text(kMsgSubclientNotCreated), false);
      }
      if (!setVssDestination(client, subclient)) return false;
    }
    return true;
  }

  // The snapshot volume of the last media agent record of CLIENT, its first
  // two characters, as the subclient's VSS destination.
  bool setVssDestination(int client, int subclient) {
    std::string volume;
    const VLMessageBase* config = w_.request.findObject(9);
    if (const MessageList* agents = config ? config->findList(2) : nullptr) {
      for (const VLMessageBase& agent : *agents) {
        const VLMessageBase* idName = agent.findObject(1);
        if (idName && idName->getInt(1) == client) volume = agent.getText(2);
      }
    }
    if (volume.empty()) return true;
    if (const int rc = Subclient(subclient).setVSSDestination(volume.substr(0, 2).c_str(), nullptr)) {
      w_.log.error(" Failed to set the VSS snapshot destination on subclient[%d] with error [%d]", subclient, rc);
      return w_.fail(text(kMsgSubclientNotCreated), false);
    }
    return true;
  }

  // Step 4: the dependent storage policy, whole in a savepoint of its own.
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
  bool audit() {
    mm::request::AuditRecord record(KvEntities::EntityType{}, 0, kAuditAddStore, w_.user);
    if (w_.code == kAddPartition) {
      for (const AccessPathClientPair& entry : w_.accessPaths) {
        record.param(kParamExpandedPartition, entry.path);
        w_.log.debug("Completed expanding partition[%s] for SIDBStoreId[%d]", entry.path.c_str(), w_.storeId);
      }
    } else {
      const VLMessageBase* store = w_.request.findObject(8);
      if (!store || !(store->getInt(36) & kStoreInMemory)) return true;
      // The names as stored now: the calls before the record let other
      // writers in.
      ArchGroupCopy_t copy{};
      ArchGroup_t policy{};
      if (!w_.readCopyAndPolicy(w_.copy.id, copy, policy)) return w_.fail(text(kMsgCopySettingsNotUpdated), false);
      record.param(kParamPolicyName, policy.name).param(kParamCopyName, copy.name).param(kParamInMemoryDedup);
    }
    if (record.write() != 0) {
      w_.log.error("The audit record of the add could not be written.");
      return w_.fail(text(kMsgCopySettingsNotUpdated), false);
    }
    return true;
  }

  AddWork& w_;
};

// Removes STORE, which the add made for copy COPYID (with its partitions
// and what only they used): 0, or the error code with ERROR.
int removeStore(int copyId, int store, std::string& error) {
  MMS2CleanupStoreAndSubStoreInfo cleanup(nullptr);
  cleanup.setIsolationType(4);
  cleanup.setValues(copyId, store);
  const int code = getOneRow(&cleanup, false, -1, 0);
  if (code != mm::db::kOk) {
    error = cleanup.getErrorStr(code);
    return code;
  }
  if (cleanup.getDataPtr()->o_errorCode != 0) {
    error = cleanup.getDataPtr()->o_errorStr;
    return cleanup.getDataPtr()->o_errorCode;
  }
  return 0;
}

// Removes the partitions PARTITIONS (store, partition) the add made: 0, or
// the first error code with ERROR.
int removePartitions(const std::vector<std::pair<int, int>>& partitions, std::string& error) {
  for (const auto& [store, partition] : partitions) {
    MMRemoveDDBSubStore remove(nullptr);
    remove.setValues(store, partition, 0);
    const int code = getOneRow(&remove, false, -1, 0);
    const int failed = code != mm::db::kOk ? code : remove.getDataPtr()->o_errorCode;
    if (failed != 0) {
      error = code != mm::db::kOk ? remove.getErrorStr(code) : "Could not removeSIDBStore";
      return failed;
    }
  }
  return 0;
}

// Takes store STOREID out of maintenance, removes the state row the add
// made (STATEROWMADE) and clears the suspension of its partitions not
// being moved: 0, or the error code with ERROR.
int endMaintenance(int storeId, bool stateRowMade, std::string& error) {
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  if (const int rc = stores.SetMaintenanceStatus(storeId, false, false, 0, nullptr, nullptr)) {
    error = "Failed to set maintenance=false for SIDBStoreId[" + std::to_string(storeId) + "]";
    return rc;
  }
  if (stateRowMade) {
    if (const int rc = stores.RemoveIdleStateRow(storeId, nullptr)) {
      error = "The maintenance state row of SIDBStoreId[" + std::to_string(storeId) + "] could not be removed";
      return rc;
    }
  }
  if (const int rc = IDXSIDBSubStoreDB(debug).clearSuspendedFlagFromPartitionsNotBeingMoved(storeId, nullptr)) {
    error = "Failed to update flags on IdxSIDBSubStore table for storeId [" + std::to_string(storeId) + "]";
    return rc;
  }
  return 0;
}

// Hands the frame the put-back of what the first label's call is about to
// commit: the store a store add made, or the partitions a partition add
// made.
void holdConfigurationPutBack(AddWork& w) {
  const mm::request::Identity who = w.mgr.identity();
  if (w.code == kAddStore && w.createdStore != 0) {
    const int copyId = static_cast<int>(w.request.getInt(3));  // the entry checked it
    const int store = w.createdStore;
    w.putBacks.push_back(mm::request::holdPutBack(
        who, {kEntityStore, store, text(kMsgNewStore, store)}, text(kMsgRemoved), text(kMsgStays),
        [copyId, store](std::string& error) { return removeStore(copyId, store, error); }));
  }
  if (w.code == kAddPartition && !w.partitions.empty()) {
    const std::vector<std::pair<int, int>> partitions = w.partitions;
    std::string ids;
    for (const auto& [store, partition] : partitions)
      ids += (ids.empty() ? "[" : ", [") + std::to_string(partition) + "]";
    w.putBacks.push_back(mm::request::holdPutBack(
        who, {kEntityStore, w.storeId, text(kMsgNewPartitions, w.storeId, ids)}, text(kMsgRemoved), text(kMsgStayMade),
        [partitions](std::string& error) { return removePartitions(partitions, error); }));
  }
}

}  // namespace

void holdMaintenancePutBack(AddWork& work) {
  const int storeId = work.storeId;
  const bool stateRowMade = work.stateRowMade;
  work.putBacks.push_back(mm::request::holdPutBack(
      work.mgr.identity(), {kEntityStore, storeId, text(kMsgStoreMaintenance, storeId)},
      text(kMsgEnded), text(kMsgStaysOn),
      [storeId, stateRowMade](std::string& error) { return endMaintenance(storeId, stateRowMade, error); }));
}

bool completeAdd(AddWork& work) { return Completion(work).run(); }

long finishAdd(AddWork& work) {
  // Committed here rather than by the request's end: a commit that fails
  // (a record that cannot be written) leaves the add's committed part to
  // its put-backs, as every other failure does.
  const bool committedPart = work.configurationSent || work.inMaintenance;
  if (errorCode(work.reply) == 1 && committedPart &&
      mm::request::commitPoint(work.log, "an add that committed part of its work keeps the rest whole") != 0) {
    setError(work.reply, 0, text(kMsgCopySettingsNotUpdated));
  }
  if (errorCode(work.reply) == 1) {
    for (mm::request::PutBack& back : work.putBacks) back.release();
  }

  mm::request::Responder responder(work.mgr, "EvMediaMgr::onMsgAddSIDBStore");
  wordStop(responder, work.reply);
  const bool answered = responder.answerSerialized(work.reply, work.text, errorCode(work.reply) != 1);
  if (!answered && work.text.empty())
    work.log.error("Error [%d] return from EVGui::ParallelDedupControlResp::serialize.", -1);
  return errorCode(work.reply) == 1 ? 1 : 0;
}

}  // namespace mm::dedupconfig
