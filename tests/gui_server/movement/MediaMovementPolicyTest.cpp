// The policy control request through the host's entry, on the media
// movement fixture: creation, deletion, run now, clone and the walk's
// failures in one table; the change of a policy (operation 3) with its audit
// record; the rules of both builders; the rights and ids of the five
// control requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MediaMovementControlFixture.h"
#include "platform/db/DBtran.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

const std::string kMissing = "An element that the operation needs is missing from the request.";

// Policies with their destination and in-transit places (HMLocation type
// and value) and their rule.
const char kPolicies[] =
    "SELECT p.PolicyId || '|' || p.PolicyName || '|' || p.Flag || '|' || COALESCE(d.Type || ':' || d.Value, '-') "
    "|| '|' || COALESCE(t.Type || ':' || t.Value, '-') || '|' || COALESCE(r.RuleId, '-') FROM HMPolicy p "
    "LEFT JOIN HMLocation d ON d.LocationId = p.DestinationId LEFT JOIN HMLocation t ON t.LocationId = p.InTransitId "
    "LEFT JOIN HMPolicyToRule r ON r.PolicyId = p.PolicyId ORDER BY p.PolicyId";

class PolicyControl : public MovementControlTest {
 protected:
  Lines policies() { return lines(kPolicies); }
  Lines tasks() { return lines("SELECT entityType || '/' || entityId || ' kind ' || kind FROM Tasks ORDER BY id"); }
  Lines calls() { return mm::test::callTexts(db); }
};

TEST_F(PolicyControl, CreateWithANewDestination) {
  // The mover sees storage policy 20: the default links its copies.
  grant(db, kMover, mm::security::kRightManage, mm::security::kEntityStoragePolicy, 20);
  const HostCallRun run =
      call(kPolicyControl, {idText(8462, 0, "Nightly"), location(8464, 0, 0x2, "Depot"), plainRule(-1, "nightly rule"),
                            i32(8466, 0x1), op(1)});
  EXPECT_EQ(repliesOf(run), Lines{"1 1"});
  EXPECT_EQ(mm::db::openTranCount(), 0u);  // the handler leaves no transaction open
  ASSERT_EQ(run.replies.size(), 1u);
  const auto* named = run.replies[0].find(8462);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->i32(), 3);
  EXPECT_EQ(named->bytes.substr(4), "Nightly");
  EXPECT_EQ(lines("SELECT ExportLocationId, ExportLocation, Type FROM MMExportLocation WHERE ExportLocationId = 13"),
            Lines{"13|Depot|1"});
  EXPECT_EQ(policies().back(), "3|Nightly|1|2:13|-|3");
  // The location first, then the policy; both copies of the storage policy.
  EXPECT_EQ(audits(), (Lines{"54000099 53/13 55000122[Depot] 55000123[]", "54000186 21/3 55000125[Nightly]"}));
  EXPECT_EQ(lines("SELECT ArchGroupId || ':' || CopyId FROM HMPolicyToCopy WHERE PolicyId = 3 ORDER BY CopyId"),
            (Lines{"20:21", "20:22"}));
}

// The destination element names the location it made: a second operation
// of the request uses it and makes no other.
TEST_F(PolicyControl, ANewLocationIsMadeOnce) {
  EXPECT_EQ(send(kPolicyControl, {idText(8462, 0, "A"), location(8464, 0, 0x2, "Depot"), plainRule(-1, "rule a"),
                                  op(1), idText(8462, 0, "B"), plainRule(-1, "rule b"), op(1)}),
            Lines{"1 1"});
  EXPECT_EQ(lines("SELECT ExportLocationId FROM MMExportLocation WHERE ExportLocation = 'Depot'"), Lines{"13"});
  const Lines all = policies();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], "3|A|0|2:13|-|3");
  EXPECT_EQ(all[3], "4|B|0|2:13|-|4");
}

// A failed creation leaves nothing of its own: the export location made for
// it is undone with it, and no record tells of it.
TEST_F(PolicyControl, FailedCreateLeavesNoNewLocation) {
  EXPECT_EQ(send(kPolicyControl, {idText(8462, 0, "Weekly"), location(8464, 0, 0x2, "Depot"),
                                  plainRule(-1, "dup rule"), op(1)}),
            Lines{"1 0 " + errorText(435)});
  EXPECT_TRUE(lines("SELECT ExportLocation FROM MMExportLocation WHERE ExportLocation = 'Depot'").empty());
  EXPECT_EQ(policies().size(), 2u);
  EXPECT_TRUE(audits().empty());
}

