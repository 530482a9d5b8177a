// A storage pool's details (0x0db6a1fd): the frame of the request.  It finds
// the pool the request names, lets the node branch (_nodes.cpp) describe a
// scale-out pool and the library branch (_libraries.cpp) any other, and
// adds the deduplication engines of the pool's copy, the plans that use the
// pool and the copy's own details.  The whole answer is built first; any
// failure sends the generic response alone.  Nothing here writes a row.
#include <cstdint>
#include <optional>
#include <string>

#include "Db/Proc/MMCheckDDBOnlineStatus.h"
#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetDistributedStorageForCopy.h"
#include "Db/Proc/MMGetPlansForStoragePool.h"
#include "Db/Proc/MMGetStoragePolicyCopyDetails.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/SprocWrapper.h"
#include "Db/Tbl/App_DistributedStorage.h"
#include "Db/Tbl/ArchGroup.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_StoragePools.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvVisibilityCheck.h"

using namespace mm::storagepools;

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetStoragePoolDetails";
// Labels the copy details procedure call, not the handler's own log.
const char kCopyDetailsTag[] = "onMsgGetStoragePoolDetails";

constexpr unsigned long kMsgStoreOffline = 0x4000000C;
// Takes two numbers, the partitions online and the partitions in all.
constexpr unsigned long kMsgPartitionsOnline = 0x4000038B;
constexpr unsigned long kMsgCopyDetailsUnreadable = 0x230005B4;

// The engine list the details ask for: every property (level 30) of the
// engines of one copy, with the flags of the details page.
constexpr int kEnginePropertyLevel = 30;
constexpr int kEngineFlags = 16920;
// A single bit, tested in the flags that the online check returns for a store.
constexpr int kStoreOfflineFlag = 0x100000;
// What the copy details procedure is asked for.
constexpr int kCopyDetailsLevel = 5;
// The storage kind (details field 27) whose copies may keep their data in
// a distributed storage.
constexpr int kDistributedStorageKind = 3;

// Filled by resolve and read by the steps after it. When resolve succeeds, exactly one of scaleOut
// and libraries is true. A copyId or storeId of 0 means there is none, and the step that needs it
// is skipped.
struct Work {
  std::string poolName;
  int copyId = 0;
  int storeId = 0;
  // Kept apart from storagePoolId, which the pool's row may replace for a scale-out pool; the
  // plans are still looked up by the id the request gave.
  int requestPoolId = 0;  // the request's field 2: the plans' pool
  int storagePoolId = 0;  // the pool's id for its space: the request's, or its row's
  bool scaleOut = false;
  bool libraries = false;  // a pool that is not scale-out: the library branch
  LibraryBranch branch;
};

// The engine record fields a row of the engine list fills in every record.
void fillSizes(VLMessageBase& record, const MMGetDDBEngines_t& r) {
  // Used both for a single store's record and for the row that carries the sizes without a store.
  // The saving percentage is text, the other four are numbers.
  record.setInt(9, r.o_sizeOnMedia);
  record.setInt(10, r.o_totalAppSize);
  record.setInt(11, r.o_totalDataSize);
  record.setInt(13, r.o_deDupSavingSize);
  record.setText(12, r.o_deDupSavingPercent);
}

}  // namespace

