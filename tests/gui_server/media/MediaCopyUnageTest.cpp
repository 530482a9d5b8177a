// Archive job presence and the unaging of jobs through the host-call entry:
// a table of unaging requests (what is pinned, each job's status and text,
// the audit record, the failure codes and texts), and the presence flags.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MediaCopyFixture.h"
#include "platform/log/LogSink.h"
#include "platform/sys/WallClock.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"

namespace {

using namespace mm::test::mediacopy;
using mm::test::TestDb;

// Requests are built field by field, sent through callXml, and their answers flattened into
// strings that a table can state. The unaging table runs under a clock frozen at kNow, so whether
// a retain time has passed does not depend on the day of the run. Each row gets its own database
// with the fixture and its jobs, and is checked against the answer, the pins stored on the archive
// files, the audit records and the log. The two tests after the table cover an unreadable request
// and the presence flags, and do not freeze the clock.
constexpr char kUnage[] = "EvMediaMgr::onMsgUnageJobs";
constexpr char kPresence[] = "EvMediaMgr::onMsgGetArchiveJobPresence";
constexpr long long kNow = 1800000000;
// One day (86400 seconds) after the frozen time, so it is accepted as a retain time, whereas kNow
// itself already counts as passed.
constexpr long long kLater = kNow + 86400;

long long fixedNow() { return kNow; }

// The result of ctime_r ends in a newline, which is kept, so the expected audit text has a line
// break before its closing bracket. The text also depends on the local time zone and is therefore
// computed, not written out. The buffer must hold at least 26 characters.
std::string ctimeOf(long long when) {
  const time_t t = static_cast<time_t>(when);
  char text[64];
  return ctime_r(&t, text);
}

// An unaging request of TYPE: JOBS as (job, copy) pairs, MEDIA, RETAIN.
std::string unageRequest(int type, const std::vector<std::pair<int64_t, int64_t>>& jobs,
                         const std::vector<int64_t>& media, long long retain) {
  MediaManager::UnageJobsReq request;
  // Type 1 unages the listed jobs on their copies (field 2) and type 2 the jobs on the listed
  // media (field 3). The builder sends whatever it is given, so a row can pair a type with the
  // other type's list, as the one with type 1 and medium 31 does.
  request.setInt(1, type);
  for (const auto& [job, copy] : jobs) {
    MediaManager::UnageJobInfo info;
    info.setInt(1, job);
    info.setInt(3, copy);
    request.list(2)->append(info);
  }
  if (!media.empty()) *request.numbers(3) = media;
  // A retain value of -1 means for ever: it is stored as pin -1 and audited as "Infinite". Other
  // values are times in seconds.
  request.setInt(4, retain);
  return xml(request);
}

// The result is expected twice, as the return value of the host call and as field 1 of the answer.
// Pins list all archive files by id, so a row whose setUp adds a file must list that one too.
struct Case {
  const char* name;
  int user;
  std::string request;
  long long result;
  std::string text;                  // field 2 of the answer
  std::vector<std::string> jobs;     // "job copy status text" of field 6
  std::vector<std::string> pins;     // of archive files 100, 101, 102
  std::vector<std::string> audits;
  std::string logged;                // a line the request must log ("" none)
  std::function<void(TestDb&)> setUp = nullptr;  // rows beyond the fixture's
};

MM_PRINTS_CASE_NAME(Case)

const std::vector<std::string> kNoPins = {"100 0", "101 0", "102 0"};

// In the first row jobs 500 and 501 have files on copy 70 and are pinned, 502 is only on copy 71
// (status 124) and 999 does not exist (123). The overall result stays 0, and the audit record
// names all four requested jobs. In the second row medium 21 holds files 100 and 101, so file 102
// on medium 22 keeps pin 0. The copy id 4294967366 is 2^32 + 70: unlike a large job id it is
// refused, and copy 70 is not touched.
std::vector<Case> cases() {
  const std::string later = ctimeOf(kLater);
  return {
      {"jobs on their copies, for ever", kOperator,
       unageRequest(1, {{500, 70}, {501, 70}, {502, 70}, {999, 70}}, {}, -1), 0, "",
       {"500 70 0 ", "501 70 0 ", "502 70 124 The job has no data on this storage policy copy.",
        "999 70 123 The job was not found."},
       {"100 -1", "101 -1", "102 0"},
       {"5400016c 0/0 550003c1[SP Gold/Primary,500 501 502 999 ,Infinite]"},
       "Data UnAging Job Request on StoragePolicy - Copy [SP Gold/Primary],JobList [500 501 502 999 ], "
       "Retain Until [Infinite]."},
      {"jobs on a medium until a time", kOperator, unageRequest(2, {}, {21}, kLater), 0, "",
       {"500 70 0 ", "501 70 0 "}, {"100 " + std::to_string(kLater), "101 " + std::to_string(kLater), "102 0"},
       {"5400016c 0/0 550003c0[B21," + later + "]"}, "Data UnAging Job Request on Media [B21]"},
      // Nothing unaged is answered as the prune service answers it, and no
      // record tells of a change that did not happen.
      {"a medium without jobs answers no job list and records nothing", kOperator, unageRequest(2, {}, {31}, -1), 0,
       "", {}, kNoPins, {}, ""},
      {"jobs on copies with no job listed record nothing", kOperator, unageRequest(1, {}, {31}, -1), 0, "", {},
       kNoPins, {}, ""},
      {"an unknown copy drops its name and the request line", kOperator,
       unageRequest(1, {{500, 70}, {501, 99}}, {}, -1), 0, "",
       {"500 70 0 ", "501 99 124 The job has no data on this storage policy copy."}, {"100 -1", "101 0", "102 0"},
       {"5400016c 0/0 550003c1[SP Gold/Primary,500 501 ,Infinite]"}, "Error fetching row for copyId [99]"},
      {"a job no copy holds records nothing", kOperator, unageRequest(1, {{500, 99}}, {}, -1), 0, "",
       {"500 99 124 The job has no data on this storage policy copy."}, kNoPins, {}, ""},
      {"type 3", kOperator, unageRequest(3, {{500, 70}}, {}, -1), 1, "The request could not be carried out: the jobs could not be unaged, or the policy it names could not be read.", {}, kNoPins,
       {}, "Invalid unagetype option passed."},
      {"a retain time already passed", kOperator, unageRequest(1, {{500, 70}}, {}, kNow), 362,
       "The retain until time has already passed: no job was unaged.", {}, kNoPins, {},
       "AuxCopyPruneManager::unageJobsOnCopy failed."},
      // Job ids are 64-bit: 2^32 + 500 is unaged whole, never as job 500.
      {"a job id past 32 bits is unaged whole", kOperator, unageRequest(1, {{4294967796LL, 70}}, {}, -1), 0, "",
       {"4294967796 70 0 "}, {"100 0", "101 0", "102 0", "103 -1"},
       {"5400016c 0/0 550003c1[SP Gold/Primary,4294967796 ,Infinite]"}, "JobList [4294967796 ]",
       [](TestDb& db) {
         // File 103 belongs to the large job id and needs only a valid row on copy 70 to be
         // unaged; no chunk mapping is added for it. File 100 of job 500 keeps pin 0, which shows
         // that the id was not cut.
         db.insert("archFile", {{"id", 103}, {"domionId", 2}, {"jobId", int64_t{4294967796}}});
         db.insert("archFileCopy", {{"archFileId", 103}, {"domionId", 2}, {"archCopyId", 70}, {"isValid", 1}});
       }},
      {"a job id past 32 bits with no archive file is not job 500", kOperator,
       unageRequest(1, {{4294967796LL, 70}}, {}, -1), 0, "", {"4294967796 70 123 The job was not found."}, kNoPins,
       {}, ""},
      {"a copy id that does not fit", kOperator, unageRequest(1, {{500, 4294967366LL}}, {}, -1), 4,
       "The request could not be carried out: the jobs could not be unaged, or the policy it names could not be read.", {}, kNoPins, {}, ""},
      {"a user without the right", kViewer, unageRequest(1, {{500, 70}}, {}, -1), 311,
       "The user does not have the rights to perform this operation. User [3] does not have the right to manage "
       "the storage configuration of the central server.",
       {}, kNoPins, {}, ""},
  };
}

// The clock is global to the test process, so the fixture keeps the function it replaced and puts
// it back after each row. Otherwise later tests in the same run would see the frozen time.
class MediaCopyUnage : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { previous_ = mm::sys::setClockForTest(&fixedNow); }
  void TearDown() override { mm::sys::setClockForTest(previous_); }
  mm::sys::ClockFunction previous_ = nullptr;
};