// An operation that succeeded keeps its effects when a later one of the
// same request fails; the failing one leaves nothing of its own.
TEST_F(PolicyControl, AnOperationThatSucceededStaysWhenALaterOneFails) {
  EXPECT_EQ(send(kPolicyControl, {idText(8462, kMonthly, "Monthly"), op(2), idText(8462, 0, "Weekly"),
                                  location(8464, 0, 0x2, "Depot"), plainRule(-1, "dup rule"), op(1)}),
            Lines{"1 0 " + errorText(435)});
  EXPECT_EQ(policies(), Lines{"1|Weekly|1|2:11|-|1"});
  EXPECT_TRUE(lines("SELECT ExportLocation FROM MMExportLocation WHERE ExportLocation = 'Depot'").empty());
  EXPECT_EQ(audits(), Lines{"54000097 21/2 55000125[Monthly]"});
}

struct Case {
  const char* name;
  std::vector<Element> elements;
  int user;
  Lines replies;
  Lines policies;  // the policies afterwards
  Lines tasks;
  Lines records;
};

TEST_F(PolicyControl, Operations) {
  const Lines fixture = {"1|Weekly|1|2:11|-|1", "2|Monthly|0|1:1|-|2"};
  const auto runningJob = [&] {
    db.insert("JMJobInfo", {{"jobId", 74}, {"domionId", 2}, {"opType", 14}, {"state", 1}});
    db.insert("JMAdminJobInfoTable", {{"jobId", 74}, {"domionId", 2}, {"archGrpID", kWeekly}});
  };
  struct Run : Case {
    std::function<void()> before;
  };
  const std::vector<Run> cases = {
      {{"delete refused while movement jobs run: 14, no text",
        {idText(8462, kWeekly, "Weekly"), op(2)}, kMover, {"2 14"}, fixture, {}, {}},
       runningJob},
      {{"44 kills the jobs, then deletes with force",
        {idText(8462, kWeekly, "Weekly"), op(44)}, kMover, {"44 1"}, {"2|Monthly|0|1:1|-|2"}, {},
        {"54000097 21/1 55000125[Weekly]"}},
       [&] {
         runningJob();
         mm::test::answer(mm::effects::Family::RemoteService, "kill", "", 0);
       }},
      {{"a delete without running jobs", {idText(8462, kMonthly, "Monthly"), op(2)}, kMover, {"2 1"},
        {"1|Weekly|1|2:11|-|1"}, {}, {"54000097 21/2 55000125[Monthly]"}},
       nullptr},
      {{"run now: the first task stays when the second policy is disabled",
        {idText(8462, kWeekly, "Weekly"), idText(8462, kMonthly, "Monthly"), op(98)}, kMover,
        {"98 0 Media movement policy [Monthly] is disabled."}, fixture, {"21/1 kind 14"}, {}},
       nullptr},
      {{"run now checks every listed policy before any runs",
        {idText(8462, kWeekly, "Weekly"), idText(8462, kMonthly, "Monthly"), op(98)}, kWeeklyOnly,
        {"98 0 User [3] does not have the required right on entity [2]."}, fixture, {}, {}},
       nullptr},
      {{"run now over several policies where an earlier one is refused",
        {idText(8462, kMonthly, "Monthly"), idText(8462, kWeekly, "Weekly"), op(98)}, kWeeklyOnly,
        {"98 0 User [3] does not have the required right on entity [2]."}, fixture, {}, {}},
       nullptr},
      {{"a domain id past 32 bits runs nothing: never cut to domain 2",
        {mm::test::i64(4106, (int64_t{2} << 32) + 2), idText(8462, kWeekly, "Weekly"), op(98)}, kMover,
        {"0 0 The request names id [8589934594], which does not fit an id."}, fixture, {}, {}},
       nullptr},
      {{"a copy association before any policy element",
        {i32(8468, 20), idText(8462, kWeekly, "Weekly"), op(2)}, kMover, {"0 0 " + kMissing}, fixture, {}, {}},
       nullptr},
      {{"a destination naming neither a library nor an export location",
        {idText(8462, 0, "New"), location(8464, 11, 0x4, "x"), op(1)}, kMover,
        {"0 0 The destination location of the export is not valid."}, fixture, {}, {}},
       nullptr},
      {{"an operation without a policy element", {op(2)}, kMover, {"2 0 " + kMissing}, fixture, {}, {}}, nullptr},
      {{"a creation without its rule element", {idText(8462, 0, "New"), location(8464, kVault, 0x2, "Vault"), op(1)},
        kMover, {"1 0 " + kMissing}, fixture, {}, {}},
       nullptr},
      {{"an unknown operation", {idText(8462, kWeekly, "Weekly"), op(77)}, kMover,
        {"77 0 Unknown library operation [77]."}, fixture, {}, {}},
       nullptr},
      {{"a policy element with id 0 names the policy of that name; the record its stored name",
        {idText(8462, 0, "monthly"), op(2)}, kMover, {"2 1"}, {"1|Weekly|1|2:11|-|1"}, {},
        {"54000097 21/2 55000125[Monthly]"}},
       nullptr},
      {{"a delete records the stored name, never the name the element carried",
        {idText(8462, kMonthly, "Quarterly archive"), op(2)}, kMover, {"2 1"}, {"1|Weekly|1|2:11|-|1"}, {},
        {"54000097 21/2 55000125[Monthly]"}},
       nullptr},
      {{"a delete of a policy with no row, for a user of every policy: said so, nothing recorded",
        {idText(8462, 9, "Ghost"), op(2)}, kMover, {"2 0 Media movement policy [9] does not exist."}, fixture, {},
        {}},
       nullptr},
      {{"an unknown element, then success", {i32(7777, 1), idText(8462, kMonthly, "Monthly"), op(2)}, kMover,
        {"2 1"}, {"1|Weekly|1|2:11|-|1"}, {}, {"54000097 21/2 55000125[Monthly]"}},
       nullptr},
      {{"the pending text of an unknown element answers a later textless failure",
        {i32(7777, 1), idText(8462, kWeekly, "Weekly"), op(2)}, kMover, {"2 14"}, fixture, {}, {}},
       runningJob},
      {{"a policy name with a quote is bound, not spliced", {idText(8462, 0, "x' OR '1'='1"), op(2)}, kMover,
        {"2 0 " + std::string("@4")}, fixture, {}, {}},
       nullptr},
      {{"a name longer than the policy name field is refused",
        {idText(8462, 0, std::string(1025, 'p')), op(1)}, kMover,
        {"0 0 A text of the request is longer than the 1024 characters its field holds."}, fixture, {}, {}},
       nullptr},
      {{"an empty policy element names no policy", {{8462, ""}, {0, ""}, op(2)}, kMover, {"2 0 @4"}, fixture, {}, {}},
       nullptr},
  };
  for (const Run& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM JMJobInfo");
    db.exec("DELETE FROM JMAdminJobInfoTable");
    db.exec("DELETE FROM Tasks");
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    clearAudits();
    if (c.before) c.before();
    const HostCallRun run = call(kPolicyControl, c.elements, c.user);
    const Lines replies = repliesOf(run);
    // Only the reply of success (result 1 shown) exits 0: status 14, the
    // refusal while the policy's jobs run, fails the request as status 0 does.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(run.exitsFailed(), replies[0].substr(replies[0].find(' ') + 1, 2) != "1") << "exit status";
    if (c.replies[0] == "2 0 @4")
      EXPECT_EQ(replies, Lines{"2 0 " + errorText(4)});
    else
      EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(policies(), c.policies);
    EXPECT_EQ(tasks(), c.tasks);
    EXPECT_EQ(audits(), c.records);
    // Put back what a case removed.
    if (policies() != fixture) {
      db.exec("DELETE FROM HMPolicyToRule");
      db.exec("DELETE FROM HMPolicyToCopy");
      db.exec("DELETE FROM HMPolicy");
      db.exec("DELETE FROM HMRuleToSchema");
      db.exec("DELETE FROM HMRule");
      db.exec("DELETE FROM sqlite_sequence WHERE name IN ('HMPolicy', 'HMRule')");
      makePolicy("Weekly", "weekly rule", 0x1, kVault, -1);
      makePolicy("Monthly", "monthly rule", 0, -1, kTape);
    }
  }
}

