// The deduplication store and job bindings used the way their callers use
// them: a store's pruning flag set and cleared through the binding on a
// transaction, job rows read by their two-column key and by the columns the
// move checks select on, and the copies of a store read in key order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Db/Tbl/ArchCopySIDBStore.h"
#include "Db/Tbl/IdxSIDBStore.h"
#include "Db/Tbl/JMAdminJobInfoTable.h"
#include "Db/Tbl/JMJobInfo.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;

// Takes long long so that one helper serves both plain int arguments and values past 32 bits such
// as 1LL << 40; the braces make the compiler reject a narrowing conversion.
SqlValue num(long long value) { return SqlValue(int64_t{value}); }
SqlValue text(const char* value) { return SqlValue(std::string(value)); }

// Bit 29 alone. As an int it stays positive (536870912), so %d writes it into the update
// expression without a sign.
constexpr int kPruningEnabled = 0x20000000;

// Runs each test against both values of DBtable::b_newDBBase. Rows go in through db directly and
// come back through the bindings, so a binding is not checked against its own writes. GoogleTest
// builds a new fixture for each test, so rows left by one test are not in the next test's db
// member.
class DedupStoreAndJobTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { DBtable::b_newDBBase = GetParam(); }
  // b_newDBBase is static and outlives the fixture, so it is put back to 1; otherwise a run with 0
  // would leak into whatever test follows.
  void TearDown() override { DBtable::b_newDBBase = 1; }

  // Fills only the columns these tests look at. FullTime is 2^33, which does not fit in 32 bits,
  // so a read that cut the value short would show.
  void addStore(int id, int flags, const char* name) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", num(id)},
                               {"SIDBStoreName", text(name)},
                               {"flags", num(flags)},
                               {"FullTime", num(1LL << 33)}});
  }

  // Reads store ID through the binding; returns the read's result code.
  int readStore(int id, IdxSIDBStore_t& out) {
    IdxSIDBStore store(nullptr);
    if (int code = store.setWhere("SIDBStoreId = %d ", id); code != 0) return code;
    const int code = getOneRow(&store, false, -1, 0);
    // The row is copied out because store ends with this function. On a failed read out keeps its
    // old contents, so callers check the code first.
    if (code == 0) out = *store.getDataPtr();
    return code;
  }

  mm::test::TestDb db;
};

// The deduplication database properties update: one bit of the flag word
// set or cleared on one store, the other bits and stores left alone.
TEST_P(DedupStoreAndJobTables, StoreFlagsUpdatedThroughTheBindingAndReadBack) {
  struct Case {
    int initial;
    bool enable;
    int expected;
  };
  // The cases cover setting and clearing a bit that is already in the wanted state, and words with
  // the sign bit set: 0x80000001 | 0x20000000 = 0xA0000001, and 0xE0000000 & ~0x20000000 =
  // 0xC0000000. The casts are there because those literals are too large for int.
  const Case cases[] = {
      {0x5, true, 0x20000005},
      {0x20000005, true, 0x20000005},
      {0x20000005, false, 0x5},
      {0x5, false, 0x5},
      {static_cast<int>(0x80000001u), true, static_cast<int>(0xA0000001u)},
      {static_cast<int>(0xE0000000u), false, static_cast<int>(0xC0000000u)},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "flags 0x" << c.initial << " enable " << c.enable);
    ++id;
    addStore(id, c.initial, "store");
    // The neighbour starts with the same flags, so an update that ignored the where clause would
    // change it too. Rows pile up over the loop: stores take ids 11 to 16 and neighbours 111 to
    // 116, which never meet.
    addStore(id + 100, c.initial, "neighbour");

    // Declared before store, which holds its address, so that it is destroyed after store.
    DBtran tran;
    IdxSIDBStore store(&tran);
    ASSERT_EQ(tran.startTran(), 0);
    ASSERT_EQ(store.setWhere("SIDBStoreId = %d ", id), 0);
    // The new value is computed from the flags column inside the update itself, so the test never
    // reads the word first and the other bits carry over. The where clause set above picks the
    // row.
    const int code = c.enable ? store.rowUpdate("flags = flags | %d", kPruningEnabled)
                              : store.rowUpdate("flags = flags & ~ %d", kPruningEnabled);
    ASSERT_EQ(code, 0) << store.getErrorStr(code);
    ASSERT_EQ(tran.commitTran(), 0);

    IdxSIDBStore_t row;
    ASSERT_EQ(readStore(id, row), 0);
    EXPECT_EQ(row.flags, c.expected);
    EXPECT_STREQ(row.SIDBStoreName, "store");
    EXPECT_EQ(row.FullTime, 1LL << 33);
    ASSERT_EQ(readStore(id + 100, row), 0);
    EXPECT_EQ(row.flags, c.initial);
  }
}

