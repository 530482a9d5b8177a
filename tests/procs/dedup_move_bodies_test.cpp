// The bodies of the deduplication move procedures, run through their
// bindings on both database bases, and the XML procedure wrapper over the
// partition move status.  Fixture: copies 11 and 12 (policy 1, default copy
// 11) write to store 101, copy 21 (policy 2) to store 102, whose partitions
// are being copied (flag 0x200); store 301 of Domion 3 is idle.  Store 101
// has partitions on media agents 7 and 9 and on client 30, which is not a
// media agent; partition 1001 has an ended and a running move, 1002 an
// ended one.  Media agent 9 has a DDB subclient; 7 has data paths of copies
// 11 and 12.  Mount path 44 holds volumes of stores 101 and 102.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMCanDDBMoveRun.h"
#include "Db/Proc/MMGetDDBEnginesOnMountPath.h"
#include "Db/Proc/MMGetDDBHostsWithoutDDBSubClient.h"
#include "Db/Proc/MM_DDBMoveCheckISBackupOrAuxCopyRunning.h"
#include "Db/Proc/MM_getDdbMoveStatusOfSubStore.h"
#include "Db/SprocWrapper.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/msg/MessageClasses.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::readRows;
using MoveStatusWrapper = SprocWrapper<MM_getDdbMoveStatusOfSubStore, MM_getDdbMoveStatusOfSubStore_t>;

constexpr int kMA7 = 7;
constexpr int kMA9 = 9;
constexpr int kLaptop = 30;
const char* const kMoveInProgressText = "A Move Partition job is currently in progress for this deduplication database.";
const std::string kDeclaration10 = "<?xml version='1.0' encoding='utf-8' ?>";

