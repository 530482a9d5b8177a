// The store and partition add (codes 1 and 15 of the deduplication
// configuration request), first half: the checks of a partition add, of
// every media agent and of every access path, and the configuration
// procedure that creates the store, partitions, index caches and access
// paths.  The second half and the finish are in _complete.cpp.
//
// Transactions: the add's writes are the request transaction's.  A
// partition add puts its store into maintenance and stops its engines
// before anything else: the engines' stop, an outside call, commits the
// maintenance, so other requests see the store in maintenance while it is
// extended.  The configuration procedure and the end of the maintenance
// (steps 8 and 9) are committed by the first folder label on a media agent
// (an outside call too); the finish undoes what a failed add committed.
//
// Safety: a partition add checks rights on the copy of field 3; before it
// puts the store of field 8.1 into maintenance it makes sure that store is
// that copy's (the configuration procedure would refuse it only later, after
// its engines had been stopped), and hands the frame the store's copy, so
// that a store relinked meanwhile is asked where it lies then.  Before
// anything, every add asks the manage right on each media agent it puts a
// partition on.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <string>

#include "Db/Proc/MMS2ConfigureSIDBStoreAndSubStoreInfo.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/AdaptersInterface.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimSystemOS.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/policy/CSIDBClientApi.h"

namespace mm::dedupconfig {
namespace {

constexpr unsigned long kMsgIncorrectParameter = 0x3e0004e9;
constexpr unsigned long kMsgExpansionOff = 0x42000079;
constexpr unsigned long kMsgCopySettingsNotUpdated = 0x230001e3;
constexpr unsigned long kMsgEnginesNotStopped = 0x42000072;      // the store id
constexpr unsigned long kMsgPartitionsForV9 = 0x3e000aa7;
constexpr unsigned long kMsgClientUnreadable = 0x42000027;
constexpr unsigned long kMsgOsNotFound = 0x42000024;
constexpr unsigned long kMsgFolderRefused = 0x2300077d;  // the folder
constexpr unsigned long kMsgNoInstallFolder = 0x2300093d;
constexpr unsigned long kMsgInInstallFolder = 0x2300093e;
constexpr unsigned long kMsgBadRequest = 0x23000452;
constexpr unsigned long kMsgPartitionsUnreadable = 0x23000179;  // the operation code
constexpr int kMediaAgentPlatform = 2;  // the platform whose installation folder is asked

// The operating systems (system or client operating system ids) whose
// access paths reach the configuration without their trailing '/'.
constexpr int kTrimmedPathOs[] = {
    6,   7,   14,  15,  20,  22,  23,  25,  26,  28,  30,  33,  36,  38,  40,  42,  43,  44,  47,  49,  50,
    51,  52,  53,  54,  57,  58,  59,  60,  61,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,
    80,  81,  82,  83,  85,  86,  87,  88,  89,  90,  91,  92,  95,  96,  97,  98,  100, 101, 102, 103, 104,
    105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 201, 202, 203, 204, 205, 206, 207};

bool trimsPaths(int osId) { return std::binary_search(std::begin(kTrimmedPathOs), std::end(kTrimmedPathOs), osId); }

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// What a media agent of the request is, as the path checks need it.
struct MediaAgent {
  int id = 0;
  int systemOsId = 0;  // of its system operating system
  int clientOsId = 0;  // as its client record gives it
};

class Add {
 public:
  explicit Add(AddWork& work) : w_(work) {}

  // Steps 2 to 9; false at the first that fails.
  bool run() {
    if (w_.code == kAddStore && w_.request.getInt(3) == 0) {
      w_.log.error("Operation [OPERATION_ADD_SIDB_STORE] parameter error. No Archive Group Copy Info.");
      return w_.fail(text(kMsgIncorrectParameter), true);
    }
    if (const mm::request::Refusal refused =
            mediaAgentsRefusal(w_.mgr.identity(), w_.request, w_.code == kAddPartition, w_.log))
      return w_.fail(refused.text(), false);
    if (const mm::request::Refusal refused = dataPathRefusal(w_.mgr.identity(), w_.request, w_.log))
      return w_.fail(refused.text(), false);
    if (w_.code == kAddPartition && !preparePartitionAdd()) return false;
    if (!checkMediaAgents()) return false;
    if (const int rc = w_.request.serialize(w_.text)) {
      w_.log.debug("Error [%d] returned from serialization of ParallelDedupConfigReq.", rc);
      return w_.fail(text(kMsgBadRequest), true);
    }
    return configure() && endMaintenance();
  }

