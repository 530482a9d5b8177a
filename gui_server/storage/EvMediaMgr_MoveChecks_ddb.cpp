// The prerequisite checks of a deduplication partition move, in their
// order, each failure answered in the error part of the response; with the
// configuration-only bit, the move itself (_configMove.cpp) and the
// suspension and resumption of the jobs that use the storage policy.
//
// One check runs at a time: ddbMoveKeyLock is held from the first step to
// the answer, and released by a scope guard on every way out (answer,
// failure, exception).  The configuration-only move flag is taken under it
// and released the same way.
//
// The job suspension, and the move's commit points and engine stop, let
// other writers in: the frame asks the storage right again when the check
// takes the write turn back, and the move checks the partition's access
// path against the request's source again in the turn that writes it
// (_configMove.cpp).  A check stopped there (the right taken away, the
// partition moved by another writer) ends as that refusal, and the jobs it
// suspended are resumed.  Each job's state is read again right before its
// stop (MMMoveJob::suspendJobs): a job another writer suspended or ended
// meanwhile is neither stopped nor woken; the jobs the check stopped, and
// only those, are waited for, named in its events and woken, once.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Db/Cursor/MMGetArchGroupAndCopyIdForStoreId.h"
#include "Db/Proc/MMCanDDBMoveRun.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "Db/Tbl/MMSIDBSubStoreToTransferStream.h"
#include "MediaManager/KvLibraryOperation/MMMovePartition.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/sys/KvCriticalSection.h"

KvCriticalSection ddbMoveKeyLock;

namespace mm::movechecks {
namespace {

std::mutex flagMutex;
std::condition_variable flagFreed;
bool flagTaken = false;

}  // namespace

void takeConfigMoveFlag() {
  std::unique_lock<std::mutex> lock(flagMutex);
  flagFreed.wait(lock, [] { return !flagTaken; });
  flagTaken = true;
}

void releaseConfigMoveFlag() {
  {
    std::lock_guard<std::mutex> lock(flagMutex);
    flagTaken = false;
  }
  flagFreed.notify_one();
}

bool configMoveFlagTaken() {
  std::lock_guard<std::mutex> lock(flagMutex);
  return flagTaken;
}

}  // namespace mm::movechecks

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks";

constexpr int kErrDb = 261;
constexpr int kErrLock = 300;
constexpr int kErrRefused = 407;
constexpr int kErrMoveRunning = 66000;
constexpr int kErrNotSuspended = 66001;
constexpr int kErrOffline = 66002;
constexpr int kErrBackupJobRunning = 66005;
constexpr int kErrMaintenance = 66017;
constexpr int kErrNoData = 66018;
constexpr int kErrPoweredOff = 66502;

constexpr unsigned long kMsgReconstructionRunning = 0x42000057;
constexpr unsigned long kMsgJobsRunning = 0x42000074;
constexpr unsigned long kMsgAfsPerSecondaryFile = 0x42000077;
constexpr unsigned long kMsgJobsNotSuspended = 0x42000081;
constexpr unsigned long kMsgPoweredOff = 0x3e000a9d;
constexpr int kEventJobsRunning = 0x42000080;
constexpr int kEventSuspendFailed = 0x42000082;
constexpr int kEventSuspended = 0x42000083;
constexpr int kEventResumed = 0x200001DB;
constexpr int kEventResumeFailed = 0x200001DA;

constexpr int kFlagConfigOnly = 0x1;
constexpr int kFlagSuspendJobs = 0x2;
constexpr int kAfsPerSecondaryFileDefault = 256;
constexpr int kShortListFrom = 50;

// Status of response field 1.
constexpr int kBlockedByReconstruction = 1;
constexpr int kBlockedByDDBBackup = 2;
constexpr int kBlockedByJobs = 4;

// Leaves ddbMoveKeyLock when this request entered it.
struct LockHold {
  bool held = false;
  ~LockHold() {
    if (held) ddbMoveKeyLock.leave();
  }
};

// Releases the configuration-only move flag when this request holds it.
struct FlagHold {
  bool held = false;
  void take() {
    mm::movechecks::takeConfigMoveFlag();
    held = true;
  }
  void release() {
    if (held) mm::movechecks::releaseConfigMoveFlag();
    held = false;
  }
  ~FlagHold() { release(); }
};