class DedupMoveBodies : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    db.insert("archGroup", {{"id", 1}, {"name", "policy one"}, {"defaultCopy", 11}});
    db.insert("archGroup", {{"id", 2}, {"name", "policy two"}, {"defaultCopy", 21}});
    db.insert("archGroupCopy", {{"id", 11}, {"archGroupId", 1}, {"name", "primary"}});
    db.insert("archGroupCopy", {{"id", 12}, {"archGroupId", 1}, {"name", "secondary"}});
    db.insert("archGroupCopy", {{"id", 21}, {"archGroupId", 2}, {"name", "other"}});
    db.insert("APP_Client", {{"id", kMA7}, {"name", "ma7"}});
    db.insert("APP_Client", {{"id", kMA9}, {"name", std::string(600, 'n')}});
    db.insert("APP_Client", {{"id", kLaptop}, {"name", "laptop"}});
    db.insert("MMHost", {{"ClientId", kMA7}});
    db.insert("MMHost", {{"ClientId", kMA9}});
    addStore(101, 2, 0, "", {11, 12});
    addStore(102, 2, 0x200, "ddb two", {21});
    addStore(301, 3, 0, "", {});
    for (const auto& [partition, store, client] :
         {std::tuple{1001, 101, kMA7}, std::tuple{1002, 101, kMA9}, std::tuple{1003, 101, kLaptop},
          std::tuple{2001, 102, kMA9}, std::tuple{3001, 301, kMA7}}) {
      db.insert("IdxSIDBSubStore", {{"SubStoreId", partition}, {"SIDBStoreId", store}, {"ClientId", client}});
    }
    for (const auto& [partition, job, status, path] :
         {std::tuple{1001, 500, 1, "/new/p1"}, std::tuple{1001, 600, 0, "/new/p1b"}, std::tuple{1002, 400, 2, "/new/p2"}}) {
      db.insert("MMSIDBSubStoreToTransferStream",
                {{"SubStoreId", partition}, {"JobId", job}, {"ddbJobStatus", status}, {"TargetMAClientId", kMA9},
                 {"TargetStorePath", path}, {"ddbOperationString", "move partition"}});
    }
    // Media agent 9's DDB subclient; client 30's backup subclients of policies 1 and 2.
    db.insert("APP_Application", {{"id", 31}, {"clientId", kMA9}});
    db.insert("APP_SubClientProp", {{"id", 1}, {"componentNameId", 31}, {"attrName", "DDB Backup"}});
    db.insert("APP_Application", {{"id", 41}, {"clientId", kLaptop}, {"dataArchGrpID", 1}});
    db.insert("APP_Application", {{"id", 42}, {"clientId", kLaptop}, {"dataArchGrpID", 2}});
    db.insert("APP_SubClientProp", {{"id", 2}, {"componentNameId", 41}, {"attrName", "Other"}});
    db.insert("MMDataPath", {{"DataPathId", 1}, {"CopyId", 12}, {"HostClientId", kMA7}});
    db.insert("MMDataPath", {{"DataPathId", 2}, {"CopyId", 11}, {"HostClientId", kMA7}});
    for (const auto& [volume, store, mountPath] :
         {std::tuple{1, 101, 44}, std::tuple{2, 101, 44}, std::tuple{3, 102, 44}, std::tuple{4, 301, 45},
          std::tuple{5, 0, 44}}) {
      db.insert("MMVolume", {{"VolumeId", volume}, {"SIDBStoreId", store}, {"CurrMountPathId", mountPath}});
    }
    // Jobs: 701 backup and 702 auxiliary copy of store 101 running; 703 and
    // 704 ended (states 5 and 2); 705 and 706 run for store 102.
    for (const auto& [job, state, app, copy] :
         {std::tuple{701, 1, 41, 0}, std::tuple{702, 3, 0, 12}, std::tuple{703, 5, 41, 0}, std::tuple{704, 2, 0, 11},
          std::tuple{705, 1, 0, 21}, std::tuple{706, 1, 42, 0}}) {
      db.insert("JMJobInfo", {{"jobId", job}, {"domionId", 2}, {"state", state}});
      db.insert("JMAdminJobInfoTable", {{"jobId", job}, {"domionId", 2}, {"appID", app}, {"archGrpCopyID", copy}});
    }
    // Job ids past 2^31 and 2^32 run for store 101 too (an auxiliary copy to
    // copy 12, a backup of application 41): read whole, never as the low
    // half (0 and 1, or a negative id).
    for (const auto& [job, app, copy] :
         {std::tuple{int64_t{2147483648}, 0, 12}, std::tuple{int64_t{4294967297}, 41, 0}}) {
      db.insert("JMJobInfo", {{"jobId", job}, {"domionId", 2}, {"state", 1}});
      db.insert("JMAdminJobInfoTable", {{"jobId", job}, {"domionId", 2}, {"appID", app}, {"archGrpCopyID", copy}});
    }
  }

  void addStore(int id, int domion, int flags, const std::string& alias, const std::vector<int>& copies) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", id}, {"SIDBStoreName", "store " + std::to_string(id)},
                               {"SIDBStoreAliasName", alias}, {"DomionId", domion}, {"flags", flags},
                               {"SealedTime", id == 102 ? 1700000000 : 0}});
    for (int copy : copies) db.insert("archCopySIDBStore", {{"CopyId", copy}, {"SIDBStoreId", id}, {"DomionId", domion}});
  }

  mm::test::BaseScope base{GetParam()};
  mm::test::TestDb db;
};

INSTANTIATE_TEST_SUITE_P(Bases, DedupMoveBodies, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "NewBase" : "OldBase"; });