 private:
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return mm::request::locText(id, 0, args...);
  }

  // Step 3: the partition add's checks; the store goes into maintenance
  // with its engines stopped.
  bool preparePartitionAdd() {
    MMDebug debug;
    MMConfigsDB configs(debug);
    int allowed = 0;
    if (configs.getConfigParamValue("MMCONFIG_ALLOW_DDB_EXPANSION", allowed, nullptr) != 0) {
      w_.log.error("Unable to get the config param value for [MMCONFIG_ALLOW_DDB_EXPANSION]. Defaulting to 0.");
      allowed = 0;
    }
    if (allowed == 0) {
      w_.log.error("Operation [OPERATION_ADD_SUBSTORE_PARTITION] error. Cannot proceed since the config param is Off.");
      return w_.fail(text(kMsgExpansionOff), false);
    }
    const VLMessageBase* store = w_.request.findObject(8);
    w_.storeId = store ? static_cast<int>(store->getInt(1)) : 0;
    if (w_.storeId <= 0) {
      w_.log.error("Operation [OPERATION_ADD_SUBSTORE_PARTITION] parameter error. Incorrect SIDBStoreId Info.");
      return w_.fail(text(kMsgIncorrectParameter), false);
    }
    MMMiscDB misc(debug);
    const int copyId = static_cast<int>(w_.request.getInt(3));
    if (copyId != 0) {
      ArchGroupCopy_t owner{};
      if (misc.getCopyInfoForStore(w_.storeId, owner, nullptr) != 0 || owner.id != copyId) {
        w_.log.error("Deduplication store [%d] is not a store of storage policy copy [%d]; nothing changed.",
                     w_.storeId, copyId);
        return w_.fail(text(kMsgIncorrectParameter), false);
      }
    }
    // The right on the store was found through its copy: the frame asks it
    // again on the copy the store is a store of whenever the request takes
    // the turn back after an outside call (the engines' stop, a folder
    // label), whoever relinked it.
    mm::dedupmaintenance::rememberStoreCopy(w_.mgr.identity(), w_.storeId,
                                            static_cast<unsigned long>(w_.request.getInt(2)));
    IDXSIDBStoreDB stores(debug);
    bool stateRow = false;
    if (stores.HasStateRow(w_.storeId, stateRow, nullptr) != 0 ||
        stores.SetMaintenanceStatus(w_.storeId, true, false, 0, nullptr, nullptr) != 0) {
      w_.log.error("Cannot set Maintenance Status for SIDBStoreId[%d]", w_.storeId);
      return w_.fail(text(kMsgCopySettingsNotUpdated), false);
    }
    w_.inMaintenance = true;
    w_.stateRowMade = !stateRow;
    holdMaintenancePutBack(w_);
    if (CSIDBClientApi(nullptr).StopByEngineId(static_cast<unsigned int>(w_.storeId)) != 0) {
      w_.log.error("Unable to Stop SIDB Engines with store id [%d].", w_.storeId);
      return w_.fail(text(kMsgEnginesNotStopped, w_.storeId), false);
    }
    IdxSIDBStore_t row{};
    if (stores.getInfo(w_.storeId, row, nullptr) != 0) {
      w_.log.error("Cannot find storeInfo for SIDBStoreId[%d]", w_.storeId);
      return w_.fail(text(kMsgCopySettingsNotUpdated), false);
    }
    if (copyId == 0) {
      ArchGroupCopy_t owner{};
      if (misc.getCopyInfoForStore(w_.storeId, owner, nullptr) != 0) {
        w_.log.error("Cannot find copyInfo for SIDBStoreId[%d]", w_.storeId);
        return w_.fail(text(kMsgIncorrectParameter), false);
      }
      w_.request.setInt(3, owner.id);
    }
    if (row.Version == 1 || row.Version == 2) {
      w_.log.error("Adding partitions is not supported for MediaAgents older than version 10");
      return w_.fail(text(kMsgPartitionsForV9), false);
    }
    return true;
  }