using mm::movechecks::EventWrite;

// Raises information event ID of the check with ARGS appended in order,
// written as WRITE says.
template <class... A>
void raiseInfo(long long sequenceNumber, EventWrite write, int id, const A&... args) {
  mm::movechecks::raiseMoveEvent(kTag, sequenceNumber, write, false, id, 256, args...);
}

// Runs WAKE (the resumption of the jobs a check stopped, which does
// nothing once they were woken) when the check's scope ends.
struct WakeOnExit {
  const std::function<void()> wake;
  ~WakeOnExit() { wake(); }
};

// The unreadable request that ends a check through the exception exit.
struct UnreadableRequest {};

}  // namespace

long EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks(std::string& text, long long sequenceNumber) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  MMDebug debug(kTag);
  MediaManager::CanDDBMoveRunReq request;
  MediaManager::CanDDBMoveRunResp response;
  LockHold lock;
  FlagHold flag;

  // The ids of the lock's log lines, read before the checks read the request.
  long long logStoreId = 0;
  long long logPartitionId = 0;
  {
    MediaManager::CanDDBMoveRunReq peek;
    if (VLMessageBase::Initialize() == 0 && peek.unserialize(text) == 0) {
      logStoreId = peek.getInt(1);
      logPartitionId = peek.getInt(2);
    }
  }

  int errorCode = 0;
  std::string errorText;
  auto fail = [&](int code, std::string why = std::string()) {
    errorCode = code;
    errorText = std::move(why);
  };

  try {
    [&] {
      if (!ddbMoveKeyLock.enter(true)) {
        log.error("Failed to lock the partition to move. StoreId[%lld], PartitionId[%lld].", logStoreId, logPartitionId);
        return fail(kErrLock);
      }
      lock.held = true;
      log.debug("Acquired Lock for the partition. StoreId[%lld], PartitionId[%lld]. ", logStoreId, logPartitionId);

      // The request text reaches the procedure as a bound value.
      MMCanDDBMoveRun allowed(nullptr);
      allowed.setValues(text.c_str());
      if (const int code = getOneRow(&allowed, false, -1, 0); code != mm::db::kOk) {
        log.error("Error: Failed to check if DDB Move is allowed to run. ErrorCode [%d].", code);
        return fail(kErrDb);
      }
      if (const int refused = allowed.getDataPtr()->o_errCode; refused != 0) {
        const std::string why = allowed.getDataPtr()->o_errMsg;
        log.error("DDB Move is not allowed to run. ErrorCode [%d], ErrorMessage [%s].", refused, why.c_str());
        return fail(refused, why);
      }

      if (VLMessageBase::Initialize() != 0 || request.unserialize(text) != 0) {
        log.error("Failed to unserialize CanDDBMoveRunReq.");
        throw UnreadableRequest{};
      }
      const std::optional<int> storeIdOk = mm::request::toId32(request.getInt(1));
      const std::optional<int> partitionIdOk = mm::request::toId32(request.getInt(2));
      const std::optional<int> sourceIdOk = mm::request::toId32(request.getInt(3));
      const std::optional<int> targetIdOk = mm::request::toId32(request.getInt(4));
      const std::optional<int> flagsOk = mm::request::toId32(request.getInt(18));
      if (!storeIdOk || !partitionIdOk || !sourceIdOk || !targetIdOk || !flagsOk) {
        log.error("An id of the move request does not fit an id: store [%lld], partition [%lld], source [%lld], "
                  "target [%lld], flags [%lld].",
                  static_cast<long long>(request.getInt(1)), static_cast<long long>(request.getInt(2)),
                  static_cast<long long>(request.getInt(3)), static_cast<long long>(request.getInt(4)),
                  static_cast<long long>(request.getInt(18)));
        return fail(-1, responder.text(mm::request::kMsgIdDoesNotFit, std::string("move request")));
      }
      const int storeId = *storeIdOk;
      const int partitionId = *partitionIdOk;
      const int sourceId = *sourceIdOk;
      const int targetId = *targetIdOk;
      const std::string sourcePath = request.getText(5);
      const std::string targetPath = request.getText(6);

      IDXSIDBStoreDB stores(debug);
      IdxSIDBStore_t store{};
      IdxSIDBSubStore_t partition{};
      if (!mm::movechecks::readStoreAndPartition(debug, log, storeId, partitionId, store, partition)) return fail(kErrDb);

      response.object(7)->setInt(1, 0);
      response.object(7)->setText(2, "");
      response.setInt(1, 0);

      MMGetArchGroupAndCopyIdForStoreId owner(nullptr);
      owner.setIsolationType(4);
      owner.setValues(storeId);
      if (getOneRow(&owner, false, -1, 0) != mm::db::kOk) {
        log.error("Error while fetching row  from cursor [%s] for storeid : [%d]", "MMGetArchGroupIdFromStoreId",
                  storeId);
        return fail(kErrDb);
      }
      const int policyId = owner.getDataPtr()->arhchGroupId;
      const int copyId = owner.getDataPtr()->copyId;

      ArchGroup policy(nullptr);
      policy.setIsolationType(4);
      int code = policy.setWhere("id = %d", policyId);
      if (code == mm::db::kOk) code = getOneRow(&policy, false, -1, 0);
      if (code != mm::db::kOk) {
        log.error("Error while fetching row for archGroupId  [%d] from archGroup table : [%s]", policyId,
                  policy.getErrorStr(code));
        return fail(kErrDb);
      }
      const std::string policyName = policy.getDataPtr()->name;
      response.setText(4, policyName);

      ArchGroupCopy copy(nullptr);
      copy.setIsolationType(4);
      code = copy.setWhere("id = %d", copyId);
      if (code == mm::db::kOk) code = getOneRow(&copy, false, -1, 0);
      if (code != mm::db::kOk) {
        log.error("Error while fetching row for archGroupCopyId  [%d] from archGroupCopy table : [%s]", copyId,
                  copy.getErrorStr(code));
        return fail(kErrDb);
      }

      MMMiscDB misc(debug);
      APP_Client_t target{};
      if (misc.getClientInfo(targetId, target) != mm::db::kOk) {
        log.error("Unable to obtain client info from APP_Client table for client Id [%d].", targetId);
        return fail(kErrDb);
      }
      const std::string targetName = target.name;
      if (target.releaseId <= 15 && partition.MaxNumOfAFsInSecFile != kAfsPerSecondaryFileDefault) {
        log.error("Max number of archive files per secondary files is configured for this store[%d] SubStore[%d]. The "
                  "destination MA[%s] should at least be at release 11.0, Unable to proceed DDB Move.",
                  storeId, partitionId, targetName.c_str());
        return fail(kErrRefused, responder.text(kMsgAfsPerSecondaryFile, storeId, targetName));
      }

      const int flags = *flagsOk;
      const bool configOnly = (flags & kFlagConfigOnly) != 0;
      // A configuration-only move suspends jobs and writes the move: the
      // right to manage the storage configuration, asked before either.
      if (configOnly) {
        if (const mm::request::Refusal refused = storageRefusal(responder.identity(), kTag)) {
          return fail(-1, refused.text());
        }
      }

      APP_Client_t source{};
      if (misc.getClientInfo(sourceId, source) != mm::db::kOk) {
        log.error("Unable to obtain client info from APP_Client table for client Id [%d].", sourceId);
        return fail(kErrDb);
      }
      const std::string sourceName = source.name;
      // The stale console: the partition's access path is not (any more)
      // where the request says it is.
      std::string storedPath;
      std::string differs;
      switch (mm::movechecks::checkSource(debug, log, storeId, partitionId, sourceId, sourcePath,
                                          responder.identity().locale, storedPath, differs)) {
        case mm::movechecks::SourceCheck::Matches: break;
        case mm::movechecks::SourceCheck::Differs: return fail(kErrRefused, differs);
        case mm::movechecks::SourceCheck::Unread: return fail(kErrDb);
      }

      MMMovePartition checks(debug, -1);
      if (const int refused = checks.checkForMACompatibilityForMovePartitionJob(
              sourceId, targetId, configOnly, source.releaseId, target.releaseId, store.Version, store.flags);
          refused != 0) {
        return fail(refused);
      }

      bool underMaintenance = false;
      int reason = 0;
      std::string reasonText;
      if (stores.GetMaintenanceStatus(storeId, underMaintenance, reason, reasonText) != mm::db::kOk) {
        log.error("Failed to get maintenance status of DDB. DDB cannot be moved if it is under maintenance [%d].", storeId);
        return fail(kErrDb);
      }
      if (underMaintenance && !IDXSIDBStoreDB::CanMoveDDBInMaintenance(reason)) {
        log.error("DDB cannot be moved because it is currently under maintenance. Reason [%s].", reasonText.c_str());
        return fail(kErrMaintenance);
      }
      if (underMaintenance) {
        log.debug("DDB is under maintenance at the moment. DDB will still be moved. Maintenance reason [%d] [%s].",
                  reason, reasonText.c_str());
      } else {
        log.debug("DDB is not under maintenance at the moment. DDB can be moved.");
      }

      if (!configOnly && (store.FirstBackupTime <= 0 || partition.FirstBackupTime <= 0)) {
        log.error("The ddb store [Id - %d, Name - %s ], substore [Id - %d, Path - (%s)%s] does not have any data in it, "
                  "hence failing the job rather than going to pending.",
                  storeId, store.SIDBStoreAliasName, partitionId, sourceName.c_str(), sourcePath.c_str());
        return fail(kErrNoData);
      }

      MMSIDBSubStoreToTransferStream streams(nullptr);
      code = streams.setWhere("SubStoreId = %d AND ddbJobStatus = 0", partitionId);
      if (code == mm::db::kOk) code = getOneRow(&streams, false, -1, 0);
      if (code == mm::db::kOk) {
        log.error("A move job is already running on substore with id [%d]", partitionId);
        return fail(kErrMoveRunning);
      }
      if (code != mm::db::kNoData) {
        log.error("Unable to obtain TransferStream Info from MMSIBSubStoreToTransferStream table for SubStoreId [%d].",
                  partitionId);
        return fail(kErrDb);
      }

      MMHostDB hosts(debug);
      if (!configOnly) {
        std::string poweredOff;
        for (const APP_Client_t* agent : {&source, &target}) {
          bool managed = false;
          bool off = false;
          if (hosts.isPowerManagedMA(agent->id, managed, off) != mm::db::kOk) {
            log.error("Fetch Info from MMHost table failed for media agent [%d].", agent->id);
            return fail(kErrDb);
          }
          if (managed && off) {
            log.error("Media Agent[%s] is powered off by Cloud VM Management. Please power on manually from media agent "
                      "properties.",
                      agent->name);
            poweredOff += (poweredOff.empty() ? "" : ",") + std::string(agent->name);
          }
        }
        if (!poweredOff.empty()) return fail(kErrPoweredOff, responder.text(kMsgPoweredOff, poweredOff));
      }
      bool sourceOnline = true;
      bool targetOnline = true;
      using Online = std::pair<int, bool*>;
      for (const auto& [id, online] : {Online{sourceId, &sourceOnline}, Online{targetId, &targetOnline}}) {
        if (hosts.isHostOnline(id, *online) != mm::db::kOk) {
          log.error("Fetch Info from MMHost table failed for media agent [%d].", id);
          return fail(kErrDb);
        }
      }
      if (!configOnly && !(sourceOnline && targetOnline)) {
        log.error("Media Agents are offline, exiting..");
        return fail(kErrOffline);
      }

      bool targetWindows = false;
      if (checks.isOSWindows(target.simOperatingSystemId, targetWindows) != 0) return fail(kErrDb);
      if (const int refused = checks.canMoveToLocationOnMA(targetId, targetPath, targetWindows); refused != 0) {
        return fail(refused);
      }

      const bool sealed = store.SealedTime != 0;
      if (const int refused = checks.checkIfMaxPartitionLimitIsExceedingOnTargetMA(sourceId, targetId); refused != 0) {
        return fail(refused);
      }

      std::set<long long> jobs;
      std::string jobList;
      // The jobs this move stopped, and only those: woken after the move
      // whatever becomes of its writes (a job another administrator
      // suspended or ended meanwhile is neither stopped nor woken by it).
      // The resumption's events (the failed one asks for the jobs to be
      // resumed by hand) are written at once, so a failed move keeps them.
      std::set<long long> stopped;
      const auto resumeJobs = [&] {
        if (stopped.empty()) {
          log.DebugLvl(1, kTag, "No job(s) are suspended to resume by config only move partition operation.");
          return;
        }
        const std::string stoppedList = checks.getCommaSeparatedListFromSet(stopped);
        char host[256] = {};
        KVJobCtrlGUIAPI control;
        bool resumed = false;
        if (!KVPlatformInfo().getCentorServerHostName(host, sizeof host) || !control.init(host)) {
          log.error("Failed to initialize job controller object to automatically suspend the running jobs.");
        } else {
          for (const long long job : stopped) control.add(job);
          resumed = control.wakeup(0);
        }
        // Woken once: a later way out finds nothing left to wake.
        stopped.clear();
        if (resumed) {
          log.DebugLvl(1, kTag,
                       "The suspended job(s) [%s] to the storage policy[%s] are successfully resumed by config "
                       "only move partition operation.",
                       stoppedList.c_str(), policyName.c_str());
          raiseInfo(sequenceNumber, EventWrite::AtOnce, kEventResumed, stoppedList.c_str(), policyName.c_str());
        } else {
          log.error("Failed to resume jobs which are suspended by config only move partition operation to the "
                    "Storage Policy [%s]. Please resume job(s) [%s].",
                    policyName.c_str(), stoppedList.c_str());
          raiseInfo(sequenceNumber, EventWrite::AtOnce, kEventResumeFailed, policyName.c_str(), stoppedList.c_str());
        }
      };
      // Every way out wakes them, an exception's included; the ways out
      // below wake them first themselves, in the order their events tell.
      const WakeOnExit wakeOnExit{resumeJobs};
      if (!sealed) {
        bool reconstructing = false;
        if (isDDBReconstructionRunningForPartition(partitionId, copyId, reconstructing) != 0) {
          log.error("Error in areAdminJobsRunningForArchGroupCopy while checking whether reconstruction job running for "
                    "copy ID : [%d]",
                    copyId);
          return fail(kErrDb);
        }
        if (reconstructing) {
          log.error("Cannot move the patition as DDB Reconstruction is running");
          response.setInt(1, kBlockedByReconstruction);
          return fail(kErrRefused, responder.text(kMsgReconstructionRunning));
        }

        std::vector<int> backupApplications;
        if (!mm::movechecks::ddbBackupApplications(backupApplications)) {
          log.error("Unable to read the DDB backup subclient properties.");
          return fail(kErrDb);
        }
        for (const int appId : backupApplications) {
          APP_Application application(nullptr);
          int rc = application.setWhere("clientId = %d AND id = %d", sourceId, appId);
          if (rc == mm::db::kOk) rc = getOneRow(&application, false, -1, 0);
          if (rc == mm::db::kNoData) continue;
          if (rc != mm::db::kOk) {
            log.error("Error while fetching row  from Table   [%s] for clientid : [%d] and appid [%d] ",
                      "APP_Application", sourceId, appId);
            return fail(kErrDb);
          }
          if (KVManageDBForJM::areJobsRunningForAppId(application.getDataPtr()->id) == 1) {
            response.setInt(1, kBlockedByDDBBackup);
            return fail(kErrBackupJobRunning);
          }
        }

        if (const int failed = checks.getRunningJobsByStoreId(storeId, jobs); failed != 0) return fail(failed);
        if (!jobs.empty()) {
          jobList = checks.getCommaSeparatedListFromSet(jobs);
          std::string shortList = jobList;
          if (shortList.size() > static_cast<size_t>(kShortListFrom)) {
            const size_t cut = shortList.find(',', kShortListFrom);
            if (cut != std::string::npos) shortList.resize(cut);
          }
          if ((flags & kFlagSuspendJobs) == 0) {
            log.error("Failed to start DDB move partition job, because Backup, AuxCopy or data verification job is "
                      "running to the Storage policy [%s].  Please suspend the following jobs running to this Storage "
                      "Policy and retry the operation. Jobs are [%s]",
                      policyName.c_str(), jobList.c_str());
            response.setInt(1, kBlockedByJobs);
            // Tells why the check fails: stays when the request's writes are undone.
            raiseInfo(sequenceNumber, EventWrite::AtOnce, kEventJobsRunning, policyName.c_str(), jobList.c_str());
            return fail(kErrRefused, responder.text(kMsgJobsRunning, policyName, shortList));
          }
          if (configOnly) {
            int suspended =
                checks.suspendJobs(jobs, "Suspended by Config only Move partition operation.", stopped);
            // The jobs this move stopped: what it waits for, names in its
            // events, and wakes.
            const std::string stoppedList = checks.getCommaSeparatedListFromSet(stopped);
            if (suspended == 0) {
              const bool quit = false;
              if (checks.waitForJobsToSuspend(stoppedList, quit, 1) != 0) suspended = kErrNotSuspended;
            }
            if (!mm::db::rightsWithdrawn().empty()) {
              // Stopped while the jobs were being suspended (the storage
              // right taken away meanwhile): the move will not run, and
              // the jobs it suspended for it are resumed.
              resumeJobs();
              return fail(kErrRefused);
            }
            if (suspended != 0) {
              log.error("Unable to suspend running jobs to the Storage policy [%s].  Please suspend the following jobs "
                        "running to this Storage Policy and retry the operation. Jobs are [%s]",
                        policyName.c_str(), jobList.c_str());
              response.setInt(1, kBlockedByJobs);
              // Tells why the check fails: stays when the request's writes are undone.
              raiseInfo(sequenceNumber, EventWrite::AtOnce, kEventSuspendFailed, policyName.c_str(), jobList.c_str());
              resumeJobs();
              return fail(suspended, responder.text(kMsgJobsNotSuspended, policyName));
            }
            if (stopped.empty()) {
              log.DebugLvl(1, kTag,
                           "The jobs (%s) to the storage policy[%s] are no longer running: none is suspended for "
                           "the DDB Move partition job.",
                           jobList.c_str(), policyName.c_str());
            } else {
              log.DebugLvl(1, kTag,
                           "The running jobs (%s) to the storage policy[%s] are successfully suspended for DDB Move "
                           "partiotion job.",
                           stoppedList.c_str(), policyName.c_str());
              raiseInfo(sequenceNumber, EventWrite::WithRequest, kEventSuspended, stoppedList.c_str(),
                        policyName.c_str());
            }
          }
        }
      }

      if (configOnly) {
        flag.take();
        const bool moved = DbUpdateForConfigMove(request, response, sequenceNumber);
        if (!moved) flag.release();
        resumeJobs();
        flag.release();
        if (!moved) {
          markAnsweredWithFailure();
          return;
        }
      }
      response.setInt(2, policyId);
      response.setText(4, policyName);
    }();
  } catch (...) {
    // The exception exit: the response as far as it was filled, with an
    // error part that tells of the failure; the lock and the flag go with
    // their guards.
    log.error("The prerequisite check ended by an exception.");
    VLMessageBase* error = response.object(7);
    if (error->getInt(1) == 0) mm::movechecks::setCheckFailure(*error, kErrDb, "", sequenceNumber);
    std::string answer;
    if (response.serialize(answer) != 0) answer.clear();
    text = answer;
    markAnsweredWithFailure();
    if (lock.held) log.debug("Released Lock for the partition. StoreId[%lld], PartitionId[%lld]. ", logStoreId, logPartitionId);
    return 0;
  }

  if (errorCode != 0) mm::movechecks::setCheckFailure(*response.object(7), errorCode, errorText, sequenceNumber);
  responder.answerSerialized(response, text, errorCode != 0,
                             "Error [%d] return from MediaManager::CanDDBMoveRunResp::serialize.");
  if (lock.held) log.debug("Released Lock for the partition. StoreId[%lld], PartitionId[%lld]. ", logStoreId, logPartitionId);
  return 1;
}
