// The configuration-only move of a deduplication partition: the database
// is changed so that the partition lives on the target media agent and in
// the target folder, without copying data; and the DDB backup subclients of
// the two media agents brought in line.
//
// Order and transaction: the partition is marked as being moved (0x400)
// and the mark kept at once (a named commit point), so other requests see
// it while the move runs; the engine is stopped next (an outside call).
// Everything from the access path check to the subclient creation is one
// transaction of the request's (a savepoint inside the request transaction)
// which the index cache calls made meanwhile share; the subclient deletion
// request for a source left without partitions is sent only after it
// (never for a move rolled back), and commits the move with its audit
// record and event before it goes; whatever becomes of it is only logged.
// On success the mark is cleared with the move's writes and the whole is
// kept at once (a named commit point), so no later failure can leave the
// mark set.  From the mark's commit point on, its clearing is a put-back
// the frame holds (frame/RequestPutBacks.h): a failed move runs it (its
// writes since the last commit point undone first, so a mark is never
// cleared by a write that is then undone), in a write turn of its own,
// tried once more in a further turn when the first fails; when that fails
// too, the mark stays set, and the failure's audit record and event say
// so, as the reply and the frame's record do: every later move of the
// partition sees it as being moved until the mark (0x400 of the
// partition's flags) is cleared by hand.
//
// The values the move decides on are read in the turn that acts on them:
// the partition and its access path, read before the mark's commit point
// and the engine stop, which let other writers in, are read again after
// the mark's commit (the engine is stopped only for the partition as read)
// and once the move's transaction began, and each read checks the access
// path against the request's source (folder and host).  A partition
// another writer moved meanwhile (the stale console's case, come up after
// the checks) is not overwritten: the move stops there as a refusal
// (mm::db::stopRequest), its mark cleared and its jobs resumed by the check
// as for any failed move.  The success record names the folder, the media
// agents, the copy and the storage policy as read in the turn that writes.
//
// An object owns the mark (MoveMark); the frame clears it on every exit of
// the request, an exception included; an exception in the move ends it as a failed move,
// with its failure audit record and event, so that the check that ran it
// goes on (resuming the jobs it suspended) and answers the failure.  The
// failure's audit record and event are written at once: they tell of the
// failure and stay when the move's writes are undone.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Db/Proc/MMGetDDBHostsWithoutDDBSubClient.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/ArchCopySIDBStore.h"
#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "Db/Tbl/IdxSIDBStore.h"
#include "MediaManager/KvLibraryOperation/MMMovePartition.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/TurnStamp.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/mm/KVMMIdxInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/EvReturnData.h"
#include "platform/net/XMLHandler.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/policy/CSIDBClientApi.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kMoveTag[] = "EvMediaMgr::DbUpdateForConfigMove";
const char kCreateTag[] = "EvMediaMgr::createDDBSubClientForDDBBackup";
const char kDeleteTag[] = "EvMediaMgr::deleteDDBSubClientForMA";

constexpr int kErrDb = 261;
constexpr int kErrRemove = 287;
constexpr int kErrCreate = 288;
constexpr int kErrUpdate = 289;
constexpr int kErrEngineNotStopped = 66006;
constexpr int kErrRefused = 407;  // the move is refused for a reason its text explains
// Why a move stops when its partition changed meanwhile: partition, store.
constexpr unsigned long kMsgPartitionChanged = 0x230007c3;

constexpr int kFlagBeingMoved = 0x400;
constexpr int kFlagsClearedAfterMove = 0x440;
constexpr int kUpdateHostPathAndCache = 56;
constexpr int kGlobalPolicyFlag = 0x100;
constexpr int kStoreCorrupted = 1;
constexpr int kRelease9 = 13;
constexpr int kReleaseBeforeV10 = 14;
constexpr int kEntityStore = 115;
constexpr int kAuditMoved = 0x5400016A;
constexpr int kAuditMoveFailed = 0x5400016B;
constexpr int kParamMoved = 0x550003BE;
constexpr int kParamMoveFailed = 0x550003BF;
constexpr int kEventMoved = 0x42000075;
constexpr int kEventMoveFailed = 0x42000076;
// What the failure's records and reply add when the partition's mark could
// not be cleared: an audit parameter (no arguments), the failure event's
// last argument and the reply's sentence (own texts).
constexpr int kParamMarkStays = 0x550003c2;
constexpr unsigned long kMsgMarkStays = 0x23000757;
// The put-back's words: the mark (partition, store), and its two states.
constexpr unsigned long kMsgMarkOf = 0x230007f7;
constexpr unsigned long kMsgCleared = 0x230007ea;
constexpr unsigned long kMsgStaysSet = 0x230007eb;
constexpr int kEntitySubclient = 7;
constexpr int kSubclientDeleted = 4;