  // Steps 4 to 6: every media agent and every partition.
  bool checkMediaAgents() {
    VLMessageBase* config = w_.request.object(9);
    MessageList* agents = config->list(2);
    if (agents->empty()) {
      w_.log.error("Operation [%s] parameter error. No MA Info list.", w_.operationName());
      return w_.fail(text(kMsgIncorrectParameter), true);
    }
    for (size_t i = 0; i < agents->size(); ++i) {
      VLMessageBase& agent = agents->at(i);
      MessageList* partitions = agent.list(6);
      if (partitions->empty()) {
        w_.log.error("Operation [%s] parameter error. No SubStore list.", w_.operationName());
        return w_.fail(text(kMsgIncorrectParameter), true);
      }
      MediaAgent found;
      if (!examine(agent, found)) return false;
      for (size_t k = 0; k < partitions->size(); ++k) {
        if (!checkPartition(partitions->at(k), found)) return false;
      }
    }
    return true;
  }

  // Step 5.2 to 5.6 for one media agent record.
  bool examine(VLMessageBase& agent, MediaAgent& found) {
    VLMessageBase* idName = agent.object(1);
    found.id = static_cast<int>(idName->getInt(1));
    const bool byName = w_.code == kAddPartition && found.id == 0;
    const std::string name = idName->getText(2);
    KVClient byNameClient(name.c_str(), false, 0);
    KVClient byIdClient(static_cast<int>(w_.request.getInt(2)), found.id);
    KVClient& client = byName ? byNameClient : byIdClient;
    if (byName) {
      int id = 0;
      client.getClientId(id, nullptr);  // none found: the id written is 0
      found.id = id;
      idName->setInt(1, id);
    }
    if (client.getOperatingSystemId(found.clientOsId, nullptr) != 0) {
      const std::string reason = text(kMsgClientUnreadable);
      w_.log.error("%s by Client Id [%d].", reason.c_str(), found.id);
      return w_.fail(reason, true);
    }
    KVSimSystemOS system;
    system.setFocus(KVPI_Focus::getFocus());
    if (!system.lookupSystemOS(static_cast<unsigned long>(found.clientOsId))) {
      w_.log.error("%s by Client Id [%d] and os Id [%d].", text(kMsgOsNotFound).c_str(), found.id, found.clientOsId);
      // An operating system named and not read would decide the paths as
      // none: the add stops instead.
      if (found.clientOsId != 0) return w_.fail(text(kMsgOsNotFound), true);
      found.systemOsId = 0;
    } else {
      found.systemOsId = system.getOSId();
    }
    if (client.getReleaseId(w_.releaseId, nullptr) != 0) {
      const std::string reason = text(kMsgClientUnreadable);
      w_.log.error("%s (getReleaseId) by Client Id [%d].", reason.c_str(), found.id);
      return w_.fail(reason, true);
    }
    if (!w_.readCopyAndPolicy(w_.request.getInt(3), w_.copy, w_.policy))
      return w_.fail(text(kMsgIncorrectParameter), true);
    return true;
  }

  // Step 6: one partition's access path.
  bool checkPartition(VLMessageBase& partition, const MediaAgent& agent) {
    VLMessageBase* accessPath = partition.object(2);
    const std::string path = accessPath->getText(8);
    if (path.empty()) {
      w_.log.error("Operation [OPERATION_ADD_SIDB_STORE] parameter error. No access path Info.");
      return w_.fail(text(kMsgIncorrectParameter), true);
    }
    const size_t network = path.find("\\\\");
    if (network != std::string::npos && network <= 3) {
      w_.log.error("Network path is not allowed for creating ddb stores.");
      return w_.fail(text(kMsgFolderRefused, path), true);
    }
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();

    std::string folder;
    long long now = static_cast<long long>(std::time(nullptr));
    if (AdaptersInterfaceDB().getPlatformInfo(agent.id, kMediaAgentPlatform, folder, now, nullptr) != 0) {
      w_.log.error("Installation Directory look up failed for given MediaAgent [%d].", agent.id);
      return w_.fail(text(kMsgNoInstallFolder), true);
    }
    // The folder ends in its separator unless it already does or is as long
    // as the path, so that only the folder itself and what lies below it
    // match, not a sibling whose name extends the folder's.
    const size_t lastSeparator = folder.find_last_of("/\\");
    const size_t endsAt = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    if (folder.size() != endsAt && folder.size() != path.size()) {
      if (folder.find('\\') != std::string::npos) {
        folder += '\\';
      } else if (folder.find('/') != std::string::npos) {
        folder += '/';
      }
    }
    if (lower(path).find(lower(folder)) == 0) {
      w_.log.error("Deduplication store cannot be configured in MediaAgent [%d] installation directory", agent.id);
      return w_.fail(text(kMsgInInstallFolder), true);
    }
    if (trimsPaths(agent.systemOsId) || trimsPaths(agent.clientOsId)) accessPath->setText(8, trimmed);
    return true;
  }