// Runs its steps in a fixed order, because each feeds the next: resolve fills work, one branch
// describes the pool and may supply the store id, the engines need that id and the copy id, and
// the copy step reads back field 27, which the library branch sets. Steps write into details, and
// only a run without failure attaches it to the reply.
long EvMediaMgr::onMsgGetStoragePoolDetails(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  const unsigned long replyLocale = returnLocaleId(getSequenceNumber());
  EVGui::StoragePoolDetails details;
  EVGui::GetStoragePoolDetailsReq request;
  EVGui::GetStoragePoolDetailsResp reply;
  mm::request::XmlViewFrame frame(*this, responder);
  EvVisibilityCheck visibility(who.sequence);
  Work work;

  // Each step runs only while nothing has failed.
  auto resolve = [&]() -> bool {
    // Finds the pool from the entity in field 2, which gives an id, a name or both, or from the
    // client group name in field 1.
    VLMessageBase* named = request.object(2);
    const int64_t requested = named->getInt(0);
    // Checked before narrowing, so an id such as 4294967297 is refused instead of turning into
    // another pool's id.
    const std::optional<int> poolId = mm::request::toId32(requested);
    if (!poolId) {
      log.error("Storage pool id [%lld] of the request does not fit an id", static_cast<long long>(requested));
      frame.fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
      return false;
    }
    work.requestPoolId = *poolId;
    work.storagePoolId = *poolId;
    // With an id of 0 or below there is no policy row to read: copyId stays 0, the copy step is
    // skipped later, and the name sent in the request is used as it came.
    if (*poolId > 0) {
      ArchGroup policy(nullptr);
      int read = policy.setWhere("id = %d", *poolId);
      // Runs only if the condition was accepted, so one check below covers both calls. No row for
      // the id is an error here.
      if (read == mm::db::kOk) read = getOneRow(&policy, false, -1, 0);
      if (read != mm::db::kOk) {
        log.error("Error fetching Storage Pool [%d] information from DataBase.", *poolId);
        frame.fail(kMsgDatabaseRead);
        return false;
      }
      // Overwrites the name in the request itself, so the lookup by name below uses the stored
      // name whenever an id was given.
      named->setText(1, policy.getDataPtr()->name);
      // The policy's default copy is the one whose engines and details are shown.
      work.copyId = policy.getDataPtr()->defaultCopy;
    }
    // A client group name settles that the pool is scale-out, so the pool list is not consulted.
    // This comes after the policy read, so that copyId is already set if an id was sent too. The
    // space id stays the request's and the store id is left to the node branch.
    if (!request.getText(1).empty()) {
      work.poolName = request.getText(1);
      work.scaleOut = true;
      return true;
    }
    work.poolName = named->getText(1);
    MMGetStoragePools pools(nullptr);
    pools.setValues(static_cast<int>(who.user), work.poolName.c_str(), 0, 0, 0, 0);
    const int read = getOneRow(&pools, false, -1, 0);
    // Told apart from a read error so that the user gets a message naming the pool instead of a
    // database failure.
    if (read == mm::db::kNoData) {
      log.error("Failed to get information for storage pool [%s].", work.poolName.c_str());
      frame.fail(kMsgPoolNotFound, work.poolName);
      return false;
    }
    if (read != mm::db::kOk) {
      log.error("Error fetching Storage Pool [%s] information from DataBase. Error [%s]", work.poolName.c_str(),
                pools.getErrorStr(read));
      frame.fail(kMsgDatabaseRead);
      return false;
    }
    const MMGetStoragePools_t& pool = *pools.getDataPtr();
    if (pool.o_StoragePoolType != kScaleOutPoolType) {
      // The columns are copied because the cursor is local to this step and gone by the time the
      // branch runs.
      LibraryBranch& b = work.branch;
      b.mgr = this;
      b.info = info;
      // Points at the handler's own text, which the request has already been parsed from, so the
      // branch can reuse it as a buffer.
      b.text = &text;
      b.replyLocale = replyLocale;
      b.poolName = work.poolName;
      b.storagePoolId = pool.o_StoragePoolId;
      b.storeId = pool.o_SIDBStoreId;
      b.libraryType = pool.o_LibraryType;
      b.mountPathType = pool.o_MountPathType;
      b.librarySubType = pool.o_LibrarySubType;
      b.activeControllers = pool.o_ActiveControllers;
      b.totalControllers = pool.o_TotalControllers;
      b.libOfflineReason = pool.o_LibOfflineReason;
      b.mountPathOfflineReason = pool.o_MPOfflineReason;
      b.mediaAgentOfflineReason = pool.o_MAOfflineReason;
      // Held in work as well as in the branch, because the engine step reads it from here.
      work.storeId = pool.o_SIDBStoreId;
      work.libraries = true;
      return true;
    }
    work.scaleOut = true;
    // From here on the name means the client group of the nodes, not the pool, as the node branch
    // looks nodes up by it.
    work.poolName = pool.o_ClientGroupName;
    work.storagePoolId = pool.o_StoragePoolId;
    return true;
  };

  auto readEngines = [&]() -> bool {
    MMGetDDBEngines engines(nullptr);
    engines.setValues(static_cast<int>(who.user), kEnginePropertyLevel, 0, work.copyId, 0, kEngineFlags);
    // One record serves all the stores, so a value set for one would linger into the next. Each
    // store row therefore sets the same fields, including 32 and 33 in both outcomes below; a
    // field added for some rows only would break this.
    EVGui::DDBDetails record;
    MessageList* records = details.list(24);
    MMDebug debug;
    IDXSIDBSubStoreDB subStores(debug);
    int offline = 0;
    bool ok = true;
    const int end = mm::request::eachRow(engines, [&](const MMGetDDBEngines_t& r) {
      // A row without a store id carries sizes only. It goes to field 10 and not into the list,
      // and no online check is made for it.
      if (r.o_SIDBStoreId == 0) {
        EVGui::DDBDetails sizes;
        fillSizes(sizes, r);
        details.setObject(10, sizes);
        return true;
      }
      record.setInt(2, r.o_SIDBStoreId);
      record.setInt(1, r.o_DomionId);
      record.setText(3, r.o_SIDBStoreName);
      record.setInt(5, r.o_CreatedTime);
      record.setInt(7, r.o_SealedTime);
      fillSizes(record, r);
      record.setInt(14, r.o_NumPartitions);
      MMCheckDDBOnlineStatus online(nullptr);
      online.setIsolationType(4);
      online.setValues(r.o_SIDBStoreId, work.copyId, r.o_DomionId);
      // The offline count is needed for the text in field 33. Failing here or in the online check
      // stops the walk and fails the whole request, even if earlier stores were read.
      if (subStores.getOfflineSubStoreCount(r.o_SIDBStoreId, offline, nullptr) != mm::db::kOk) {
        log.error("Failed to get offline substore count for SIDBStoreId [%d].", r.o_SIDBStoreId);
        frame.fail(kMsgDatabaseRead);
        return ok = false;
      }
      if (const int read = getOneRow(&online, false, -1, 0); read != mm::db::kOk) {
        log.error("MMCheckDDBOnlineStatus for SIDBStoreId [%d] failed with error [%d]: %s", r.o_SIDBStoreId, read,
                  online.getErrorStr(read));
        frame.fail(kMsgDatabaseRead);
        return ok = false;
      }
      // The flag alone decides whether the store is online. With 4 partitions of which 1 is
      // offline and the bit clear, field 32 is 1 and the text gets the numbers 3 and 4.
      if ((online.getDataPtr()->o_dedupeFlags & kStoreOfflineFlag) != 0) {
        record.setInt(32, 0);
        record.setText(33, mm::request::locText(kMsgStoreOffline, replyLocale));
      } else {
        record.setInt(32, 1);
        record.setText(33, mm::request::locText(kMsgPartitionsOnline, replyLocale, r.o_NumPartitions - offline,
                                                r.o_NumPartitions));
      }
      records->append(record);
      return true;
    });
    // Tested before end: when the callback stopped the walk, its failure is already logged and
    // gathered, and must not be reported a second time.
    if (!ok) return false;
    if (end != mm::db::kNoData) {
      log.error("MMGetDDBEngines for copyId [%d] failed with error [%d]: %s", work.copyId, end,
                engines.getErrorStr(end));
      frame.fail(kMsgDatabaseRead);
      return false;
    }
    return true;
  };

  // The plan list ends at its first failed read as at its end.
  auto readPlans = [&] {
    MMGetPlansForStoragePool plans(nullptr);
    // Only the request's own id is used, so a pool named by text alone asks for plans with id 0.
    plans.setValues(work.requestPoolId);
    MessageList* list = details.list(25);
    // The result is dropped on purpose of the step's rule: a failed read leaves the plans gathered
    // so far and does not fail the request.
    mm::request::eachRow(plans, [&](const MMGetPlansForStoragePool_t& r) {
      KvEntities::PlanEntity plan;
      plan.setInt(0, r.o_PlanId);
      plan.setText(1, r.o_PlanName);
      list->append(plan);
    });
  };

  auto readCopy = [&]() -> bool {
    // The procedure speaks XML both ways: the copy id and level are serialized into its argument,
    // and its answer is parsed back into a response object. Trouble with the XML gives the copy
    // details message, trouble with the procedure the database one.
    App::GetStoragePolicyCopyReq copyRequest;
    KvEntities::StoragePolicyCopyEntity copy;
    copy.setInt(1, work.copyId);
    copyRequest.setObject(1, copy);
    copyRequest.setInt(2, kCopyDetailsLevel);
    std::string requestText;
    if (copyRequest.serialize(requestText) != 0) {
      log.error("Error: Failed to serialize copy info request.");
      frame.fail(kMsgCopyDetailsUnreadable);
      return false;
    }
    SprocWrapper<MMGetStoragePolicyCopyDetails, MMGetStoragePolicyCopyDetails_t> copyDetails(kCopyDetailsTag,
                                                                                             nullptr);
    copyDetails.getCursor()->setValues(requestText.c_str());
    std::string answer;
    if (const int result = copyDetails.getXMLFromCursor(answer, nullptr, false, true); result != 0) {
      log.error("Error: Failed to get copy info for copyId [%d]. ErroCode[%d]", work.copyId, result);
      frame.fail(kMsgDatabaseRead);
      return false;
    }
    App::GetStoragePolicyCopyResp copyReply;
    if (copyReply.unserialize(answer) != 0) {
      log.error("Error: Failed to unserialize copy info response.");
      frame.fail(kMsgCopyDetailsUnreadable);
      return false;
    }
    // Reads back what a branch stored earlier, so this step cannot move ahead of the branches. For
    // a library pool the value is the row's library sub-type.
    if (details.getInt(27) == kDistributedStorageKind) {
      MMGetDistributedStorageForCopy storage(nullptr);
      storage.setValues(work.copyId);
      const int read = getOneRow(&storage, false, -1, 0);
      // A copy without a distributed storage is an ordinary case: field 29 stays unset and the
      // rest of the copy's details still go out.
      if (read == mm::db::kNoData) {
        log.debugLvl(7, "Error: No DistributedStorage for CopyId[%d]", work.copyId);
      } else if (read != mm::db::kOk) {
        log.error("Error: Failed to read from DBTable to get DistributedStorage for CopyId[%d]", work.copyId);
        frame.fail(kMsgDatabaseRead);
        return false;
      } else {
        const int storageId = storage.getDataPtr()->o_DistributedStorageId;
        App_DistributedStorage named(nullptr);
        int found = named.setWhere("id=%d", storageId);
        // The first procedure gives only the id, and the name comes from this table. Once an id is
        // known its row must exist, so no row is a failure here, unlike above.
        if (found == mm::db::kOk) found = getOneRow(&named, false, -1, 0);
        if (found != mm::db::kOk) {
          log.error("Error: Failed to get DistributedStorageName for Id[%d]", storageId);
          frame.fail(kMsgDatabaseRead);
          return false;
        }
        KvEntities::DistributedStorageEntity entity;
        entity.setInt(0, storageId);
        entity.setText(1, named.getDataPtr()->name);
        details.setObject(29, entity);
      }
    }
    // An answer without a copy object leaves field 23 unset and still counts as success.
    if (const VLMessageBase* described = copyReply.findObject(1)) details.setObject(23, *described);
    return true;
  };

  // The order of the two conditions matters: resolve reads the request, which is filled only once
  // open has succeeded.
  if (frame.open(request, text, "Error [%d] return from EVGui::GetStoragePoolDetailsReq::unserialize.") &&
      resolve()) {
    bool ok = true;
    if (work.libraries) ok = fillPoolLibraries(responder, frame, visibility, work.branch, details);
    if (work.scaleOut) {
      NodeBranch branch;
      branch.poolName = work.poolName;
      branch.storagePoolId = work.storagePoolId;
      // Passed in as a starting value, 0 for a scale-out pool, and taken back below, since the
      // nodes are what reveal the store. If no node lists one it stays 0 and the engine step is
      // skipped.
      branch.storeId = work.storeId;
      ok = fillScaleOutNodes(responder, frame, visibility, branch, details);
      work.storeId = branch.storeId;
    }
    if (ok && work.storeId > 0) ok = readEngines();
    // Leaves ok alone, so the copy step follows whatever became of the plans.
    if (ok) readPlans();
    if (ok && work.copyId > 0) ok = readCopy();
    // Attached last, so a failure halfway never puts partly filled details into the reply.
    if (ok) reply.setObject(1, details);
  }
  frame.answer(reply, text, "Error [%d] return from EVGui::GetStoragePoolDetailsResp::serialize.");
  return 0;
}