// The partition's "being moved" mark (0x400), owned for the length of a
// move.  set() marks the partition, keeps the mark (a named commit point)
// and hands the frame its clearing as a put-back; clearWithMove() clears it
// (0x440) with the move's writes and keeps them together (a named commit
// point), the put-back then released; clearAfterFailure() has the frame run
// it now, for a failed move whose records and reply say whether it stays.
// A mark still held when the request ends is cleared by the frame.
//
// Thread-safety: the thread serving the request.
class MoveMark {
 public:
  MoveMark(MMDebug& debug, EvDebug& log, const mm::request::Identity& who, unsigned long locale, int storeId,
           int partitionId)
      : substores_(debug), log_(log), who_(who), locale_(locale), storeId_(storeId), partitionId_(partitionId) {}
  MoveMark(const MoveMark&) = delete;
  MoveMark& operator=(const MoveMark&) = delete;

  // Marks the partition and keeps the mark: false, logged, when the mark
  // cannot be written or kept (nothing of it then stays).
  // REQUIRES: no transaction of the request's own is open.
  bool set() {
    if (substores_.setSubStoreFlag(storeId_, partitionId_, kFlagBeingMoved) != mm::db::kOk) {
      log_.error("Failed to update DDB Move Flag in IdxSIDBSubStore table for storeId [%d] subStoreId[%d]", storeId_,
                 partitionId_);
      return false;
    }
    if (mm::request::commitPoint(log_, kMarkKept) != 0) return false;
    const int storeId = storeId_;
    const int partitionId = partitionId_;
    clearing_ = mm::request::holdPutBack(
        who_,
        {kEntityStore, storeId, mm::request::locText(kMsgMarkOf, locale_, partitionId, storeId),
         mm::request::PutBackUnit::Kind::Mark},
        mm::request::locText(kMsgCleared, locale_), mm::request::locText(kMsgStaysSet, locale_),
        [storeId, partitionId](std::string& error) {
          MMDebug debug;
          IDXSIDBSubStoreDB substores(debug);
          const int code = substores.unsetSubStoreFlag(storeId, partitionId, kFlagsClearedAfterMove);
          if (code != 0) error = "the flags of the partition could not be updated: error [" + std::to_string(code) + "]";
          return code;
        });
    return true;
  }
  // Clears the mark with the move's writes and keeps the whole move (a
  // named commit point): a commit that failed later, at the request's end,
  // would leave the mark of the commit point before it set with nothing
  // left to clear it.  0, or the error code (logged), the mark's put-back
  // then still held.
  // REQUIRES: the move's own transaction has ended.
  int clearWithMove() {
    if (!clearing_.held()) return 0;
    if (const int code = unset(); code != 0) return code;
    if (const int code = mm::request::commitPoint(log_, kMoveKept); code != 0) return code;
    clearing_.release();
    return 0;
  }
  // For a failed move: the frame's put-backs run now (the request's writes
  // since the last commit point undone first).  True when no mark is left
  // set (none was, or it is cleared for good); false, logged by the frame,
  // when both of its turns failed: the mark stays.
  // REQUIRES: the move's own transaction has ended.
  bool clearAfterFailure() {
    mm::request::runPutBacks();
    return clearing_.state() != mm::request::PutBack::State::Stays;
  }

 private:
  static constexpr const char* kMarkKept = "the partition's being-moved mark is seen by other requests during the move";
  static constexpr const char* kMoveKept = "a configuration-only move is kept whole with its being-moved mark cleared";

  int unset() {
    const int code = substores_.unsetSubStoreFlag(storeId_, partitionId_, kFlagsClearedAfterMove);
    if (code != 0)
      log_.error("Failed to update flags on IdxSIDBSubStore table for storeId [%d] subStoreId[%d]. Err[%d]", storeId_,
                 partitionId_, code);
    return code;
  }

  IDXSIDBSubStoreDB substores_;
  EvDebug& log_;
  mm::request::Identity who_;
  unsigned long locale_;
  int storeId_;
  int partitionId_;
  mm::request::PutBack clearing_;
};

}  // namespace