// An update whose where clause matches no row has to return an error, not succeed with nothing
// changed. The transaction is then rolled back, and the reads show that store 3 kept its flags and
// that no store 4 appeared.
TEST_P(DedupStoreAndJobTables, FlagsUpdateOfAMissingStoreFailsAndChangesNothing) {
  addStore(3, 0x1, "store");
  DBtran tran;
  IdxSIDBStore store(&tran);
  ASSERT_EQ(tran.startTran(), 0);
  ASSERT_EQ(store.setWhere("SIDBStoreId = %d ", 4), 0);
  EXPECT_NE(store.rowUpdate("flags = flags | %d", kPruningEnabled), 0);
  ASSERT_EQ(tran.rollbackTran(), 0);

  IdxSIDBStore_t row;
  ASSERT_EQ(readStore(3, row), 0);
  EXPECT_EQ(row.flags, 0x1);
  // 100 is the code these reads give when no row matches.
  EXPECT_EQ(readStore(4, row), 100);
}

// Job 7 exists in two Domions: each pair of (job id, Domion id) names one row.
TEST_P(DedupStoreAndJobTables, JobRowsReadByTheirTwoColumnKey) {
  struct Job {
    int jobId, domionId, state;
    const char* user;
    const char* reason;
  };
  // Neither column is enough alone: jobId 7 matches two rows and domionId 2 matches two rows, so a
  // lookup that dropped half of the key could return the wrong job.
  const Job jobs[] = {{7, 2, 4, "alice", "none"}, {7, 3, 5, "bob", "media"}, {8, 2, 2, "carol", ""}};
  for (const Job& j : jobs) {
    // The shift binds tighter than the |, so Domion 2 gets 2^40 + 2 = 1099511627778. The high bit
    // shows that 64 bits survive, and the low bits tell the two rows of job 7 apart.
    db.insert("JMJobInfo", {{"jobId", num(j.jobId)},
                            {"domionId", num(j.domionId)},
                            {"state", num(j.state)},
                            {"opUsername", text(j.user)},
                            {"failureReason", text(j.reason)},
                            {"seqNumber", num(1LL << 40 | j.domionId)}});
    db.insert("JMAdminJobInfoTable", {{"jobId", num(j.jobId)},
                                      {"domionId", num(j.domionId)},
                                      {"status", num(j.state)},
                                      {"srcMediaAgent", text(j.user)},
                                      {"servStart", num(1LL << 36 | j.domionId)}});
  }
  for (const Job& j : jobs) {
    SCOPED_TRACE(testing::Message() << "job " << j.jobId << " Domion " << j.domionId);
    JMJobInfo job(nullptr);
    ASSERT_EQ(job.setWhere("jobId = %d AND domionId = %d", j.jobId, j.domionId), 0);
    ASSERT_EQ(getOneRow(&job, false, -1, 0), 0);
    const JMJobInfo_t& row = *job.getDataPtr();
    EXPECT_EQ(row.state, j.state);
    EXPECT_STREQ(row.opUsername, j.user);
    EXPECT_STREQ(row.failureReason, j.reason);
    EXPECT_EQ(row.seqNumber, 1LL << 40 | j.domionId);
    // phaseParams was not inserted and has to come back as a null pointer, unlike carol's
    // failureReason, which was stored as "" and has to read as an empty string.
    EXPECT_EQ(row.phaseParams, nullptr);

    JMAdminJobInfoTable admin(nullptr);
    ASSERT_EQ(admin.setWhere("jobId = %d AND domionId = %d", j.jobId, j.domionId), 0);
    ASSERT_EQ(getOneRow(&admin, false, -1, 0), 0);
    EXPECT_EQ(admin.getDataPtr()->status, j.state);
    EXPECT_STREQ(admin.getDataPtr()->srcMediaAgent, j.user);
    EXPECT_EQ(admin.getDataPtr()->servStart, 1LL << 36 | j.domionId);
  }
  // Job 8 and Domion 3 both occur in the table, but not in the same row.
  JMJobInfo missing(nullptr);
  ASSERT_EQ(missing.setWhere("jobId = %d AND domionId = %d", 8, 3), 0);
  EXPECT_EQ(getOneRow(&missing, false, -1, 0), 100);
}

