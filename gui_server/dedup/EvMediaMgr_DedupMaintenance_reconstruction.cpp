// The deduplication database reconstruction job (request 0x0c7d6120): the
// copy of the request's first association, the right on it, the store (the
// one the job options name, else the copy's active store) and its checks,
// then the corrupted partitions: their validation-failure marks and, for a
// full reconstruction, their reconstruction level are reset, each is judged
// by the storage policy manager, and those that pass are submitted as one
// job through the task service.
//
// No transaction is held: each data-access call stands on its own, so the
// marks cleared before the job is submitted stay cleared when no job is
// submitted.  A store named by the request must be one the copy writes to:
// the right was asked on that copy, so another copy's store is refused
// before anything changes.
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/jobs/EvTask.h"
#include "platform/log/ErrorTrans.h"
#include "platform/mm/KVMMIdxSIDBStoreInfo.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/ArchiveManagerCT.h"

namespace {

constexpr const char* kTag = "EvMediaMgr::onMsgDedupSyncTask";

// Ids of the texts sent back in the reply. Two of them are filled in when they are built:
// kMsgReconstructionRunning takes the storage policy's name, and kMsgNothingCorrupted takes the
// store's name and then the copy's, so the order of the arguments matters there.
constexpr unsigned long kMsgFrameworkFailed = 0x23000451;
constexpr unsigned long kMsgBadRequest = 0x23000452;
constexpr unsigned long kMsgIncorrectParameter = 0x3e0004e9;
constexpr unsigned long kMsgMediaManagerError = 0x3e000460;
constexpr unsigned long kMsgUninitialisedStore = 0x3e00095a;
constexpr unsigned long kMsgReconstructionRunning = 0x13000613;
constexpr unsigned long kMsgUnderMaintenance = 0x3e0009af;
constexpr unsigned long kMsgMoveRunning = 0x3e000943;
constexpr unsigned long kMsgAlreadyRequested = 0x3e000944;
constexpr unsigned long kMsgSkippedByThreshold = 0x3e000978;
constexpr unsigned long kMsgNothingCorrupted = 0x13000637;

// The same bit is tested in the flags of a store row and in those of a partition row. It is
// cleared with & ~, which keeps the other bits: 0x400005 becomes 0x5.
constexpr int kFlagValidationFailed = 0x400000;
// Both constants are 1 but go to different arguments of createScheduleJob, the sub-task type first
// and the task type near the end, so a mix-up would neither fail to compile nor show in a test.
constexpr int kSubTaskType = 1;
constexpr int kTaskType = 1;

// The request's first sub-task's deduplication database options
// (sub-task field 4, options 3, field 18), or null.
const VLMessageBase* requestedDedupOptions(const VLMessageBase* task) {
  // Each level may be absent, and a null from here is no error: the caller then takes store id 0
  // and no partitions, which means the copy's active store as a whole. Only the sub-task at index
  // 0 is looked at.
  const MessageList* subTasks = task != nullptr ? task->findList(5) : nullptr;
  if (subTasks == nullptr || subTasks->empty()) return nullptr;
  const VLMessageBase* jobOptions = subTasks->at(0).findObject(4);
  const VLMessageBase* options = jobOptions != nullptr ? jobOptions->findObject(3) : nullptr;
  return options != nullptr ? options->findObject(18) : nullptr;
}

// The job options of the job: a new job option whose first group holds an
// empty inner group, then fields 3, 1 and 4 of the first sub-task that
// carries job options, as they are.
TMMsg::JobOption jobOptionsFor(const VLMessageBase* task) {
  TMMsg::JobOption options;
  options.object(1)->object(5);
  const MessageList* subTasks = task != nullptr ? task->findList(5) : nullptr;
  if (subTasks == nullptr) return options;
  for (const VLMessageBase& subTask : *subTasks) {
    const VLMessageBase* given = subTask.findObject(4);
    if (given == nullptr) continue;
    // A field the sub-task does not carry is passed over, so the group 1 prepared above remains
    // when the request gives none.
    for (int field : {3, 1, 4})
      if (const VLMessageBase* part = given->findObject(field)) options.setObject(field, *part);
    // The first sub-task with job options settles the matter, even when it carries none of the
    // three fields; later sub-tasks are not merged in.
    break;
  }
  return options;
}

}  // namespace