bool EvMediaMgr::DbUpdateForConfigMove(MediaManager::CanDDBMoveRunReq request,
                                       MediaManager::CanDDBMoveRunResp& response, long long sequenceNumber) {
  EvDebug log(kMoveTag);
  MMDebug debug(kMoveTag);
  const mm::request::Identity who = identity();
  const std::optional<int> storeIdOk = mm::request::toId32(request.getInt(1));
  const std::optional<int> partitionIdOk = mm::request::toId32(request.getInt(2));
  const std::optional<int> sourceIdOk = mm::request::toId32(request.getInt(3));
  const std::optional<int> targetIdOk = mm::request::toId32(request.getInt(4));
  const int storeId = storeIdOk.value_or(0);
  const int partitionId = partitionIdOk.value_or(0);
  const int sourceId = sourceIdOk.value_or(0);
  const int targetId = targetIdOk.value_or(0);
  const std::string sourcePath = request.getText(5);
  const std::string targetPath = request.getText(6);

  int errorCode = 0;
  bool failureAudit = true;
  const unsigned long locale = EvReturnData::returnLocaleId(sequenceNumber);
  MoveMark mark(debug, log, who, locale, storeId, partitionId);
  DBtran tran;
  bool sourceLeftEmpty = false;
  std::string sourceName;
  std::string targetName;
  std::string copyName;
  std::string policyName;
  // A move stopped meanwhile (a right it was granted taken away, a value it
  // decided on changed) fails whatever step met the stop as a refusal.
  auto fail = [&](int code) {
    errorCode = !mm::db::rightsWithdrawn().empty() && !mm::db::stoppedAsFailure() ? kErrRefused : code;
    return false;
  };
  // The partition's access path as stored now is the request's source: its
  // folder, read in this turn, goes into the records.  Else the request is
  // stopped (errorCode the refusal's) or the read failed (errorCode 261).
  std::string storedSourcePath = sourcePath;
  auto sourceHolds = [&]() -> bool {
    std::string stored;
    std::string differs;
    switch (mm::movechecks::checkSource(debug, log, storeId, partitionId, sourceId, sourcePath, locale, stored,
                                        differs)) {
      case mm::movechecks::SourceCheck::Matches: storedSourcePath = stored; return true;
      case mm::movechecks::SourceCheck::Differs:
        mm::db::stopRequest(differs);
        errorCode = kErrRefused;
        return false;
      case mm::movechecks::SourceCheck::Unread: break;
    }
    errorCode = kErrDb;
    return false;
  };

  // The move's event: a success goes with the move's writes; a failure is
  // written at once, so it stays when they are undone, with a last
  // argument (MARKSTAYS) when the partition's mark could not be cleared.
  auto raise = [&](bool success, const std::string& markStays = std::string()) {
    using mm::movechecks::EventWrite;
    if (success) {
      mm::movechecks::raiseMoveEvent(kMoveTag, sequenceNumber, EventWrite::WithRequest, false, kEventMoved, 0, storeId,
                                     partitionId, policyName.c_str(), copyName.c_str());
      return;
    }
    const std::string suffix = markStays.empty() ? std::string() : " " + markStays;
    mm::movechecks::raiseMoveEvent(kMoveTag, sequenceNumber, EventWrite::AtOnce, true, kEventMoveFailed, 0, storeId,
                                   partitionId, policyName.c_str(), copyName.c_str(), suffix.c_str());
  };
  enum class AuditWrite { WithRequest, AtOnce };
  auto audit = [&](int operation, int parameter, AuditWrite write, bool markStays = false) {
    mm::request::AuditRecord record(kEntityStore, storeId, operation, who.user);
    record.param(parameter, policyName, copyName, sourceName, storedSourcePath, targetName, targetPath);
    if (markStays) record.param(kParamMarkStays);
    return write == AuditWrite::AtOnce ? record.writeAtOnce() : record.write();
  };

  log.debug("Config Only move DB update starts for SubStore Id [%d]..", partitionId);
  const auto move = [&]() -> bool {
    if (!storeIdOk || !partitionIdOk || !sourceIdOk || !targetIdOk) {
      log.error("An id of the move request does not fit an id.");
      failureAudit = false;
      return fail(kErrDb);
    }
    MMMiscDB misc(debug);
    APP_Client_t target{};
    APP_Client_t source{};
    if (misc.getClientInfo(targetId, target) != mm::db::kOk) {
      log.error("Unable to get client info for client id [%d]", targetId);
      failureAudit = false;
      return fail(kErrDb);
    }
    if (misc.getClientInfo(sourceId, source) != mm::db::kOk) {
      log.error("Unable to obtain clientInfo for media agent with id [%d].", sourceId);
      failureAudit = false;
      return fail(kErrDb);
    }
    targetName = target.name;
    sourceName = source.name;

    // The copy of the move: of a store several copies share, the first
    // copy of a global storage policy.
    int copyId = -1;
    {
      ArchCopySIDBStore links(nullptr);
      int code = links.setWhere("SIDBStoreId = %d", storeId);
      std::vector<int> copies;
      if (code == mm::db::kOk)
        code = mm::request::eachRow(links, [&](const ArchCopySIDBStore_t& link) { copies.push_back(link.CopyId); });
      if (code != mm::db::kNoData) {
        log.error("Unable to get info from ArchCopySIDBStore for store id[%d]", storeId);
        failureAudit = false;
        return fail(kErrDb);
      }
      if (copies.size() > 1) {
        for (const int candidate : copies) {
          ArchGroupCopy copy(nullptr);
          int rc = copy.setWhere("id = %d", candidate);
          if (rc == mm::db::kOk) rc = getOneRow(&copy, false, -1, 0);
          if (rc != mm::db::kOk) {
            log.error("Global SP Check : Unable to get info from ArchCopyTbl for copyId[%d]", candidate);
            failureAudit = false;
            return fail(kErrDb);
          }
          const int policyOfCopy = copy.getDataPtr()->archGroupId;
          ArchGroup policy(nullptr);
          rc = policy.setWhere("id = %d", policyOfCopy);
          if (rc == mm::db::kOk) rc = getOneRow(&policy, false, -1, 0);
          if (rc != mm::db::kOk) {
            log.error("Global SP Check : Unable to get info from ArchGroupTbl for archGrpId[%d]", policyOfCopy);
            failureAudit = false;
            return fail(kErrDb);
          }
          if ((policy.getDataPtr()->flags & kGlobalPolicyFlag) != 0) {
            copyId = candidate;
            log.debug("Global SP CopyId[%d], Global SP Id[%d]", candidate, policyOfCopy);
            failureAudit = false;
            break;
          }
        }
      } else {
        ArchCopySIDBStore link(nullptr);
        int rc = link.setWhere("SIDBStoreId = %d", storeId);
        if (rc == mm::db::kOk) rc = getOneRow(&link, false, -1, 0);
        if (rc != mm::db::kOk) {
          log.error("Unable to get info from ArchCopySIDBStore for store id[%d]", storeId);
          failureAudit = false;
          return fail(kErrDb);
        }
        copyId = link.getDataPtr()->CopyId;
      }
    }
    int policyId = 0;
    {
      ArchGroupCopy copy(nullptr);
      int rc = copy.setWhere("id = %d", copyId);
      if (rc == mm::db::kOk) rc = getOneRow(&copy, false, -1, 0);
      if (rc != mm::db::kOk) {
        log.error("Unable to get info from ArchGroupCopy for copy id[%d]", copyId);
        return fail(kErrDb);
      }
      copyName = copy.getDataPtr()->name;
      policyId = copy.getDataPtr()->archGroupId;
      ArchGroup policy(nullptr);
      rc = policy.setWhere("id = %d", policyId);
      if (rc == mm::db::kOk) rc = getOneRow(&policy, false, -1, 0);
      if (rc != mm::db::kOk) {
        log.error("Global SP Check : Unable to get info from ArchGroupTbl for archGrpId[%d]", policyId);
        return fail(kErrDb);
      }
      policyName = policy.getDataPtr()->name;
    }
    // The names the records show, read again in the turn that writes once
    // other writers were let in: false when one cannot be read (logged).
    const auto namesReadAgain = [&]() -> bool {
      APP_Client_t client{};
      if (misc.getClientInfo(targetId, client) != mm::db::kOk) {
        log.error("Unable to get client info for client id [%d]", targetId);
        return false;
      }
      targetName = client.name;
      if (misc.getClientInfo(sourceId, client) != mm::db::kOk) {
        log.error("Unable to obtain clientInfo for media agent with id [%d].", sourceId);
        return false;
      }
      sourceName = client.name;
      ArchGroupCopy copy(nullptr);
      int rc = copy.setWhere("id = %d", copyId);
      if (rc == mm::db::kOk) rc = getOneRow(&copy, false, -1, 0);
      ArchGroup policy(nullptr);
      if (rc == mm::db::kOk) rc = policy.setWhere("id = %d", copy.getDataPtr()->archGroupId);
      if (rc == mm::db::kOk) rc = getOneRow(&policy, false, -1, 0);
      if (rc != mm::db::kOk) {
        log.error("Unable to get the names of copy [%d] and its storage policy", copyId);
        return false;
      }
      copyName = copy.getDataPtr()->name;
      policyName = policy.getDataPtr()->name;
      return true;
    };

    IDXSIDBSubStoreDB substores(debug);
    IdxSIDBStore_t store{};
    IdxSIDBSubStore_t partition{};
    if (!mm::movechecks::readStoreAndPartition(debug, log, storeId, partitionId, store, partition)) return fail(kErrDb);
    if (!sourceHolds()) return fail(errorCode);
    mm::db::TurnStamp partitionRead;
    partitionRead.stamp();
    // The partition as stored now (read in IN, the move's transaction once
    // it began) is the one read above, on the request's source: else the
    // request is stopped (errorCode the refusal's) or the read failed
    // (errorCode 261).
    auto partitionHolds = [&](decltype(&tran) in) -> bool {
      IdxSIDBSubStore_t stored{};
      if (substores.getInfo(storeId, partitionId, store.DomionId, stored, in) != mm::db::kOk) {
        log.error("Unable to obtain substore info for storeId [%d], substoreId [%d].", storeId, partitionId);
        errorCode = kErrDb;
        return false;
      }
      if (stored.IdxAccessPathId != partition.IdxAccessPathId || stored.IdxCacheId != partition.IdxCacheId ||
          stored.ClientId != partition.ClientId) {
        log.error("Substore [%d] of storeId [%d] was changed by another request meanwhile: not moved.", partitionId,
                  storeId);
        mm::db::stopRequest(mm::request::locText(kMsgPartitionChanged, locale, partitionId, storeId));
        errorCode = kErrRefused;
        return false;
      }
      return sourceHolds();
    };

    MMMovePartition checks(debug, 0);
    std::vector<IdxSIDBSubStore_t> targetPartitions;
    bool targetWindows = false;
    if (checks.isOSWindows(target.simOperatingSystemId, targetWindows) != 0) return fail(kErrDb);
    if (const int code = checks.getSubStoresAtTargetPath(targetId, targetPath, targetPartitions, targetWindows);
        code != 0) {
      return fail(code);
    }

    // The mark other requests see while the move runs: kept before the
    // engine stop and the transaction.
    if (!mark.set()) return fail(kErrUpdate);
    // The mark's commit point let other writers in: the engine is stopped
    // for the partition as read, or not at all.
    if (!partitionHolds(nullptr)) return fail(errorCode);

    // The engine stop reaches the media agent: before the transaction.
    if (source.releaseId > kReleaseBeforeV10 && store.Status != kStoreCorrupted) {
      CSIDBClientApi engines(&log);
      if (engines.StopBySubStoreId(static_cast<unsigned int>(storeId), static_cast<unsigned int>(partitionId)) == 0) {
        log.debug("Successfully stopped SIDB Engine[%d].", storeId);
      } else {
        MMHostDB hosts(debug);
        MMHost_t host;
        if (hosts.getInfoByClientId(sourceId, host) != mm::db::kOk) {
          log.error("Unable to get MMHost info for clientId[%d].", sourceId);
          return fail(kErrDb);
        }
        if (host.MMHostSoftState != 0 && host.MMHostEnabled != 0) {
          log.error("Unable to Stop SIDB Engines with store id [%d].", storeId);
          return fail(kErrEngineNotStopped);
        }
        log.debug("Source MediaAgent[ID-%d] is offline. Continue with config only move.", store.ClientId);
      }
    } else if (store.Status != kStoreCorrupted) {
      log.debug("Skipping StopEngines() because source media agent version is lower than v10.");
    } else {
      log.debug("Skipping StopEngines() because Store corrupted.");
    }

    if (const int code = tran.startTran(); code != 0) {
      log.error("Failed to start a database transaction: error [%d].", code);
      return fail(kErrUpdate);
    }
    if (!partitionRead.current()) {
      // The engine stop let other writers in.
      if (!partitionHolds(&tran)) return fail(errorCode);
      if (!namesReadAgain()) return fail(kErrDb);
    }

    bool shared = false;
    if (const int code = checks.isSourceAccessPathUsedForSomethingElse(partition.IdxAccessPathId, shared); code != 0) {
      return fail(code);
    }

    IDXCacheDB caches(debug);
    IDXAccessPathDB accessPaths(debug);
    int chosenPath = partition.IdxAccessPathId;
    int chosenCache = partition.IdxCacheId;
    if (shared && targetPartitions.empty()) {
      log.debug("Access path [%d] is shared by substore [%d], creating new cache pool and access path.",
                partition.IdxAccessPathId, partitionId);
      KVMMIdxInfo index;
      int poolId = 0;
      if (index.addIndexPoolAndCache(nullptr, nullptr, 2, poolId, chosenCache) != 0) {
        log.error("Unable to create new idx cache and pool entries after move succeeded.");
        return fail(kErrCreate);
      }
      if (index.setIndexPoolName(poolId, ("INDEX_POOL_" + std::to_string(poolId)).c_str()) != 0) {
        log.error("Failed to set index pool name for poolID [%d]", poolId);
        return fail(kErrUpdate);
      }
      if (index.setIndexCacheName(chosenCache, ("INDEX_CACHE_" + std::to_string(chosenCache)).c_str()) != 0) {
        log.error("Failed to set index cache name for cache ID [%d]", chosenCache);
        return fail(kErrUpdate);
      }
      if (index.addAccessPathToIndexCache(chosenCache, 0, targetId, targetPath.c_str(), nullptr, nullptr, 0,
                                          chosenPath) != 0) {
        log.error("Failed to add accesspath to index cache for cacheID [%d], target MA [%d]", chosenCache, targetId);
        return fail(kErrCreate);
      }
      if (index.setIndexPoolAgeingDays(poolId, 15) != 0) {
        log.error("Failed to set index pool ageing days for poolID [%d]", poolId);
        return fail(kErrUpdate);
      }
      if (index.setIndexCacheAgeingDiskSpacePercentage(chosenCache, 90) != 0) {
        log.error("Failed to set IndexCacheAgeingDiskSpacePercentage for cacheID [%d]", chosenCache);
        return fail(kErrUpdate);
      }
      if (caches.setLastUpdateTime(chosenCache, 0, &tran) != mm::db::kOk) {
        log.error("Set Last update time for cache ID [%d] accesspath ID [%d] failed.", chosenCache, chosenPath);
        return fail(kErrUpdate);
      }
    } else {
      log.debug("Access path [%d] is not shared by any other substore, reusing existing cache pool and access path.",
                partition.IdxAccessPathId);
      if (!targetPartitions.empty()) {
        chosenPath = targetPartitions.front().IdxAccessPathId;
        chosenCache = targetPartitions.front().IdxCacheId;
        log.debug("The partitons are related as active-sealed, reusing existing cache[%d] and access path[%d] of the "
                  "target location.",
                  chosenCache, chosenPath);
      }
      if (caches.setLastUpdateTime(chosenCache, 0, &tran) != mm::db::kOk) {
        log.error("Set Last update time for cache ID [%d] accesspath ID [%d] failed.", chosenCache, chosenPath);
        return fail(kErrUpdate);
      }
      if (!targetPartitions.empty() && !shared) {
        log.debug("The partitions are related as active-sealed and the access path of source is not used anymore, "
                  "deleting cache[%d], accesspath[%d].",
                  partition.IdxCacheId, partition.IdxAccessPathId);
        if (accessPaths.removeIDXAccessPath(partition.IdxAccessPathId, &tran) != mm::db::kOk) {
          log.error("Removing accesspath ID [%d] failed.", partition.IdxAccessPathId);
          return fail(kErrRemove);
        }
        IdxCache_t sourceCache;
        if (caches.getInfo(partition.IdxCacheId, sourceCache, &tran) != mm::db::kOk) {
          log.error("Get Info for cache ID [%d] failed.", partition.IdxCacheId);
          return fail(kErrDb);
        }
        if (caches.removeIDXCache(partition.IdxCacheId, &tran) != mm::db::kOk) {
          log.error("Removing cache ID [%d] failed.", partition.IdxCacheId);
          return fail(kErrRemove);
        }
        IDXPoolDB pools(debug);
        if (pools.removeIDXPool(sourceCache.IdxPoolId, &tran) != mm::db::kOk) {
          log.error("Removing poolID [%d] failed.", sourceCache.IdxPoolId);
          return fail(kErrRemove);
        }
      }
    }

    if (accessPaths.updateAccessPathHostId(chosenPath, targetId, &tran) != mm::db::kOk) {
      log.error("Unable to update ClientId in IdxAccesPath Table for AccessPathId [%d]", partition.IdxAccessPathId);
      return fail(kErrUpdate);
    }
    if (accessPaths.updateAccessPath(chosenPath, targetPath.c_str(), &tran) != mm::db::kOk) {
      log.error("Unable to update accesspath in IdxAccesPath Table for AccessPathId [%d]", partition.IdxAccessPathId);
      return fail(kErrUpdate);
    }

    IdxSIDBSubStore_t moved{};
    if (substores.getInfo(storeId, partitionId, store.DomionId, moved, &tran) != mm::db::kOk) {
      log.error("Unable to obtain substoreinfo for media agent with id [%d] storeId [%d] subStoreId [%d] and DomionId "
                "[%d].",
                sourceId, storeId, partitionId, store.DomionId);
      return fail(kErrDb);
    }
    moved.ClientId = targetId;
    moved.IdxAccessPathId = chosenPath;
    moved.IdxCacheId = chosenCache;
    if (substores.updateSIDBSubStore(moved, kUpdateHostPathAndCache, &tran) != mm::db::kOk) {
      log.error("Failed to update IdxSIDBSubStore table for storeId [%d] and substoreId[%d]", storeId, partitionId);
      return fail(kErrUpdate);
    }

    IdxSIDBSubStore_t* left = nullptr;
    int leftCount = 0;
    if (substores.getListByHostClientId(sourceId, left, leftCount, &tran) != mm::db::kOk) {
      log.error("Unable to get info from IDXSidbSubStore for clientId [%d].", sourceId);
      return fail(kErrDb);
    }
    IDXSIDBSubStoreDB::DeleteList(left);
    sourceLeftEmpty = leftCount == 0;

    // Runs on the move's transaction, so it sees the partition at its target.
    if (createDDBSubClientForDDBBackup(who, targetId, store.DomionId, &tran) != 0) {
      log.error("Failed to create ddb subclient for media agent[%d].", targetId);
    }

    if (const int code = tran.commitTran(false); code != 0) {
      log.error("Failed to commit the configuration-only move of substore [%d]: error [%d].", partitionId, code);
      return fail(kErrUpdate);
    }

    // The success record and event go with the move's writes (the deletion
    // request below keeps them together); a record that cannot be written
    // fails the move, so no move stays without it.
    if (audit(kAuditMoved, kParamMoved, AuditWrite::WithRequest) != 0) {
      log.error("The audit record of the configuration-only move of substore [%d] could not be written.", partitionId);
      return fail(kErrUpdate);
    }
    raise(true);

    // The deletion request commits the move with its records before it is
    // sent.  It only informs (platform/effects/CallRoles.h): a deletion
    // that was not carried out is logged, and the move stands.
    if (sourceLeftEmpty) {
      if (deleteDDBSubClientForMA(sourceId, nullptr) != 0) {
        log.error("Unable to delete DDB Subclient on media agent [%d].", sourceId);
      } else {
        log.debug("DDB SubClient is deleted for media Agent [%d].", sourceId);
      }
    }

    if (mark.clearWithMove() != 0) return fail(kErrUpdate);
    return true;
  };
  bool written = false;
  try {
    written = move();
  } catch (const std::exception& e) {
    log.error("The configuration-only move of substore [%d] ended by an exception: %s", partitionId, e.what());
    if (errorCode == 0) errorCode = kErrUpdate;
  } catch (...) {
    log.error("The configuration-only move of substore [%d] ended by an exception.", partitionId);
    if (errorCode == 0) errorCode = kErrUpdate;
  }

  if (written) {
    VLMessageBase* error = response.object(7);
    error->setInt(1, 0);
    log.debug("Config Only move DB update completed for SubStore Id [%d]..", partitionId);
    return true;
  }

  // A failed move: its own transaction undone first, then the request's
  // writes since the mark was kept, then the mark cleared and kept cleared
  // (the frame's put-back, run now).  A mark that stays is told by the
  // failure's records and the reply, whose wording names what stays beside
  // the move's own failure, or beside its stop.
  if (tran.getState() & 0x4) tran.rollbackTran();
  const bool markCleared = mark.clearAfterFailure();
  const std::string markStays = markCleared ? std::string() : mm::request::locText(kMsgMarkStays, locale);
  if (errorCode != 0) mm::movechecks::setCheckFailure(*response.object(7), errorCode, "", sequenceNumber);
  if (failureAudit && audit(kAuditMoveFailed, kParamMoveFailed, AuditWrite::AtOnce, !markCleared) != 0)
    log.error("The audit record of the failed move of substore [%d] could not be written.", partitionId);
  raise(false, markStays);
  return false;
}