TEST_P(MediaCopyUnage, AnswersEachJob) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  addJobs(db);
  // Extra rows go in after the fixture and the jobs, since they can refer to them, and before the
  // request that reads them.
  if (c.setUp) c.setUp(db);
  EvMediaMgr mgr;
  // The capture has to exist before the call so that it receives the lines the handler logs.
  mm::log::Capture capture;
  const auto run = callXml(mgr, kUnage, c.user, c.request);
  EXPECT_EQ(run.result, c.result);
  MediaManager::UnageJobsResp answer;
  ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
  EXPECT_EQ(answer.getInt(1), c.result);
  EXPECT_EQ(answer.getText(2), c.text);
  std::vector<std::string> jobs;
  // An answer without field 6 leaves the vector empty, which is what the rows for failed requests
  // and for requests that match no job expect.
  if (const MessageList* list = answer.findList(6))
    for (const VLMessageBase& job : *list)
      jobs.push_back(std::to_string(job.getInt(1)) + " " + std::to_string(job.getInt(3)) + " " +
                     std::to_string(job.getInt(4)) + " " + job.getText(5));
  EXPECT_EQ(jobs, c.jobs);
  EXPECT_EQ(pinsOf(db), c.pins);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  // The expected text may be just part of a logged line, as with "JobList [4294967796 ]". An empty
  // expectation checks nothing; it does not demand a silent log.
  if (!c.logged.empty()) {
    EXPECT_TRUE(capture.contains(c.logged)) << c.logged;
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaCopyUnage, testing::ValuesIn(cases()), mm::test::CaseName());