// The kill of 44 names the job manager's session settings; the 2 of a
// running policy asks nothing.
TEST_F(PolicyControl, KillAsksTheJobManager) {
  db.insert("JMJobInfo", {{"jobId", 74}, {"domionId", 2}, {"opType", 14}, {"state", 1}});
  db.insert("JMAdminJobInfoTable", {{"jobId", 74}, {"domionId", 2}, {"archGrpID", kWeekly}});
  EXPECT_EQ(send(kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(2)}), Lines{"2 14"});
  EXPECT_TRUE(calls().empty());
  // The job manager not reachable: the kill fails, nothing is deleted.
  EXPECT_EQ(send(kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(44)}),
            Lines{"44 0 Media movement jobs of the policy are running, or could not be killed."});
  EXPECT_EQ(calls(), Lines{"RemoteService kill 74"});
  EXPECT_EQ(policies().size(), 2u);
}

// The jobs to kill are read once; each kill lets other writers in, so a
// job that ended since is not killed, and the delete goes through.
TEST_F(PolicyControl, KillsOnlyTheJobsStillRunningWhenTheirTurnComes) {
  for (int job : {74, 75}) {
    db.insert("JMJobInfo", {{"jobId", job}, {"domionId", 2}, {"opType", 14}, {"state", 1}});
    db.insert("JMAdminJobInfoTable", {{"jobId", job}, {"domionId", 2}, {"archGrpID", kWeekly}});
  }
  mm::test::answer(mm::effects::Family::RemoteService, "kill", "", 0);
  {
    mm::test::WriterAtCall ended(1, {"UPDATE JMJobInfo SET state = 2 WHERE jobId = 75"});
    EXPECT_EQ(send(kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(44)}), Lines{"44 1"});
    EXPECT_TRUE(ended.committed());
  }
  // The policy's delete with force kills what still runs once more.
  EXPECT_EQ(calls(), (Lines{"RemoteService kill 74", "RemoteService kill 74"}));
  EXPECT_EQ(policies().size(), 1u);
}