int EvMediaMgr::createDDBSubClientForDDBBackup(const mm::request::Identity& who, int mediaAgentId, long long domainId,
                                               DBtran* tran) {
  EvDebug log(kCreateTag);
  const std::optional<int> domain = mm::request::toId32(domainId);
  if (!domain) {
    log.error("Domain id [%lld] does not fit an id.", domainId);
    return -1;
  }
  int result = 0;
  bool named = false;
  MMGetDDBHostsWithoutDDBSubClient hosts(tran);
  hosts.setIsolationType(4);
  hosts.setValues(*domain, 0);
  const int read = mm::request::eachRow(hosts, [&](const MMGetDDBHostsWithoutDDBSubClient_t& row) {
    if (row.o_MAClientId != mediaAgentId) return true;
    named = true;
    log.debug("Configuring DDB Subclient for media agent [%d]", mediaAgentId);
    unsigned long skip = 0;
    if (KVPlatformInfo().getNumber("MediaManager", "nDoNotCreateDDBSubclient", &skip) && skip != 0) {
      log.debug("DDBSubClient creation is skipped because registry key nDoNotCreateDDBSubclient is set.");
      result = -1;
      return false;
    }
    int release = 0;
    KVClient client(mediaAgentId);
    if (client.getReleaseId(release, nullptr) != 0 || release <= kRelease9) {
      log.debug("DDBSubClient creation is skipped because media agent version is prior to 9.0.");
      result = -1;
      return false;
    }
    if (row.o_subClientStatusFlag != 0) return true;
    // The subclient is the media agent's: made only for a user who manages
    // it (the storage configuration right that moved the partition says
    // nothing of the media agent).  Not made, it is only logged, as any
    // failure to make it.
    EvSecurityCheck check(who.sequence);
    if (const mm::request::Refusal refused = mediaAgentManageRefusal(check, who, *domain, mediaAgentId)) {
      log.error("DDB Subclient not created on media agent [%d]: %s", mediaAgentId, refused.text().c_str());
      result = -1;
      return false;
    }
    const int policy = row.o_archGroupIdToAssign >= 1 ? row.o_archGroupIdToAssign : 1;
    const int copy = row.o_archGroupIdToAssign >= 1 ? row.o_copyIdToAssign : 0;
    ArchiveManagerCT manager(nullptr);
    int subclientId = 0;
    if (manager.createDDBSubclient(mediaAgentId, policy, subclientId, tran, copy) != 0) {
      log.error("Failed to create DDB Subclient on media agent [%d], archGroupId[%d] copyId[%d].", mediaAgentId, policy,
                copy);
      result = -1;
    } else {
      log.debug("Successfully created DDB Subclient for media agent [%d].", mediaAgentId);
    }
    return false;
  });
  if (read != 0 && read != mm::db::kNoData) {
    log.error("Unable to read the media agents without a DDB subclient: %s", hosts.getErrorStr(read));
    return -1;
  }
  if (!named) log.debug("DDB Subclient is already configured for media agent [%d].", mediaAgentId);
  return result;
}