std::string canMoveRequest(long long store) {
  MediaManager::CanDDBMoveRunReq request;
  request.setInt(1, store);
  request.setInt(2, 1001);
  request.setText(5, "/ddb/it's here");
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

// --- Whether a move may run ----------------------------------------------------

TEST_P(DedupMoveBodies, AMoveMayRunOnlyOnAnIdleStore) {
  struct Case {
    const char* what;
    std::string request;
    int code;
    std::string text;  // its start
  };
  const Case cases[] = {
      {"partitions being copied (flag 0x200)", canMoveRequest(102), 0x3e000943, kMoveInProgressText},
      {"a transfer stream in progress", canMoveRequest(101), 0x3e000943, kMoveInProgressText},
      {"idle store", canMoveRequest(301), 0, ""},
      {"idle store, request behind a declaration in single quotes", kDeclaration10 + canMoveRequest(301), 0, ""},
      {"unknown store", canMoveRequest(999), 0x3e0007f9, "Deduplication database invalid storeid. Store [999]."},
      {"not well-formed", "<MediaManager_CanDDBMoveRunReq storeId='301'", 0x3e000660, "Invalid XML document."},
      {"' OR 1=1 --", "' OR 1=1 --", 0x3e000660, "Invalid XML document."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MMCanDDBMoveRun check(nullptr);
    check.setValues(c.request.c_str());
    ASSERT_EQ(getOneRow(&check, false, -1, 0), 0) << check.getErrorStr(0);
    EXPECT_EQ(check.getDataPtr()->o_errCode, c.code);
    EXPECT_EQ(std::string(check.getDataPtr()->o_errMsg).substr(0, c.text.size()), c.text);
    EXPECT_EQ(c.text.empty(), std::string(check.getDataPtr()->o_errMsg).empty());
  }
  // The last transfer stream of store 101 ends: its move no longer blocks.
  db.exec("UPDATE MMSIDBSubStoreToTransferStream SET ddbJobStatus = 1 WHERE JobId = 600");
  MMCanDDBMoveRun check(nullptr);
  check.setValues(canMoveRequest(101).c_str());
  ASSERT_EQ(getOneRow(&check, false, -1, 0), 0);
  EXPECT_EQ(check.getDataPtr()->o_errCode, 0);
}

// --- Hosts without a DDB subclient ------------------------------------------------

TEST_P(DedupMoveBodies, HostsOfADomainSayWhetherTheyHaveADDBSubclient) {
  using Row = std::tuple<int, std::string, int, int, int>;
  const auto hosts = [](int domion) {
    MMGetDDBHostsWithoutDDBSubClient p(nullptr);
    p.setIsolationType(4);
    p.setValues(domion, 0);
    return readRows(p, [](const MMGetDDBHostsWithoutDDBSubClient_t& r) {
      return Row{r.o_MAClientId, r.o_MAClientName, r.o_subClientStatusFlag, r.o_archGroupIdToAssign,
                 r.o_copyIdToAssign};
    });
  };
  // Client 30 hosts a partition of store 101 but is no media agent.
  EXPECT_EQ(hosts(2), (std::vector<Row>{{kMA7, "ma7", 0, 1, 11}, {kMA9, std::string(512, 'n'), 1, 0, 0}}));
  EXPECT_EQ(hosts(3), (std::vector<Row>{{kMA7, "ma7", 0, 1, 11}}));
  EXPECT_EQ(hosts(4), std::vector<Row>{});
}

// --- Engines on a mount path ------------------------------------------------------

TEST_P(DedupMoveBodies, EnginesOnAMountPathAreTheStoresWithVolumesThere) {
  using Row = std::tuple<int, int, int, int, std::string, std::string, std::string>;
  const auto engines = [](int mountPath) {
    MMGetDDBEnginesOnMountPath p(nullptr);
    p.setIsolationType(4);
    p.setValues(mountPath);
    return readRows(p, [](const MMGetDDBEnginesOnMountPath_t& r) {
      return Row{r.sidbStoreId, r.sealedTime, r.archGroupId, r.archCopyId,
                 r.archGroupName, r.archGroupCopyName, r.ddbName};
    });
  };
  EXPECT_EQ(engines(44), (std::vector<Row>{{101, 0, 1, 11, "policy one", "primary", "store 101"},
                                          {102, 1700000000, 2, 21, "policy two", "other", "ddb two"}}));
  EXPECT_EQ(engines(45), (std::vector<Row>{{301, 0, 0, 0, "", "", "store 301"}}));
  EXPECT_EQ(engines(46), std::vector<Row>{});
}

// --- Running jobs of a store --------------------------------------------------------

TEST_P(DedupMoveBodies, RunningBackupsAndAuxiliaryCopiesOfAStore) {
  struct Case {
    int store, backups, auxiliaryCopies;
    std::vector<long long> jobs;
  };
  const Case cases[] = {{101, 1, 1, {701, 702, 2147483648LL, 4294967297LL}},
                        {101, 1, 0, {701, 4294967297LL}},
                        {101, 0, 1, {702, 2147483648LL}},
                        {102, 1, 1, {705, 706}},
                        {301, 1, 1, {}},
                        {999, 1, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.store) + "," + std::to_string(c.backups) + "," + std::to_string(c.auxiliaryCopies));
    MM_DDBMoveCheckISBackupOrAuxCopyRunning p(nullptr);
    p.setIsolationType(4);
    p.setValues(c.store, c.backups, c.auxiliaryCopies);
    EXPECT_EQ(readRows(p, [](const MM_DDBMoveCheckISBackupOrAuxCopyRunning_t& r) { return r.JobId; }), c.jobs);
  }
}

// --- Partition move status through its wrapper ---------------------------------

std::string statusRequest(long long store, const std::vector<int64_t>& partitions = {}) {
  EVGui::sidbSubStoreMoveStatusReq request;
  request.setInt(1, store);
  for (int64_t p : partitions) request.numbers(2)->push_back(p);
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

// What the handler does: a transaction object it never starts, the request
// bound unchanged, the reply read behind the 1.0 declaration.
int readStatus(const std::string& request, std::string& xml, std::string* err = nullptr) {
  DBtran tran;
  MoveStatusWrapper sp("EvMediaMgr::onMsgSidbnSubStoreMoveStatus", &tran);
  sp.getCursor()->setValues(request.c_str());
  return sp.getXMLFromCursor(xml, err, false, true);
}

// (partition, store, move status, job, target, path, job status, operation)
using StatusRow = std::tuple<long long, long long, long long, long long, long long, std::string, long long, std::string>;

std::vector<StatusRow> statusRows(const std::string& xml) {
  EXPECT_EQ(xml.rfind(kDeclaration10, 0), 0u);
  EVGui::sidbSubStoreMoveStatusResp answer;
  EXPECT_EQ(answer.unserialize(xml.substr(kDeclaration10.size())), 0) << xml;
  std::vector<StatusRow> rows;
  if (const MessageList* list = answer.findList(1)) {
    for (const VLMessageBase& e : *list) {
      rows.emplace_back(e.getInt(1), e.getInt(2), e.getInt(3), e.getInt(4), e.getInt(5), e.getText(6), e.getInt(7),
                        e.getText(8));
    }
  }
  return rows;
}

TEST_P(DedupMoveBodies, MoveStatusListsThePartitionsAskedAboutWithTheirMoves) {
  const StatusRow moving{1001, 101, 1, 600, kMA9, "/new/p1b", 0, "move partition"};
  const StatusRow ended{1002, 101, 2, 400, kMA9, "/new/p2", 2, "move partition"};
  const StatusRow none{1003, 101, 0, 0, 0, "", 0, ""};
  struct Case {
    const char* what;
    std::string request;
    std::vector<StatusRow> rows;
  };
  const Case cases[] = {
      {"every partition of the store", statusRequest(101), {moving, ended, none}},
      {"the partitions asked about, of that store only", statusRequest(101, {2001, 1002}), {ended}},
      {"declaration in single quotes", "<?xml version='1.0' encoding='utf-8'?>" + statusRequest(101, {1003}), {none}},
      {"unknown store", statusRequest(999), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string xml;
    ASSERT_EQ(readStatus(c.request, xml), 0);
    EXPECT_EQ(statusRows(xml), c.rows);
  }
}

TEST_P(DedupMoveBodies, ATextThatIsNoMoveStatusRequestFailsTheWrapperAndLeavesTheText) {
  for (const std::string& request :
       {std::string("<EVGui_sidbSubStoreMoveStatusReq storeId='101'"), std::string("<EVGui_IdName id=\"1\"/>"),
        std::string("' OR 1=1 --")}) {
    SCOPED_TRACE(request);
    std::string xml = "untouched";
    std::string err;
    EXPECT_EQ(readStatus(request, xml, &err), -1);
    EXPECT_EQ(xml, "untouched");
    EXPECT_NE(err.find("not a partition move status request"), std::string::npos) << err;
  }
}

// The wrapper over this family, with its body answering fixed texts.
class MoveStatusWrapperTest : public mm::test::DbTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mm::db::findBody("MM_getDdbMoveStatusOfSubStore", saved_));
    mm::db::registerNativeBody("MM_getDdbMoveStatusOfSubStore", &fixedAnswer, saved_.access);
  }
  void TearDown() override { mm::db::registerNativeBody("MM_getDdbMoveStatusOfSubStore", saved_.native, saved_.access); }

  static int fixedAnswer(mm::db::NativeCall& call) {
    call.rows.push_back({mm::db::SqlValue(s_answer)});
    return mm::db::kOk;
  }
  static inline std::string s_answer;
  mm::db::Body saved_;
};