// TEXT is the request on entry and the reply on return. The checks all come before the first
// write, so a refusal by one of them leaves the database as it was. The result and the reply are
// separate: refusals and failures return false with -1 in field 1, the two endings that find
// nothing to submit return true with -1, and a submitted job returns true with field 1 unset.
bool EvMediaMgr::onMsgDedupSyncTask(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EvDebug& log = responder.log();
  TMMsg::GenericResp reply;
  // Whether field 1 is set decides if the reply goes out as an error. Only refuse() sets it, so a
  // path that calls answer() directly reports success.
  auto answer = [&](bool result) {
    responder.answerSerialized(reply, text, reply.isSet(1), "Error [%d] return from EVGui::GenericResp::serialize.");
    return result;
  };
  // -1 and WHY (converted for the reply unless it is the literal of a
  // missing copy).
  auto refuse = [&](bool result, const std::string& why, bool literal = false) {
    reply.setInt(1, -1);
    reply.setText(2, literal ? why : std::string(MyLocalText(why)));
    return answer(result);
  };
  // For messages whose text needs no values. A message with a name in it has to be built with
  // responder.text and passed to refuse().
  auto fail = [&](unsigned long id) { return refuse(false, responder.text(id)); };

  TMMsg::DedupSyncTaskReq request;
  if (const int rc = VLMessageBase::Initialize()) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", rc);
    return fail(kMsgFrameworkFailed);
  }
  if (const int rc = request.unserialize(text)) {
    log.error("Error [%d] returned from Unserialization of DedupSyncTaskReq.", rc);
    return fail(kMsgBadRequest);
  }
  const VLMessageBase* task = request.findObject(2);
  const MessageList* associations = task != nullptr ? task->findList(3) : nullptr;
  // A missing task, a missing list and an empty list all give 0, which is refused below. Past that
  // check associations is therefore neither null nor empty, and the submission at the end relies
  // on this when it dereferences it.
  const int64_t copyField = associations != nullptr && !associations->empty() ? associations->at(0).getInt(100) : 0;
  // Checked instead of cast, because a cut value would name another copy: 4294967301 (2^32 + 5)
  // would turn into copy 5.
  const std::optional<int> copyId = mm::request::toId32(copyField);
  if (!copyId) {
    log.error("The copy id [%lld] of the request does not fit a 32-bit id; refused.", static_cast<long long>(copyField));
    return fail(kMsgIncorrectParameter);
  }
  if (*copyId == 0) {
    log.error("No CopyId sent with the job submission.");
    return refuse(false, "No CopyId sent with the job submission.", true);
  }
  const VLMessageBase* dedupOptions = requestedDedupOptions(task);
  // The store id and the partition ids are 32-bit ids carried as 64-bit
  // numbers, refused when they do not fit.
  const int64_t storeField = dedupOptions != nullptr ? dedupOptions->getInt(1) : 0;
  const std::optional<int> storeId = mm::request::toId32(storeField);
  if (!storeId) {
    log.error("The store id [%lld] of the request does not fit a 32-bit id; refused.",
              static_cast<long long>(storeField));
    return fail(kMsgIncorrectParameter);
  }
  const int requestedStoreId = *storeId;
  // These ids only narrow the check for a job already running. The partitions that are reset and
  // submitted come from the media manager's list of corrupted ones, not from here.
  std::vector<int> requestedPartitions;
  if (const std::vector<int64_t>* ids = dedupOptions != nullptr ? dedupOptions->findNumbers(2) : nullptr) {
    for (const int64_t id : *ids) {
      const std::optional<int> partition = mm::request::toId32(id);
      if (!partition) {
        log.error("The partition id [%lld] of the request does not fit a 32-bit id; refused.", static_cast<long long>(id));
        return fail(kMsgIncorrectParameter);
      }
      requestedPartitions.push_back(*partition);
    }
  }

  MMDebug debug;
  MMMiscDB misc(debug);
  ArchGroupCopy_t copy{};
  // The copy is read before the right is asked because the refusal's text and alert carry its
  // name, and because its archGroupId leads to the storage policy.
  if (misc.getSPCopyInfo(*copyId, copy, nullptr) != 0) {
    log.error("Unable to get copy Info for copy[%d]", *copyId);
    return fail(kMsgMediaManagerError);
  }
  ArchGroup_t policy{};
  if (misc.getSPInfo(copy.archGroupId, policy, nullptr) != 0) {
    log.error("Unable to get storage policy info archGroupId[%d]", copy.archGroupId);
    return fail(kMsgMediaManagerError);
  }
  const std::string copyName = mm::mmdb::arrayText(copy.name);
  // The right is asked before the store is read and before anything is written. The refusal is
  // also true when the rights could not be read, so that case stops here too, with the failure's
  // text.
  if (const mm::request::Refusal refused =
          mm::dedupmaintenance::copyRecoveryRefusal(responder, copy.id, copyName, "Reconstruction"))
    return refuse(false, refused.text());

  IDXSIDBStoreDB stores(debug);
  IdxSIDBStore_t store{};
  // A store found this way belongs to the copy by the lookup itself, so the ownership check is
  // needed only in the other branch. Negative ids take this branch as well as 0.
  if (requestedStoreId < 1) {
    if (stores.getActiveSIDBStoreInfoForCopy(copy.id, store, nullptr) != 0) {
      log.error("Unable to get store Info for copy[%d]", copy.id);
      return fail(kMsgMediaManagerError);
    }
  } else {
    bool ofCopy = false;
    if (stores.getInfo(requestedStoreId, store, nullptr) != 0 ||
        stores.isStoreOfCopy(requestedStoreId, copy.id, ofCopy, nullptr) != 0) {
      log.error("Unable to get store Info for SIDBStoreId[%d]", requestedStoreId);
      return fail(kMsgMediaManagerError);
    }
    if (!ofCopy) {
      log.error("Store [%d] is not a store of copy [%d]: refused.", requestedStoreId, copy.id);
      return fail(kMsgMediaManagerError);
    }
  }
  const std::string storeName = mm::mmdb::arrayText(store.SIDBStoreName);
  const std::string policyName = mm::mmdb::arrayText(policy.name);
  // A store with no first backup time has not been written to yet, so there is nothing to rebuild.
  if (store.FirstBackupTime <= 0) {
    log.error("Deduplication store is still uninitialized FirstBackupTime[%lld] Version[%d]",
              static_cast<long long>(store.FirstBackupTime), store.Version);
    return fail(kMsgUninitialisedStore);
  }

  bool running = false;
  if (!requestedPartitions.empty()) {
    for (const int partition : requestedPartitions) {
      log.debugLvl(2, "Check recon status for Store[%d] SubStore[%d]", store.SIDBStoreId, partition);
      if (misc.isReconstructionRunningForStoreAndSubStore(store.SIDBStoreId, partition, running) != 0) {
        log.error("Unable to get running reconstruction job status for store[%d] substore[%d]", store.SIDBStoreId,
                  partition);
        return fail(kMsgMediaManagerError);
      }
      if (running) {
        log.error("Recon running for Store[%d] SubStore[%d]", store.SIDBStoreId, partition);
        // The loop must stop here, since the next call writes the same variable: with partition 3
        // busy and partition 4 idle, going on would end with running false and let a second job
        // through.
        break;
      }
    }
  } else if (misc.isReconstructionRunningForStore(store.SIDBStoreId, running) != 0) {
    log.error("Unable to get running reconstruction job status for store[%d]", store.SIDBStoreId);
    return fail(kMsgMediaManagerError);
  }
  if (running) {
    const std::string why = responder.text(kMsgReconstructionRunning, policyName);
    log.debug("%s", why.c_str());
    return refuse(false, why);
  }

  bool underMaintenance = false;
  int reason = 0;
  std::string reasonText;
  if (stores.GetMaintenanceStatus(store.SIDBStoreId, underMaintenance, reason, reasonText, nullptr) != 0) {
    log.error("Unable to check if store [%d] is under maintenance.", store.SIDBStoreId);
    return fail(kMsgMediaManagerError);
  }
  if (underMaintenance) {
    log.error("Reconstruction cannot start because store [%d] is currently under maintenance. Reason for maintenance [%s]",
              store.SIDBStoreId, reasonText.c_str());
    return refuse(false, responder.text(kMsgUnderMaintenance));  // its text has no place for the reason
  }
  bool moving = false;
  if (stores.isDDBMoveJobRunningOnStore(store.SIDBStoreId, moving, nullptr) != 0) {
    log.error("Unable to check if DDB move is running  for store[%d]", store.SIDBStoreId);
    return fail(kMsgMediaManagerError);
  }
  if (moving) {
    log.error("A DDB move job is running at present on store [%d]", store.SIDBStoreId);
    return fail(kMsgMoveRunning);
  }

  KVMMIdxSIDBStoreInfo storeInfo(1);
  std::vector<MMIdxSIDBSubStoreInfo> corrupted;
  int error = 0;
  // This is the same test that chose the store above; the two have to stay alike, or the list
  // could be asked for one store while the checks were made on another.
  const bool byCopy = requestedStoreId < 1;
  const int listed = byCopy ? storeInfo.getCorruptedSubStoreListForCopy(copy.id, corrupted, error)
                            : storeInfo.getCorruptedSubStoreListForSIDBStore(requestedStoreId, corrupted, error);
  if (listed != 0) {
    if (error == KVMMIdxSIDBStoreInfo::kErrReconstructionPending) {
      if (byCopy) {
        log.error("Request for SIDB Reconstruction is already in progress for copy[%d].", copy.id);
      } else {
        log.error("Request for SIDB Reconstruction is already in progress for SIDBStore[%d].", requestedStoreId);
      }
      return fail(kMsgAlreadyRequested);
    }
    // The buffer starts empty so that an error without a translation is recognised below and
    // answered with the general media manager message. A translated text goes to the user in the
    // locale of the request.
    char errorText[2049] = "";
    ErrorTrans::getErrorString(error, errorText, sizeof errorText, static_cast<int>(who.locale));
    if (errorText[0] != '\0') return refuse(false, errorText);
    if (byCopy) {
      log.error("Unable to get corrupted SubStoreList from Media Manager for copy[%d]", copy.id);
    } else {
      log.error("Unable to get corrupted SubStoreList from Media Manager for SIDBStore[%d]", requestedStoreId);
    }
    return fail(kMsgMediaManagerError);
  }

  TMMsg::JobOption jobOptions = jobOptionsFor(task);
  // This points into jobOptions, so the store id and partitions written through it further down
  // reach the submitted job. jobOptions must not be replaced or copied from in between.
  VLMessageBase* taskOptions = jobOptions.object(3);
  const VLMessageBase* reconstruction = taskOptions->object(19);
  // Only the lowest bit of field 4 counts. A value of 3 gives full = true and validationFlags 0; a
  // value of 2 gives full = false and validationFlags 1. The flag passed on thus has the opposite
  // sense.
  const bool full = (reconstruction->getInt(4) & 1) != 0;
  const int validationFlags = full ? 0 : 1;

  IDXSIDBSubStoreDB partitions(debug);
  // All partitions are reset before the first one is judged. A failure on the third returns at
  // once and leaves the first two reset, as no transaction can take them back.
  for (const MMIdxSIDBSubStoreInfo& record : corrupted) {
    IdxSIDBSubStore_t row{};
    if (partitions.getInfo(store.SIDBStoreId, record.SubStoreId, store.DomionId, row, nullptr) != 0) {
      log.error(":%s:%d: Failed to get SIDB Sub store info for StoreId [%d], SubStoreId [%d] and Domionid [%d] due to "
                "error %d, dbErr[%d]",
                __FILE__, __LINE__, store.SIDBStoreId, record.SubStoreId, store.DomionId, partitions.getErrorCode(),
                partitions.getDBError());
      return fail(kMsgMediaManagerError);
    }
    // The mark is cleared for both kinds of reconstruction. The new flags go straight to the call
    // and row.flags keeps the old value, so the update of row below must not write its flags, or
    // the mark would return.
    if ((row.flags & kFlagValidationFailed) != 0) {
      if (partitions.setFlagsForSIDBSubStore(store.SIDBStoreId, record.SubStoreId, row.flags & ~kFlagValidationFailed,
                                             nullptr) != 0) {
        log.error("Unable to reset validation flag for DDB store[%d] substore[%d] due to error[%d] dbErr[%d]",
                  store.SIDBStoreId, record.SubStoreId, partitions.getErrorCode(), partitions.getDBError());
        return fail(kMsgMediaManagerError);
      }
      log.debugLvl(0, "Resetting validation failed flag for store [%d] SubStore [%d] due to Full Reconstruction job.",
                   store.SIDBStoreId, record.SubStoreId);
    }
    // Only level 1 is taken back to 0, and only for a full reconstruction; other levels stay. The
    // timestamp is zeroed in the same update, so the two values change together.
    if (full && row.ReconLevel == 1) {
      row.ReconLevel = 0;
      row.MemDbTimeStamp = 0;
      if (partitions.updateSIDBSubStore(row, IDXSIDBSubStoreDB::kUpdateReconLevelAndMemDbTimeStamp, nullptr) != 0) {
        log.error("Unable to reset reconLevel/MemDbTimeStamp for DDB store/substore[%d/%d] due to error[%d] dbErr[%d]",
                  store.SIDBStoreId, record.SubStoreId, partitions.getErrorCode(), partitions.getDBError());
        return fail(kMsgMediaManagerError);
      }
      log.debugLvl(0, "Resetting reconlevel/memdbTimeStamp for store/substore[%d/%d] due to full reconstruction job.",
                   store.SIDBStoreId, record.SubStoreId);
    }
  }
  // The store's own mark goes last: when a partition could not be reset, the method has already
  // returned and the store still shows the failure.
  if ((store.flags & kFlagValidationFailed) != 0) {
    store.flags &= ~kFlagValidationFailed;
    if (stores.updateSIDBStoreRow(store, nullptr) != 0) {
      log.error("Unable to reset validation flag for DDB store[%d] due to error[%d] dbErr[%d]", store.SIDBStoreId,
                stores.getErrorCode(), stores.getDBError());
      return fail(kMsgMediaManagerError);
    }
  }

  std::vector<int64_t> toReconstruct;
  bool skipped = false;
  for (const MMIdxSIDBSubStoreInfo& record : corrupted) {
    ArchiveManagerCT manager(nullptr);
    int skip = 0;
    const int rc = manager.validateSubStoreReconstruction(store.SIDBStoreId, record.SubStoreId, store.DomionId,
                                                          policy.id, copy.id, validationFlags, skip);
    // A partition is left out only when the check itself worked and asked for it: rc 0 with skip 1
    // is skipped, while rc 5 with skip 1 is submitted, because a check that failed does not hold
    // back the repair.
    if (rc != 0 || skip == 0) {
      toReconstruct.push_back(record.SubStoreId);
    } else {
      skipped = true;
    }
  }

  // toReconstruct is filled only from corrupted, so front() below has an element to return.
  if (!corrupted.empty() && !toReconstruct.empty()) {
    // A store id of 0 names the store of the first corrupted partition; a
    // negative one goes on as the request gave it.
    const int jobStoreId = requestedStoreId == 0 ? corrupted.front().SIDBStoreId : requestedStoreId;
    VLMessageBase* jobDedupOptions = taskOptions->object(18);
    // The store id and partition list copied from the request are overwritten here. If the request
    // named partitions 1 and 2 but 2 and 3 are corrupted and pass, the job gets 2 and 3.
    jobDedupOptions->setInt(1, jobStoreId);
    *jobDedupOptions->numbers(2) = toReconstruct;
    EvTask submitter(0, 0, nullptr, false);
    std::vector<long long> jobIds;
    std::string response;
    // The task service reads no pattern: an empty message stands for it.
    const TMMsg::Task noPattern;
    // The copy came from the first association alone, but the whole list is handed to the task
    // service. The job runs under the requesting user.
    if (submitter.createScheduleJob(kSubTaskType, EvTask::kOperationDedupReconstruction, jobIds, response, who.user,
                                    *associations, noPattern, jobOptions, 0, 0, false, kTaskType, "", "") != 0) {
      log.error("Failed to submit Dedup DB Reconstruction job for SIDB Store [%d] error[%d, %s]", jobStoreId,
                submitter.getErrorCode(), submitter.getErrorString().c_str());
      std::string why = submitter.getErrorString();
      // The error text is held to 2048 characters, the same limit that the buffer for media
      // manager errors sets above.
      if (why.size() > 2048) why.resize(2048);
      return refuse(false, why);
    }
    log.debug("Successfully submitted Dedup DB Reconstruction job for SIDB Store [%d]", jobStoreId);
    return answer(true);
  }
  // Reached only when no partition passed. If some pass and others are skipped, the job is
  // submitted and the reply does not mention the skipped ones.
  if (skipped) {
    log.debugLvl(1,
                 "Some substores of this store[%d, %s] storagepolicycopy[%d, %s] are skipped due to threshold or "
                 "currently DDB validation failed. Skipping reconstruction",
                 store.SIDBStoreId, storeName.c_str(), copy.id, copyName.c_str());
    return refuse(true, responder.text(kMsgSkippedByThreshold));
  }
  // Each corrupted partition either enters toReconstruct or sets skipped, so getting here means
  // that the media manager's list was empty.
  log.error("No substores found corrupted for store[%d, %s] copy[%d, %s]", store.SIDBStoreId, storeName.c_str(), copy.id,
            copyName.c_str());
  return refuse(true, responder.text(kMsgNothingCorrupted, storeName, copyName));
}