int EvMediaMgr::deleteDDBSubClientForMA(int mediaAgentId, DBtran* /*tran*/) {
  EvDebug log(kDeleteTag);
  // The subclient to delete: 0 when none is found, never for a read that
  // failed.
  int subclientId = 0;
  std::vector<int> applications;
  if (!mm::movechecks::ddbBackupApplications(applications)) {
    log.error("Unable to read the DDB backup subclient properties.");
    return -1;
  }
  for (const int appId : applications) {
    APP_Application application(nullptr);
    int rc = application.setWhere("clientId = %d AND id = %d AND (subclientStatus & %d) = 0 ", mediaAgentId, appId,
                                  kSubclientDeleted);
    if (rc == mm::db::kOk) rc = getOneRow(&application, false, -1, 0);
    if (rc == mm::db::kOk) {
      subclientId = application.getDataPtr()->id;
      break;
    }
    if (rc != mm::db::kNoData) {
      log.error("Unable to read the DDB backup subclient [%d] of media agent [%d].", appId, mediaAgentId);
      return -1;
    }
  }

  App::DeleteSubClientRequest request;
  KvEntities::GenericEntity entity;
  entity.setInt(0, kEntitySubclient);
  entity.setint64(11, 5, subclientId);
  request.object(1)->list(1)->append(entity);
  std::string text;
  if (request.serialize(text) != 0) {
    log.error("Failed to serialize the XML string.");
    return -1;
  }
  // The request only informs: what the service did not take comes back in
  // ERROR alone.
  std::string error;
  XMLHandler::handleXMLReq(1, identity().sequence, text, error, "", 0);
  if (!error.empty()) {
    log.error("Failed to send XML request to delete DDB SubClient for applicationId[%d], errorString[%s].", subclientId,
              error.c_str());
    return -1;
  }
  return 0;
}