  // Step 8: the configuration procedure, in the request transaction.
  bool configure() {
    MMS2ConfigureSIDBStoreAndSubStoreInfo procedure(nullptr);
    procedure.setValues(w_.text.c_str(), 0);
    w_.accessPaths.clear();
    int previousPath = 0;
    bool refused = false;
    const int code = mm::request::eachRow(procedure, [&](const MMS2ConfigureSIDBStoreAndSubStoreInfo_t& row) {
      if (row.o_errorCode != 0) {
        w_.log.error("Error returned by the storedProc MMS2ConfigureSIDBStoreAndSubStoreInfo [%d, %s]",
                     row.o_errorCode, row.o_errorStr);
        refused = true;
        return w_.fail(row.o_errorStr, true);
      }
      if (row.o_accessPathId != previousPath) {
        w_.accessPaths.push_back({row.o_accessPathId, row.o_ClientId, std::string()});
        w_.clients.insert(row.o_ClientId);
      }
      previousPath = row.o_accessPathId;
      w_.partitions.emplace_back(row.o_SIDBStoreId, row.o_SubStoreId);
      return true;
    });
    if (refused) return false;
    if (code != mm::db::kNoData) {
      w_.log.error("error occurred while retreiving substore info error[%d]", code);
      return w_.fail(text(kMsgPartitionsUnreadable, static_cast<unsigned long>(w_.code)), true);
    }
    // Every row of a store add names the one store it created.
    if (w_.code == kAddStore && !w_.partitions.empty()) w_.createdStore = w_.partitions.front().first;
    return true;
  }

  // Step 9: the store leaves maintenance with the configuration; both are
  // committed by the first folder label.
  bool endMaintenance() {
    if (!w_.inMaintenance) return true;
    MMDebug debug;
    if (IDXSIDBStoreDB(debug).SetMaintenanceStatus(w_.storeId, false, false, 0, nullptr, nullptr) != 0) {
      w_.log.error("Cannot reset Maintenance Status for SIDBStoreId[%d]", w_.storeId);
      return w_.fail(text(kMsgCopySettingsNotUpdated), false);
    }
    return true;
  }

  AddWork& w_;
};

}  // namespace

const char* AddWork::operationName() const {
  return code == kAddStore ? "OPERATION_ADD_SIDB_STORE" : "OPERATION_ADD_SUBSTORE_PARTITION";
}

bool AddWork::readCopyAndPolicy(long long copyId, ArchGroupCopy_t& copy, ArchGroup_t& policy) {
  ArchiveManagerCT manager(nullptr);
  ArchGroupCopyKey_t copyKey;
  copyKey.copyId = copyId;
  if (manager.getProperties(copyKey, copy, nullptr) != 0) {
    log.error("Error getting archive group copy %lld info", copyKey.copyId);
    return false;
  }
  ArchGroupKey_t policyKey;
  policyKey.storagePolicyId = copy.archGroupId;
  if (manager.getProperties(policyKey, policy, nullptr) != 0) {
    log.error("Error getting info for archGroupId %d", copy.archGroupId);
    return false;
  }
  return true;
}

bool AddWork::fail(const std::string& reason, bool flag) {
  setError(reply, 0, reason);
  if (flag) storeNotCreated = true;
  return false;
}

}  // namespace mm::dedupconfig

long EvMediaMgr::onMsgAddSIDBStore(MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text,
                                   bool& storeNotCreated) {
  mm::dedupconfig::AddWork work(*this, info, request, text, storeNotCreated);
  work.code = request.getInt(5);
  work.user = identity().user;
  mm::dedupconfig::setError(work.reply, 1, "");
  // An outside call that throws leaves what the add committed before it to
  // the frame, which puts it back as the request's containment answers the
  // failure.
  if (mm::dedupconfig::Add(work).run()) mm::dedupconfig::completeAdd(work);
  return mm::dedupconfig::finishAdd(work);
}
