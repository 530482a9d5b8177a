// A partition marked for recovery and engines marked for resynchronisation:
// the reservation that refuses every operation first, the checks of
// operation 1 in order, the two writes kept or undone together, the access
// path read before anything changes, and the count audited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupMaintenanceFixture.h"
#include "platform/db/FaultHook.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"

namespace {

using namespace mm::test::dedupmaint;
using mm::test::TestDb;

// Expected texts are looked up by message id with an empty argument list, so the assertions follow
// the message table instead of holding copies of its wording.
std::string locText(unsigned long id) { return mm::log::locText(id, 0, {}); }

class DedupRecovery : public ::testing::Test {
 protected:
  // The store starts with UnderMaintenance at 1, so a test can tell the two outcomes apart: 0
  // afterwards means the marking cleared it, 1 means the request left it alone.
  DedupRecovery() {
    addMaintenanceRows(db);
    db.insert("IdxSIDBStoreState", {{"SIDBStoreId", kStore}, {"UnderMaintenance", 1}});
  }
  // Sends one operation request and returns the code and text of its error record; the whole
  // outcome stays in last for checks such as failureMarked. The defaults form the request that
  // succeeds, so a test passes just the argument it wants to spoil.
  std::pair<long long, std::string> mark(long long store = kStore, long long partition = kPartition,
                                         long long operation = 1, int user = kOperator) {
    last = runXml(mgr, kOperation, operationText(store, partition, operation), user);
    return errorOf<EVGui::IdxSIDBSubStoreOpResp>(last.text, 1);
  }
  long long partitionStatus() {
    // Indexing [0][0] presumes the partition row exists; a test that deletes it must not call
    // this.
    return mm::db::asInt(db.rows("SELECT Status FROM IdxSIDBSubStore WHERE SubStoreId = ?1", {kPartition})[0][0]);
  }
  long long underMaintenance() {
    return mm::db::asInt(db.rows("SELECT UnderMaintenance FROM IdxSIDBStoreState WHERE SIDBStoreId = ?1", {kStore})[0][0]);
  }
  // Declared before mgr, so the database exists when the manager is built and is destroyed after
  // it.
  TestDb db;
  EvMediaMgr mgr;
  Outcome last;
};

// The accepted request with both writes checked together: the partition's status becomes 1 and the
// store's maintenance flag drops from 1 to 0.
TEST_F(DedupRecovery, MarksThePartitionClearsMaintenanceAndAudits) {
  const auto [code, text] = mark();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "Successfully set the Store Partition for copy[Primary] for recovery by user.");
  EXPECT_FALSE(last.failureMarked);
  EXPECT_EQ(partitionStatus(), 1);
  EXPECT_EQ(underMaintenance(), 0);
  EXPECT_EQ(mm::test::auditTexts(db),
            (std::vector<std::string>{"5400000e 115/31 5500001a[SP1] 5500001b[Primary] 550003ba[/ddb/p0]"}));
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
}

