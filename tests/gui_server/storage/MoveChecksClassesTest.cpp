// The move-check classes: the job wait on the replaced clock and sleep, the
// path rule, the media agent compatibility rules and the partition limit.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MediaManager/KvLibraryOperation/MMMoveJob.h"
#include "MediaManager/KvLibraryOperation/MMMovePartition.h"
#include "MoveChecksFixture.h"
#include "platform/log/LogSink.h"
#include "support/PlatformRecords.h"
#include "support/WriterAtCall.h"

namespace mm::test {
namespace {

// Puts rows into a test database, calls the move checks on them and compares the result code, the
// output arguments, the log lines and the recorded outside calls. MMMoveJob waits for jobs,
// suspends them, compares paths and reads service packs, while MMMovePartition judges a pair of
// media agents and the partitions they host. Tests that loop over cases on one database clear or
// reset the rows a case depends on before each round. The wait runs on the fixture's shared clock
// and sleep hook (s_now, s_sleeps, s_onSleep), so a minute's wait takes no real minute.
TEST_F(MoveChecksTest, JobWait) {
  db.insert("JMJobInfo", {{"jobId", 7}, {"domionId", 2}, {"state", 1}});
  db.insert("JMJobInfo", {{"jobId", 8}, {"domionId", 2}, {"state", 5}});
  struct Case {
    const char* name;
    std::string list;
    bool quit;
    std::function<void()> onSleep;
    int result;
    int polls;  // log lines "waiting to suspend"
  };
  // The hook of the fourth case captures this counter by reference, so it has to outlive the table
  // and go back to 0 before each case.
  int sleepsSeen = 0;
  const Case cases[] = {
      {"empty list", "", false, nullptr, 0, 0},
      {"quit flag set", "7", true, nullptr, MMMoveJob::kMoveJobQuit, 0},
      {"job stays running, limit 1", "7,8", false, nullptr, MMMoveJob::kJobsNotSuspended, 3},
      {"job ends after the second poll", "7",  false,
       [&] {
         // Polls one and two still find job 7 in state 1. The second sleep then moves it to state
         // 2, so the third poll finds nothing running and the wait returns 0 with three lines
         // logged.
         if (++sleepsSeen == 2) db.exec("UPDATE JMJobInfo SET state = 2 WHERE jobId = 7");
       },
       0, 3},
      {"spliced condition", "1) OR (1=1", false, nullptr, MMMoveJob::kDbFailure, 0},
      {"trailing separator", "7,", false, nullptr, MMMoveJob::kDbFailure, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fourth case leaves job 7 in state 2; putting it back to 1 keeps the cases independent of
    // their order.
    db.exec("UPDATE JMJobInfo SET state = 1 WHERE jobId = 7");
    sleepsSeen = 0;
    s_onSleep = c.onSleep;
    s_sleeps = 0;
    // The clock is not set back between cases, so the wait is measured as a difference from here.
    const long long start = s_now;
    mm::log::Capture capture;
    MMDebug debug;
    MMMoveJob job(debug, 99, 99);
    const bool quit = c.quit;
    EXPECT_EQ(job.waitForJobsToSuspend(c.list, quit, 1), c.result);
    EXPECT_EQ(capture.count(mm::log::Level::LevelDebug, "Move job is waiting to suspend the running jobs"), c.polls);
    if (c.result == MMMoveJob::kJobsNotSuspended) {
      EXPECT_EQ(s_now - start, 60);  // polls at 0, 30 and 60 seconds
      EXPECT_TRUE(capture.contains("Failed to suspend jobs, waiting timeMins[1] over"));
      // The list held jobs 7 and 8, but 8 is in state 5 and no longer counts as running, so 7
      // alone is reported.
      EXPECT_TRUE(capture.contains("[7,]"));
    }
    // Both malformed lists come here. Pasted into an IN (...) condition, "1) OR (1=1" would become
    // true for every row and "7," would be a syntax error. The missing line shows that kDbFailure
    // did not come from a query that was run and failed.
    if (c.polls == 0 && c.result == MMMoveJob::kDbFailure) {
      EXPECT_FALSE(capture.contains("Failed to get list of running jobs from DB"));
    }
    // Some cases may log nothing. Where there is output, one line carrying the job id is enough;
    // the test does not ask it of each line.
    EXPECT_TRUE(capture.lines().empty() || capture.contains("[JobId 99]"));
  }
}

TEST_F(MoveChecksTest, ListText) {
  MMDebug debug;
  MMMoveJob job(debug, -1, 125);
  // The std::set puts the ids in ascending order, and no comma follows the last one. That matters
  // because waitForJobsToSuspend refuses a list such as "7,".
  EXPECT_EQ(job.getCommaSeparatedListFromSet({42, 7, 19}), "7,19,42");
  EXPECT_EQ(job.getCommaSeparatedListFromSet({}), "");
}

// The suspension stops each job that still runs when its turn comes, and
// says which it stopped; it wakes none (its caller wakes those).
TEST_F(MoveChecksTest, Suspension) {
  struct Case {
    const char* name;
    std::set<long long> ids;
    int stopAnswer;      // the job manager's answer to a stop; -1: not reachable
    int stopFourAnswer;  // its answer to the stop of job 4
    bool writerAtStop;   // another writer suspends jobs 3 and 4 at the first stop
    int result;
    std::set<long long> stopped;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no job: the job manager is not asked", {}, 0, 0, false, 0, {}, {}},
      {"both running: both stopped", {3, 4}, 0, 0, false, 0, {3, 4}, {"RemoteService stop 3", "RemoteService stop 4"}},
      {"a job suspended already and one ended: neither stopped", {5, 6}, 0, 0, false, 0, {}, {}},
      {"a job with no row: not stopped", {9}, 0, 0, false, 0, {}, {}},
      {"the second suspended by another writer at the first stop: the first alone stopped", {3, 4}, 0, 0, true, 0,
       {3}, {"RemoteService stop 3"}},
      {"the job manager not reached: stops there, nothing stopped", {3, 4}, -1, -1, false,
       MMMoveJob::kJobsNotSuspended, {}, {"RemoteService stop 3"}},
      {"the job manager refusing the second: the first stays stopped for its caller to wake", {3, 4}, 0, 1, false,
       MMMoveJob::kJobsNotSuspended, {3}, {"RemoteService stop 3", "RemoteService stop 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The job rows and the platform rows lie in different database files, so they are cleared
    // separately. An answer left from an earlier case would make the job manager reachable in the
    // case that needs it silent, and old requests would mix with the calls compared below.
    db.exec("DELETE FROM JMJobInfo");
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    db.exec("DELETE FROM PlatformAnswers", {}, mm::db::DbFile::Platform);
    // Jobs 3 and 4 run, 5 is suspended and 6 has ended. Job 9 gets no row on purpose.
    for (const auto& [id, state] : {std::pair{3, 1}, std::pair{4, 1}, std::pair{5, 5}, std::pair{6, 2}})
      db.insert("JMJobInfo", {{"jobId", id}, {"domionId", 2}, {"state", state}});
    // A negative value configures no answer at all, which is how an unreachable job manager is
    // played.
    if (c.stopAnswer >= 0) answer(mm::effects::Family::RemoteService, "stop", "", c.stopAnswer);
    // The answer given for target 4 wins over the general one: with 0 and 1 configured, the stop
    // of job 3 succeeds and that of job 4 is refused.
    if (c.stopFourAnswer >= 0) answer(mm::effects::Family::RemoteService, "stop", "4", c.stopFourAnswer, "busy");
    // Declared inside the loop so that the second writer is gone before the next case resets the
    // rows.
    std::optional<WriterAtCall> writer;
    if (c.writerAtStop)
      writer.emplace(1, std::vector<std::string>{"UPDATE JMJobInfo SET state = 5 WHERE jobId IN (3, 4)"});
    MMDebug debug;
    MMMoveJob job(debug, -1, 99);
    // Job 77 is in no expected set, so the call has to replace what the set held, even when there
    // is no job to stop or the first stop fails.
    std::set<long long> stopped = {77};
    EXPECT_EQ(job.suspendJobs(c.ids, "why", stopped), c.result);
    EXPECT_EQ(stopped, c.stopped);
    EXPECT_EQ(callTexts(db), c.calls);
  }
}

TEST_F(MoveChecksTest, PathCompare) {
  struct Case {
    const char* first;
    const char* second;
    bool windows;
    // 0 means unrelated folders, 1 the same folder, 2 that the first lies inside the second, and 3
    // that the first is a parent of the second.
    int result;
  };
  // Paths are compared by whole components, so /data/a and /data/ab are unrelated although one
  // text begins with the other. Dot parts are resolved first, and ".." at the root stays at the
  // root. In the last row C:\x\..\Program Files\App\db becomes C:\Program Files\App\db, which lies
  // inside the second path once case is ignored, giving 2. The first two rows show that the
  // Windows flag decides whether case matters.
  const Case cases[] = {
      {"C:\\Backups\\DDB", "c:\\backups\\ddb\\", true, 1},
      {"C:\\Backups\\DDB", "c:\\backups\\ddb\\", false, 0},
      {"/opt/app/ddb", "/opt/app", false, 2},
      {"/opt", "/opt/app", false, 3},
      {"/data/a", "/data/ab", false, 0},
      {"", "/opt/app", false, 3},
      {"/opt/x/../app", "/opt/app", false, 1},
      {"/opt/./app/ddb/..", "/opt/app", false, 1},
      {"/../opt/app", "/opt/app", false, 1},
      {"C:\\x\\..\\Program Files\\App\\db", "c:\\program files\\app", true, 2},
  };
  MMDebug debug;
  MMMoveJob job(debug, -1, 99);
  for (const Case& c : cases) {
    EXPECT_EQ(job.pathCompare(c.first, c.second, c.windows), c.result) << c.first << " | " << c.second;
  }
}

TEST_F(MoveChecksTest, InstallationFolderAndServicePack) {
  db.insert("APP_Platform", {{"clientId", kMa11}, {"platformType", 2}, {"install_dir", std::string("/opt/app")}});
  db.insert("simInstalledPackages", {{"id", 1}, {"ClientId", kMa11}, {"simPackageID", 51}, {"HighestSP", 14}});
  MMDebug debug;
  MMMoveJob job(debug, -1, 99);
  // The path resolves to /opt/app/ddb, inside the installation folder; comparing the raw text
  // would miss it.
  EXPECT_EQ(job.canMoveToLocationOnMA(kMa11, "/opt/x/../app/ddb", false), MMMoveJob::kInstallFolder);
  // A parent of the installation folder is refused as well, not just a folder within it.
  EXPECT_EQ(job.canMoveToLocationOnMA(kMa11, "/opt", false), MMMoveJob::kInstallFolder);
  EXPECT_EQ(job.canMoveToLocationOnMA(kMa11, "/data/ddb", false), 0);
  // No platform row is added here for this media agent, and the unknown folder counts as a failure
  // instead of a pass.
  EXPECT_EQ(job.canMoveToLocationOnMA(kMa12, "/data/ddb", false), MMMoveJob::kDbFailure);
  int sp = 0;
  EXPECT_EQ(job.getServicePackofMA(kMa11, sp), 0);
  EXPECT_EQ(sp, 14);
  EXPECT_EQ(job.getServicePackofMA(kMa12, sp), MMMoveJob::kDbFailure);
  // A failed look-up overwrites the 14 left by the earlier call, so a caller cannot mistake an old
  // pack for the answer.
  EXPECT_EQ(sp, -1);
  // A virtual media agent answers with its active physical machine's pack.
  db.insert("APP_Client", {{"id", 40}, {"name", std::string("vm40")}});
  // Client 40 has no package row of its own, so the 14 expected below can only come from the
  // machine it is associated with.
  db.insert("App_VMorPMAssociation", {{"virtualClientId", 40}, {"physicalClientId", kMa11}});
  EXPECT_EQ(job.getServicePackofMA(40, sp), 0);
  EXPECT_EQ(sp, 14);
}

TEST_F(MoveChecksTest, MediaAgentCompatibility) {
  struct Case {
    const char* name;
    int sourceSP;  // -1: no package row
    int targetSP;
    int targetRelease;
    int version;
    int flags;
    // The last two cases differ in this flag alone: a missing source package fails an ordinary
    // move but not a configuration-only one.
    bool configOnly;
    int result;
  };
  // Within release 16 a target with a lower service pack is refused: 14 to 13 fails, 14 to 15
  // passes. The two version 4 rows make the same step from 2 to 1, and there the 0x2000 flag
  // decides between kInMemoryOptionOff and 0.
  const Case cases[] = {
      {"16/14 to 16/13", 14, 13, 16, 1, 0, false, MMMoveJob::kLowerServicePack},
      {"16/16 to 16/14", 16, 14, 16, 1, 0, false, MMMoveJob::kLowerServicePack},
      {"16/14 to 16/15", 14, 15, 16, 1, 0, false, 0},
      {"16/12 to release 15", 12, 20, 15, 1, 0, false, 0},
      {"v4 without 0x2000, SP2 to SP1", 2, 1, 16, 4, 0, false, MMMoveJob::kInMemoryOptionOff},
      {"v4 with 0x2000, SP2 to SP1", 2, 1, 16, 4, 0x2000, false, 0},
      {"no source package", -1, 1, 16, 1, 0, false, MMMoveJob::kDbFailure},
      {"no source package, configuration only", -1, 1, 16, 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM simInstalledPackages");
    // With the table just emptied, leaving out this insert is what gives the source no package.
    if (c.sourceSP >= 0) {
      // The source is registered under package id 1301 and the target under 51; the pack has to be
      // found under either id.
      db.insert("simInstalledPackages", {{"id", 1}, {"ClientId", kMa11}, {"simPackageID", 1301}, {"HighestSP", c.sourceSP}});
    }
    db.insert("simInstalledPackages", {{"id", 2}, {"ClientId", kMa12}, {"simPackageID", 51}, {"HighestSP", c.targetSP}});
    MMDebug debug;
    MMMovePartition checks(debug, -1);
    EXPECT_EQ(checks.checkForMACompatibilityForMovePartitionJob(kMa11, kMa12, c.configOnly, 16, c.targetRelease,
                                                                 c.version, c.flags),
              c.result);
  }
}

TEST_F(MoveChecksTest, PartitionLimit) {
  db.insert("MMConfigs", {{"name", std::string("MMCONFIG_VASTO_STORE_MAX_PATITIONS_ON_MA")}, {"value", 3}});
  for (int id : {1, 2}) {
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 5}, {"SubStoreId", id}, {"ClientId", kMa12}, {"IdxAccessPathId", id}});
  }
  MMDebug debug;
  MMMovePartition checks(debug, 500);
  // Two partitions on the target plus the one to be moved make 3, which meets the limit of 3
  // without exceeding it.
  EXPECT_EQ(checks.checkIfMaxPartitionLimitIsExceedingOnTargetMA(kMa11, kMa12), 0);
  // A move of another job towards ma12 from another media agent fills the limit.
  db.insert("MMDataTransferStreams", {{"TransferStreamId", 9}, {"SourceMAClientId", kMa11}});
  db.insert("MMSIDBSubStoreToTransferStream",
            {{"SubStoreId", 3}, {"JobId", 600}, {"TransferStreamId", 9}, {"TargetMAClientId", kMa12}, {"ddbJobStatus", 0}});
  mm::log::Capture capture;
  // Two hosted partitions, the one job 600 is bringing and this move's own make 4, one over the
  // limit.
  EXPECT_EQ(checks.checkIfMaxPartitionLimitIsExceedingOnTargetMA(kMa11, kMa12), MMMoveJob::kPartitionLimit);
  EXPECT_TRUE(capture.contains("these job(s)[600,]"));
  // The move's own job does not count; a job whose id only shares its low
  // half (the ids are kept whole) is another job.
  MMMovePartition own(debug, 600);
  EXPECT_EQ(own.checkIfMaxPartitionLimitIsExceedingOnTargetMA(kMa11, kMa12), 0);
  // This id is 4294967896; cut to 32 bits it would be 600, and job 600 would wrongly be left out
  // as the move's own.
  MMMovePartition other(debug, (1LL << 32) + 600);
  EXPECT_EQ(other.checkIfMaxPartitionLimitIsExceedingOnTargetMA(kMa11, kMa12), MMMoveJob::kPartitionLimit);
  // Same media agents: nothing read, even with the parameter unreadable.
  db.exec("DROP TABLE MMConfigs");
  EXPECT_EQ(checks.checkIfMaxPartitionLimitIsExceedingOnTargetMA(kMa12, kMa12), 0);
  // Between different media agents the limit has to be read, so the dropped table now shows as an
  // error. The drop comes last because the calls above need the table.
  EXPECT_EQ(checks.checkIfMaxPartitionLimitIsExceedingOnTargetMA(kMa11, kMa12), MMMoveJob::kDbFailure);
}

// A row that is missing is no read that failed: each look-up of the checks
// answers "none" for the one and an error for the other.
TEST(MoveChecksLookups, NoneIsToldFromAFailedRead) {
  const struct {
    const char* name;
    const char* prepare;
    int limitResult;    // checkIfMaxPartitionLimitIsExceedingOnTargetMA(ma11, ma12)
    int windowsResult;  // isOSWindows(OS id 7)
    // OSType 1 reads as Windows. Another type, a missing row and a failed read all give false, so
    // only the result code tells a failure from a plain no.
    bool windows;
  } cases[] = {
      {"rows for both", "INSERT INTO simOperatingSystem (id, OSType) VALUES (7, 1)", 0, 0, true},
      {"no move under way and an operating system of another family",
       "INSERT INTO simOperatingSystem (id, OSType) VALUES (7, 2)", 0, 0, false},
      {"no limit parameter (the default) and no operating system row", "", 0, 0, false},
      {"the moves under way cannot be read", "DROP TABLE MMSIDBSubStoreToTransferStream", MMMoveJob::kDbFailure, 0,
       false},
      {"the inventory cannot be read", "DROP TABLE simOperatingSystem", 0, MMMoveJob::kDbFailure, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a database of its own because some of them drop a table.
    mm::test::TestDb db;
    if (*c.prepare != '\0') db.exec(c.prepare);
    MMDebug debug;
    MMMovePartition checks(debug, 500);
    EXPECT_EQ(checks.checkIfMaxPartitionLimitIsExceedingOnTargetMA(mm::test::MoveChecksTest::kMa11,
                                                                   mm::test::MoveChecksTest::kMa12),
              c.limitResult);
    // Starting from the opposite of the expected value exposes a call that leaves the flag
    // unwritten, on the failure path too.
    bool windows = !c.windows;
    EXPECT_EQ(checks.isOSWindows(7, windows), c.windowsResult);
    EXPECT_EQ(windows, c.windows);
  }
}

TEST_F(MoveChecksTest, PartitionsInTheTargetFolder) {
  // The stored path ends in a slash while the folder asked for below does not; the two must still
  // match.
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 1}, {"ClientId", kMa12}, {"Path", std::string("/ddb/one/")}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 3}, {"ClientId", kMa12}, {"Path", std::string("/ddb/two")}});
  // Each partition points at the access path with its own number, and no path 2 exists.
  for (int id : {1, 2, 3}) {
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 5}, {"SubStoreId", id}, {"ClientId", kMa12}, {"IdxAccessPathId", id}});
  }
  MMDebug debug;
  MMMovePartition checks(debug, -1);
  std::vector<IdxSIDBSubStore_t> found;
  mm::log::Capture capture;
  // Partition 2's access path is missing: skipped with a level 1 line.
  EXPECT_EQ(checks.getSubStoresAtTargetPath(kMa12, "/ddb/one", found, false), 0);
  // An ASSERT, since reading found[0] below would be undefined on an empty vector.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].SubStoreId, 1);
  EXPECT_EQ(capture.count(mm::log::Level::LevelDebug, "Soft Error: IdxAcessPath [2] does not found for substore [2]"), 1);
  bool used = false;
  // Access path id 0 is reported as used, with no error.
  EXPECT_EQ(checks.isSourceAccessPathUsedForSomethingElse(0, used), 0);
  EXPECT_TRUE(used);
  // Partition 1 alone points at path 1, and a single partition does not count as another use. Once
  // partition 2 is pointed there too, the answer turns to true.
  EXPECT_EQ(checks.isSourceAccessPathUsedForSomethingElse(1, used), 0);
  EXPECT_FALSE(used);
  db.exec("UPDATE IdxSIDBSubStore SET IdxAccessPathId = 1 WHERE SubStoreId = 2");
  EXPECT_EQ(checks.isSourceAccessPathUsedForSomethingElse(1, used), 0);
  EXPECT_TRUE(used);
}

}  // namespace
}  // namespace mm::test
