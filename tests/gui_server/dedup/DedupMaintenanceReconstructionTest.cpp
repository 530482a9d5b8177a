// The reconstruction job: the copy of the first association, the store the
// job options name (only one of that copy) or the copy's active store, its
// checks, the corrupted partitions whose marks are cleared, the storage
// policy manager's judgement of each, and the job submitted with those that
// passed (task, job, administrative row and options).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupMaintenanceFixture.h"
#include "platform/log/EvGetLocText.h"

namespace {

using namespace mm::test::dedupmaint;
using mm::test::TestDb;

std::string locText(unsigned long id) { return mm::log::locText(id, 0, {}); }

struct Ran {
  bool result = false;
  long long code = 0;  // -98: no field 1
  std::string text;
};

class DedupReconstruction : public ::testing::Test {
 protected:
  DedupReconstruction() { addMaintenanceRows(db); }
  // The handler itself, as the dispatcher calls it, to read its result.
  Ran run(const SyncTask& request, int user = kOperator) {
    mm::net::RecordingSocket socket;
    auto info = std::make_unique<MessageInfo>();
    info->connection = socket.socket;
    mm::test::setRequestUser(*info, user);
    info->header.sequenceNumber = 7;
    std::string text = request.text();
    Ran out;
    {
      EvMediaMgr::RequestScope scope(mgr, *info);
      out.result = mgr.onMsgDedupSyncTask(info.get(), text);
    }
    const auto [code, reason] = genericOf<TMMsg::GenericResp>(text);
    out.code = code;
    out.text = reason;
    return out;
  }
  // The partitions the submitted job reconstructs, from its task's request.
  static std::vector<int64_t> jobPartitions(TestDb& db, int64_t* storeId = nullptr) {
    const auto rows = db.rows("SELECT arguments FROM Tasks");
    if (rows.size() != 1) return {-1};
    TMMsg::CreateTaskReq task;
    if (task.unserialize(mm::db::asText(rows[0][0])) != 0) return {-2};
    const VLMessageBase* dedup =
        task.findObject(2)->findList(5)->at(0).findObject(4)->findObject(3)->findObject(18);
    if (storeId) *storeId = dedup->getInt(1);
    return *dedup->findNumbers(2);
  }
  static long long flagsOf(TestDb& db, const char* table, const char* where) {
    return mm::db::asInt(db.rows(std::string("SELECT flags FROM ") + table + " WHERE " + where)[0][0]);
  }
  TestDb db;
  EvMediaMgr mgr;
};

TEST_F(DedupReconstruction, RefusedBeforeAnythingChanges) {
  struct Case {
    const char* name;
    SyncTask request;
    const char* setup;
    std::string text;
  };
  SyncTask noAssociation;
  noAssociation.copyId.reset();
  SyncTask zeroCopy;
  zeroCopy.copyId = 0;
  SyncTask otherStore;
  otherStore.storeId = kOtherStore;
  SyncTask wideCopy;
  wideCopy.copyId = (1LL << 32) + kCopy;
  const Case cases[] = {
      {"no association", noAssociation, "", "No CopyId sent with the job submission."},
      {"copy id 0", zeroCopy, "", "No CopyId sent with the job submission."},
      {"a copy id beyond 32 bits", wideCopy, "", locText(0x3e0004e9)},
      {"a store never written", SyncTask{}, "UPDATE IdxSIDBStore SET FirstBackupTime = 0", locText(0x3e00095a)},
      {"a store under maintenance", SyncTask{},
       "INSERT INTO IdxSIDBStoreState (SIDBStoreId, UnderMaintenance) VALUES (31, 1)", locText(0x3e0009af)},
      {"a move job running", SyncTask{},
       "INSERT INTO MMSIDBSubStoreToTransferStream (SIDBStoreID, ddbJobStatus) VALUES (31, 0)", locText(0x3e000943)},
      {"a reconstruction running", SyncTask{},
       "INSERT INTO JMJobInfo (jobId, domionId, opType, state) VALUES (5, 2, 80, 1);"
       "INSERT INTO TM_JobOptions (jobId, optionId, value) VALUES (5, 1777365717, 31)",
       "A deduplication database reconstruction job is already running for storage policy [SP1]."},
      {"a store of another copy", otherStore, "", locText(0x3e000460)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addMaintenanceRows(fresh);
    addPartition(fresh, 72, kStore, kMA21, 1, 0x400000);
    fresh.exec("UPDATE IdxSIDBStore SET flags = 4194304");
    std::string setup = c.setup;
    for (size_t at; (at = setup.find(';')) != std::string::npos; setup.erase(0, at + 1)) fresh.exec(setup.substr(0, at));
    if (!setup.empty()) fresh.exec(setup);
    const auto before = fresh.committedRows();
    const Ran r = run(c.request);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(fresh.committedRows(), before);
  }
}

// Two corrupted partitions: 72 on an offline media agent (skipped), 73 on
// a media agent the manager has no row of (its call fails: kept); both
// lose their validation-failure mark, and so does the store.
TEST_F(DedupReconstruction, SubmitsThePartitionsThatPassed) {
  db.exec("UPDATE IdxSIDBStore SET flags = 4194305");
  addPartition(db, 72, kStore, kMA23, 1, 0x400000);
  db.insert("APP_Client", {{"id", 24}, {"name", std::string("ma24")}});
  addPartition(db, 73, kStore, 24, 0, 0x400001);
  const Ran r = run(SyncTask{});
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.code, -98) << r.text;
  int64_t storeId = 0;
  EXPECT_EQ(jobPartitions(db, &storeId), std::vector<int64_t>{73});
  EXPECT_EQ(storeId, kStore) << "store id 0 becomes the first corrupted partition's store";
  EXPECT_EQ(db.count("JMJobInfo", "opType = 80 AND state = 0"), 1);
  EXPECT_EQ(db.count("JMAdminJobInfoTable", "opType = 80 AND archGrpCopyID = 11"), 1);
  EXPECT_EQ(db.count("TM_JobOptions", "optionId = 1777365717 AND value = 31"), 1);
  EXPECT_EQ(flagsOf(db, "IdxSIDBSubStore", "SubStoreId = 72"), 0);
  EXPECT_EQ(flagsOf(db, "IdxSIDBSubStore", "SubStoreId = 73"), 1);
  EXPECT_EQ(flagsOf(db, "IdxSIDBStore", "SIDBStoreId = 31"), 1);
}

TEST_F(DedupReconstruction, NoJobWhenNothingPasses) {
  struct Case {
    const char* name;
    bool corrupted;
    std::string text;
  };
  const Case cases[] = {
      {"every corrupted partition skipped", true, locText(0x3e000978)},
      {"nothing corrupted", false,
       "No corrupted partition was found in deduplication store [store31] of copy [Primary]: nothing to reconstruct."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addMaintenanceRows(fresh);
    if (c.corrupted) addPartition(fresh, 72, kStore, kMA23, 1, 0x400000);
    const Ran r = run(SyncTask{});
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(fresh.count("Tasks"), 0);
    EXPECT_EQ(fresh.count("JMJobInfo"), 0);
    // The marks cleared before the judgement stay cleared.
    if (c.corrupted) {
      EXPECT_EQ(fresh.count("IdxSIDBSubStore", "SubStoreId = 72 AND flags = 0"), 1);
    }
  }
}

// A full reconstruction resets the reconstruction level of partitions at
// level 1 only; a partial one leaves every level.
TEST_F(DedupReconstruction, FullReconstructionResetsLevelOne) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "partial");
    TestDb fresh;
    addMaintenanceRows(fresh);
    addPartition(fresh, 72, kStore, kMA21, 1, 0, 1);
    addPartition(fresh, 73, kStore, kMA21, 1, 0, 2);
    SyncTask request;
    request.full = full;
    const Ran r = run(request);
    EXPECT_EQ(jobPartitions(fresh), (std::vector<int64_t>{72, 73}));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(fresh.count("IdxSIDBSubStore", "SubStoreId = 72 AND ReconLevel = 0 AND MemDbTimeStamp = 0"),
              full ? 1 : 0);
    EXPECT_EQ(fresh.count("IdxSIDBSubStore", "SubStoreId = 73 AND ReconLevel = 2 AND MemDbTimeStamp = 77"), 1);
  }
}

// A negative store id works on the copy's active store and goes into the job
// as it came; a named store of the copy is used as named.
TEST_F(DedupReconstruction, TheStoreOfTheJob) {
  for (const long long requested : {-1LL, static_cast<long long>(kStore)}) {
    SCOPED_TRACE(requested);
    TestDb fresh;
    addMaintenanceRows(fresh);
    addPartition(fresh, 72, kStore, kMA21, 1, 0);
    SyncTask request;
    request.storeId = requested;
    request.partitions = {72};
    const Ran r = run(request);
    int64_t storeId = 0;
    EXPECT_EQ(jobPartitions(fresh, &storeId), std::vector<int64_t>{72});
    EXPECT_TRUE(r.result) << r.text;
    EXPECT_EQ(storeId, requested);
  }
}

}  // namespace