// The move checks: which of a list of jobs still run (state neither 5 nor
// 2), job ids past 32 bits read whole, and which reconstruction job (opType
// 80) runs on a copy.
TEST_P(DedupStoreAndJobTables, MoveChecksFindRunningJobs) {
  // Jobs 32 and 33 drop out by state, and 35 is running but not on the list. 4294967297 is 2^32 +
  // 1, which cut to 32 bits would be 1; job 1 is running as well, so such a cut could not pass
  // unnoticed.
  const long long states[][2] = {{31, 4}, {32, 5}, {33, 2}, {34, 1}, {35, 4}, {4294967297LL, 4}, {1, 4}};
  for (const auto& [jobId, state] : states) {
    db.insert("JMJobInfo", {{"jobId", num(jobId)}, {"domionId", num(2)}, {"state", num(state)}});
  }
  JMJobInfo jobs(nullptr);
  ASSERT_EQ(jobs.setWhere("state NOT IN (%d,%d) AND jobId IN (%s)", 5, 2, "31,32,33,34,4294967297"), 0);
  std::vector<long long> running;
  // getNextRow gets the address of state on each call of a scan, and it has to be 0 when a new
  // scan starts, which is why it is reset before the next one.
  int state = 0;
  int code;
  while ((code = getNextRow(&jobs, &state, -1, 0)) == 0) running.push_back(jobs.getDataPtr()->jobId);
  // The loop stops on any nonzero code, so this check tells the end of the rows from a failed
  // read.
  EXPECT_EQ(code, 100);
  EXPECT_EQ(running, (std::vector<long long>{31, 34, 4294967297LL}));

  // The job list is spliced in bare, so it must be a list of integers.
  JMJobInfo forged(nullptr);
  // Spliced in as it stands, this text would close the list early and give jobId IN (31) OR (1=1),
  // which is true for every row. setWhere has to refuse it.
  EXPECT_NE(forged.setWhere("state NOT IN (%d,%d) AND jobId IN (%s)", 5, 2, "31) OR (1=1"), 0);
  state = 0;
  // After a refused where clause the read has to fail as well, not fall back to scanning the table
  // without a condition.
  EXPECT_NE(getNextRow(&forged, &state, -1, 0), 0);

  struct Admin {
    int jobId, copyId, opType;
  };
  // Job 41 shares copy 11 with job 40 but has another opType, and job 42 has the right opType on
  // another copy, so both conditions are needed to find job 40.
  for (const Admin& a : {Admin{40, 11, 80}, Admin{41, 11, 31}, Admin{42, 12, 80}}) {
    db.insert("JMAdminJobInfoTable", {{"jobId", num(a.jobId)},
                                      {"domionId", num(2)},
                                      {"archGrpCopyID", num(a.copyId)},
                                      {"opType", num(a.opType)}});
  }
  struct Lookup {
    int copyId, expectedCode, expectedJob;
  };
  // Copy 13 has no job at all; its expectedJob of 0 is a filler that is not compared, because the
  // check below runs only for code 0.
  for (const Lookup& l : {Lookup{11, 0, 40}, Lookup{12, 0, 42}, Lookup{13, 100, 0}}) {
    JMAdminJobInfoTable admin(nullptr);
    ASSERT_EQ(admin.setWhere("archGrpCopyID = %d AND opType = %d", l.copyId, 80), 0);
    EXPECT_EQ(getOneRow(&admin, false, -1, 0), l.expectedCode) << "copy " << l.copyId;
    if (l.expectedCode == 0) {
      EXPECT_EQ(admin.getDataPtr()->jobId, l.expectedJob);
    }
  }
}

// The configuration-only move collects the copies that write to a store.
TEST_P(DedupStoreAndJobTables, CopiesOfAStoreComeBackInKeyOrder) {
  // Inserted out of key order on purpose: copy 9 comes after 21, and its Domion 2 row before its
  // Domion 1 row. Copy 14 writes to store 6 and must be left out.
  const int links[][3] = {{21, 5, 2}, {9, 5, 2}, {14, 6, 2}, {9, 5, 1}};
  for (const auto& [copyId, storeId, domionId] : links) {
    db.insert("archCopySIDBStore", {{"CopyId", num(copyId)},
                                    {"SIDBStoreId", num(storeId)},
                                    {"DomionId", num(domionId)},
                                    {"TotalDataSizeBytes", num(1LL << 41)}});
  }
  ArchCopySIDBStore copies(nullptr);
  ASSERT_EQ(copies.setWhere("SIDBStoreId = %d", 5), 0);
  std::vector<std::pair<int, int>> read;
  int state = 0;
  // The where clause asks for no order, so the sorting has to come from the binding. The loop ends
  // on any nonzero code; a read that failed early would show as a short list below.
  while (getNextRow(&copies, &state, -1, 0) == 0) {
    read.emplace_back(copies.getDataPtr()->CopyId, copies.getDataPtr()->DomionId);
    EXPECT_EQ(copies.getDataPtr()->TotalDataSizeBytes, 1LL << 41);
  }
  EXPECT_EQ(read, (std::vector<std::pair<int, int>>{{9, 1}, {9, 2}, {21, 2}}));
}

// Each test runs once per value, and the function names the runs OldBase for 0 and NewBase for 1,
// so a failure shows which base it came from.
INSTANTIATE_TEST_SUITE_P(BothBases, DedupStoreAndJobTables, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? std::string("NewBase") : std::string("OldBase");
                         });

}  // namespace