TEST_F(MoveStatusWrapperTest, ReadsTheTextBehindTheDeclarationAskedAndKeepsTheTextWhenEmpty) {
  struct Case {
    std::string answer;
    bool xml11, addHeader;
    std::string expected;
  };
  const Case cases[] = {
      {"abc", false, true, kDeclaration10 + "abc"},
      {"abc", true, true, "<?xml version='1.1' encoding='utf-8' ?>abc"},
      {"abc", false, false, "abc"},
      {"", false, true, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + (c.xml11 ? " 1.1" : "") + (c.addHeader ? " header" : ""));
    s_answer = c.answer;
    MoveStatusWrapper sp("Test::status", nullptr);
    sp.getCursor()->setValues("<EVGui_sidbSubStoreMoveStatusReq storeId=\"1\"/>");
    std::string xml = "kept";
    EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, c.xml11, c.addHeader), 0);
    EXPECT_EQ(xml, c.expected);
    EXPECT_EQ(sp.getErrorString(), "");
  }
}

// A run that fails (the real body's statement, here) leaves the caller's
// text as it was and hands over the database's text.  (The data layer's
// close never fails; what a failed close does is shown on a scripted binding
// in sproc_wrapper_test.cpp.)
TEST_F(MoveStatusWrapperTest, AFailedRunLeavesTheTextAndHandsOverTheError) {
  mm::db::registerNativeBody("MM_getDdbMoveStatusOfSubStore", saved_.native, saved_.access);
  MoveStatusWrapper sp("Test::status", nullptr);
  sp.getCursor()->setValues("<EVGui_sidbSubStoreMoveStatusReq storeId=\"1\"/>");
  std::string xml = "untouched";
  std::string err;
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_EQ(sp.getXMLFromCursor(xml, &err, false, true), -1);
  mm::db::fault::clearFaults();
  EXPECT_EQ(xml, "untouched");
  EXPECT_EQ(err, sp.getErrorString());
  EXPECT_EQ(err, sp.getCursor()->getErrorStr(mm::db::kErrInjected));
  EXPECT_EQ(sp.closeCursor(nullptr), 0);  // nothing is left open
  // The same wrapper reads again once the fault is gone.
  EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, false, false), 0);
  EXPECT_EQ(xml, "<EVGui_sidbSubStoreMoveStatusResp/>");
}

}  // namespace