TEST_F(PolicyControl, RunNowAndClone) {
  EXPECT_EQ(send(kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(98)}), Lines{"98 1"});
  EXPECT_EQ(tasks(), Lines{"21/1 kind 14"});
  EXPECT_EQ(calls(), Lines{"RemoteService convertToTask JobManager"});

  const HostCallRun cloned = call(kPolicyControl, {idText(8462, kWeekly, "Weekly copy"), op(115)});
  EXPECT_EQ(repliesOf(cloned), Lines{"115 1"});
  ASSERT_EQ(cloned.replies.size(), 1u);
  const auto* named = cloned.replies[0].find(8462);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->i32(), 3);
  EXPECT_EQ(named->bytes.substr(4), "Weekly copy");
  EXPECT_EQ(policies().back().substr(0, 14), "3|Weekly copy|");
  // The record's entity is the source policy; the new policy is named by
  // its name.
  EXPECT_EQ(audits(), Lines{"54000187 21/1 55000125[Weekly] 55000011[Weekly copy]"});
  // A clone under a name in use fails with the procedure's text.
  const Lines again = send(kPolicyControl, {idText(8462, kWeekly, "weekly COPY"), op(115)});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].rfind("115 0 The media movement change could not be made: ", 0), 0u) << again[0];
}

// A create with a schedule attaches it: the task is added and the request's
// transaction, never started, is committed without failing.
TEST_F(PolicyControl, CreateWithASchedule) {
  std::string schedule(84, '\0');
  schedule[4] = 1;
  EXPECT_EQ(send(kPolicyControl, {idText(8462, 0, "Timed"), location(8464, kTape, 0x11, "Tape one"),
                                  plainRule(-1, "timed rule"), text(2333, "every night"), {4060, schedule},
                                  i32(4106, 2), op(1)}),
            Lines{"1 1"});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
  EXPECT_EQ(tasks(), Lines{"21/3 kind 14"});
  EXPECT_EQ(lines("SELECT entityType || '/' || entityId || ' ' || description FROM Schedules"),
            Lines{"21/3 every night"});
  EXPECT_EQ(calls(), Lines{"RemoteService convertAllTask JobManager"});
}

}  // namespace