// Each refusal leaves the partition and the store as they were.
TEST_F(DedupRecovery, RefusalsInOrder) {
  struct Case {
    const char* name;
    // An empty string means no setup. It must not be null, because the loop reads its first
    // character to decide.
    const char* setup;  // SQL run before the request
    long long operation;
    long long code;
    std::string text;
  };
  // The first two cases belong together: operation 2 gets the reservation's refusal on a reserved
  // store but -98 on a free one, which shows that the reservation is looked at before the
  // operation number. The other cases spoil one condition each for operation 1.
  const Case cases[] = {
      {"a reserved store, operation 2", "INSERT INTO MMResource (SIDBStoreId, HasJobInterrupted) VALUES (31, 0)", 2,
       -1, "Mark for recovery operation is not allowed while the store is in use."},
      {"operation 2 on a free store", "", 2, -98, "no error record"},
      {"a resynchronisation in progress", "UPDATE IdxSIDBStoreState SET ResyncMarked = 1", 1, -1,
       locText(0x3e0009e5)},
      {"a partition of a newer version", "UPDATE IdxSIDBSubStore SET Version = 12", 1, -1, locText(0x3e000a51)},
      {"the in-memory database on the partition only", "UPDATE IdxSIDBSubStore SET flags = 8192", 1, -1,
       locText(0x3e000a51)},
      {"an uninitialised partition", "UPDATE IdxSIDBSubStore SET FirstBackupTime = -1", 1, -1, locText(0x3e000973)},
      {"a partition marked already", "UPDATE IdxSIDBSubStore SET Status = 1", 1, -1, locText(0x3e000a8d)},
      {"an access path that cannot be read", "DELETE FROM IdxAccessPath", 1, -1, locText(0x48000011)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addMaintenanceRows(fresh);
    fresh.insert("IdxSIDBStoreState", {{"SIDBStoreId", kStore}, {"UnderMaintenance", 1}});
    if (*c.setup) fresh.exec(c.setup);
    // Taken after the setup SQL, so the later comparison shows just what the request itself
    // changed.
    const auto before = fresh.committedRows();
    EvMediaMgr m;
    const Outcome out = runXml(m, kOperation, operationText(kStore, kPartition, c.operation), kOperator);
    const auto [code, text] = errorOf<EVGui::IdxSIDBSubStoreOpResp>(out.text, 1);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(text, c.text);
    // A refusal with -1 must also mark the call as failed, while the -98 answer must leave it
    // unmarked.
    EXPECT_EQ(out.failureMarked, c.code == -1);
    EXPECT_EQ(fresh.committedRows(), before);
    EXPECT_TRUE(mm::test::auditTexts(fresh).empty());
  }
}

// Fixes the boundary of the uninitialised check: a FirstBackupTime of 0 is accepted, where -1 is
// refused in RefusalsInOrder. A check written as "not positive" would break this.
TEST_F(DedupRecovery, AnUninitialisedPartitionIsOneWithANegativeTime) {
  db.exec("UPDATE IdxSIDBSubStore SET FirstBackupTime = 0");
  EXPECT_EQ(mark().first, 0);
  EXPECT_EQ(partitionStatus(), 1);
}

// The store id is a 64-bit field read as a 32-bit int.
// A store or partition id past 32 bits names no store or partition: refused
// with nothing marked, never cut to the ids its low words name.
TEST_F(DedupRecovery, AnIdBeyond32BitsIsRefusedNeverCut) {
  // The low 32 bits of this value are exactly kStore: with store 31 it is 4294967296 + 31 =
  // 4294967327. A cut to 32 bits would therefore reach the real store and mark it.
  const long long wide = (1LL << 32) + kStore;
  EXPECT_EQ(mark(wide), std::make_pair(-1LL, "The request names id [" + std::to_string(wide) +
                                                   "], which does not fit an id."));
  EXPECT_EQ(mark(kStore, (1LL << 32) + kPartition).first, -1);
  EXPECT_EQ(mark(-1).first, -1) << "a negative store id is no store";
  // Read once after all three refusals, so a write by any one of them would show here.
  EXPECT_EQ(partitionStatus(), 0);
  EXPECT_EQ(underMaintenance(), 1);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

TEST_F(DedupRecovery, AFailingCommitLeavesBothWritesUndone) {
  // The first commit ends the rights check's transaction; the second is the
  // marking's.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 2);
  const auto [code, text] = mark();
  // Cleared before the assertions, so the injected fault cannot hit database work that follows.
  mm::db::fault::clearFaults();
  EXPECT_EQ(code, -1);
  EXPECT_EQ(text, locText(0x48000011));
  EXPECT_EQ(partitionStatus(), 0);
  EXPECT_EQ(underMaintenance(), 1);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

TEST_F(DedupRecovery, ResynchronisationMarksActiveEnginesAndAuditsTheCount) {
  struct Case {
    const char* name;
    long long field;
    const char* setup;
    std::vector<std::string> audit;
    long long marked;  // stores marked afterwards
  };
  // The third case adds store 33 to the stores of the shared rows, and the audited count [3] must
  // equal the number of stores marked. Sealing every store leaves nothing to mark, which is still
  // answered with code 0 but writes no audit entry, just as when the user declines.
  const Case cases[] = {
      {"the user chose not to", 0, "", {}, 0},
      {"no engine to mark", 1, "UPDATE IdxSIDBStore SET SealedTime = 5", {}, 0},
      {"three engines", 1, "INSERT INTO IdxSIDBStore (SIDBStoreId, DomionId, Version) VALUES (33, 2, 11)",
       {"54000190 0/0 3e0009c4[3]"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addMaintenanceRows(fresh);
    if (*c.setup) fresh.exec(c.setup);
    EvMediaMgr m;
    const Outcome out = runXml(m, kResync, resyncText(c.field), kOperator);
    const auto [code, text] = genericOf<EVGui::GenericResp>(out.text);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audit);
    EXPECT_EQ(fresh.count("IdxSIDBStoreState", "ResyncMarked = 1"), c.marked);
  }
}

}  // namespace