// A failed request is answered with the unserialize result and writes
// nothing.
TEST(MediaCopyUnaging, ARequestThatDoesNotReadIsAnswered) {
  TestDb db;
  addFixture(db);
  addJobs(db);
  EvMediaMgr mgr;
  const auto run = callXml(mgr, kUnage, kOperator, "<MediaManager_Other/>");
  // The exact failure value is left open. The test requires only that it is not 0 and that field 1
  // of the answer repeats it.
  EXPECT_NE(run.result, 0);
  MediaManager::UnageJobsResp answer;
  ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
  EXPECT_EQ(answer.getInt(1), run.result);
  EXPECT_EQ(answer.getText(2), "The request could not be carried out: the jobs could not be unaged, or the policy it names could not be read.");
  EXPECT_EQ(pinsOf(db), kNoPins);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

// Job 500 is tied to client 11 through application 900, so that client sets the first flag and
// client 12, which has no such job, gets zeros. The archive files of addJobs are not needed for
// this. The viewer may ask without holding any right.
TEST(MediaCopyUnaging, ArchiveJobPresenceFlags) {
  TestDb db;
  addFixture(db);
  db.insert("APP_Application", {{"id", 900}, {"clientId", 11}, {"appTypeId", 52}});
  db.insert("JMJobInfo", {{"jobId", 500}, {"domionId", 2}});
  db.insert("JMAdminJobInfoTable", {{"jobId", 500}, {"domionId", 2}, {"appID", 900}});
  EvMediaMgr mgr;
  for (const auto& [request, result, flags] :
       {std::tuple{std::string("<Check><client clientId=\"11\"/></Check>"), 0LL, std::string("1 0 0")},
        std::tuple{std::string("<Check><client clientId=\"12\"/></Check>"), 0LL, std::string("0 0 0")},
        std::tuple{std::string("not a document"), -1LL, std::string("unset")}}) {
    const auto run = callXml(mgr, kPresence, kViewer, request);
    EXPECT_EQ(run.result, result) << request;
    MediaManager::CheckForArchiveJobResp answer;
    ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
    // An unreadable request still gets an answer that parses, with result -1 and its flags unset.
    // Testing isSet keeps that case apart from a genuine 0.
    const std::string got = answer.isSet(1) ? std::to_string(answer.getInt(1)) + " " + std::to_string(answer.getInt(2)) +
                                                  " " + std::to_string(answer.getInt(3))
                                            : "unset";
    EXPECT_EQ(got, flags) << request;
  }
}

}  // namespace
