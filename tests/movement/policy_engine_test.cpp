// Policies, rules and locations through the media movement engine: the rows
// after each step of a policy's life, the refusals that write nothing, the
// deletion guard against running media movement jobs, and locations reused
// per place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MovementFixture.h"
#include "platform/movement/CTMLocation.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/CTMRule.h"
#include "platform/movement/MovementErrors.h"

namespace {

using mm::db::DbFile;
using mm::test::MovementTest;
namespace errors = mm::movement;

// Builds a rule with two criteria in a fixed order, the library source (type 2) first and the
// media status (type 1, 0x40) second; RulesKeepTheirCriteriaInOrder relies on that order. The name
// is copied unchecked into a 64-byte field, so it may hold at most 63 characters. ruleId stays 0
// until Create sets it.
tRuleInfo rule(const char* name) {
  tRuleInfo info;
  std::strcpy(info.ruleName, name);
  tRuleToSchema source;
  source.schemaType = 2;
  source.param = MovementTest::kLibrary;
  source.flag = 1;
  tRuleToSchema status;
  status.schemaType = 1;
  status.param = 0x40;
  info.schemaList = {source, status};
  return info;
}

// Follows one policy id through Create, Update, GetInfo and Delete. The steps depend on each
// other: the update drops the rule link and one copy, and the counts after the deletion build on
// that.
TEST_F(MovementTest, PolicyRowsAfterCreateUpdateAndDelete) {
  MMDebug debug;
  CTMRule rules(debug);
  tRuleInfo weekly = rule("weekly");
  ASSERT_EQ(rules.Create(weekly, nullptr), 0) << rules.getErrorText();
  ASSERT_GT(weekly.ruleId, 0);

  // The rule has to be created first, because Create refuses a policy whose rule id has no row.
  CTMPolicy policies(debug);
  tPolicyInfo info = policy("Offsite", weekly.ruleId);
  ASSERT_EQ(policies.Create(info, nullptr), 0) << policies.getErrorText();
  ASSERT_GT(info.policyId, 0);
  // The copy list was filled before the policy had an id, so Create has to write the new id into
  // its entries as well as into the record itself.
  for (const tPolicyToCopy& c : info.copyList) EXPECT_EQ(c.policyId, info.policyId);
  // Kept apart from info, which is overwritten by the second policy further down while this id is
  // still needed for the deletion.
  const std::string id = std::to_string(info.policyId);
  // The policy row holds location ids, not places, so the places are read through two joins. Both
  // come back as Type 2, an export location: 11 is the destination and 12 the in-transit place.
  EXPECT_EQ(lines("SELECT p.PolicyName, p.Flag, d.Type, d.Value, t.Type, t.Value, p.Descript, p.ContainerId, "
                  "p.ContainerPattern, p.ContainerCapacity, p.DelayTimeInMinutes, p.QuitTimeInMinutes "
                  "FROM HMPolicy p JOIN HMLocation d ON d.LocationId = p.DestinationId "
                  "JOIN HMLocation t ON t.LocationId = p.InTransitId"),
            std::vector<std::string>{"Offsite|3|2|11|2|12|weekly|31|BOX-%d|20|5|60"});
  EXPECT_EQ(lines("SELECT PolicyId, RuleId FROM HMPolicyToRule"),
            std::vector<std::string>{id + "|" + std::to_string(weekly.ruleId)});
  EXPECT_EQ(lines("SELECT PolicyId, ArchGroupId, CopyId FROM HMPolicyToCopy ORDER BY CopyId"),
            (std::vector<std::string>{id + "|20|21", id + "|20|22"}));

  // The update takes a copy: a library destination wins over the export
  // location given with it, the in-transit location goes, one copy stays.
  tPolicyInfo changed = info;
  std::strcpy(changed.policyName, "Offsite weekly");
  // destExportLocationId is still set from the copied record, so both kinds of destination are
  // given. The row then shows Type 4 with Value 2, the shelf library.
  changed.destLibraryId = kShelfLibrary;
  // -1 stands for no in-transit location and is stored as InTransitId 0, which is why the query
  // below joins only the destination.
  changed.inTransitLocationId = -1;
  changed.copyList = {{info.policyId, kStoragePolicy, kCopyB}};
  // -1 means no rule. Update removes the existing link row instead of leaving the old rule in
  // force.
  changed.ruleId = -1;
  ASSERT_EQ(policies.Update(changed, nullptr), 0) << policies.getErrorText();
  EXPECT_EQ(lines("SELECT p.PolicyName, d.Type, d.Value, p.InTransitId FROM HMPolicy p "
                  "JOIN HMLocation d ON d.LocationId = p.DestinationId"),
            std::vector<std::string>{"Offsite weekly|4|2|0"});
  EXPECT_EQ(db.count("HMPolicyToRule"), 0);
  EXPECT_EQ(lines("SELECT CopyId FROM HMPolicyToCopy"), std::vector<std::string>{"22"});

  HMPolicy_t row;
  ASSERT_EQ(policies.GetInfo(info.policyId, row, nullptr), 0);
  EXPECT_STREQ(row.PolicyName, "Offsite weekly");

  // Delete removes the policy, its links and its task rows; not its rule,
  // nor another entity's task.
  db.insert("Tasks", {{"kind", 14}, {"entityType", 21}, {"entityId", info.policyId}, {"time", 1}});
  db.insert("Schedules", {{"kind", 14}, {"entityType", 21}, {"entityId", info.policyId}, {"time", 1}});
  // Differs from the policy's own task only in entityId, so a deletion that matched on kind or
  // entityType alone would take it too.
  db.insert("Tasks", {{"kind", 14}, {"entityType", 21}, {"entityId", info.policyId + 1}, {"time", 1}});
  // Uses the same rule as the first policy once did. The first policy's link went with the update,
  // so the single HMPolicyToRule row counted below can only belong to this one.
  ASSERT_EQ(policies.Create(info = policy("Second", weekly.ruleId), nullptr), 0);
  ASSERT_EQ(policies.Delete(std::stoi(id), 0, false, nullptr), 0) << policies.getErrorText();
  EXPECT_EQ(db.count("HMPolicy", "PolicyId = ?1", {int64_t{std::stoi(id)}}), 0);
  EXPECT_EQ(db.count("HMPolicyToCopy", "PolicyId = ?1", {int64_t{std::stoi(id)}}), 0);
  EXPECT_EQ(db.count("Tasks"), 1);
  EXPECT_EQ(db.count("Schedules"), 0);
  EXPECT_EQ(db.count("HMRule"), 1);
  EXPECT_EQ(db.count("HMPolicyToRule"), 1);  // the second policy's
  // A second deletion of the same id is an error, not a silent success.
  EXPECT_EQ(policies.Delete(std::stoi(id), 0, false, nullptr), errors::kErrInvalidArgument);
}

// Applies one defect at a time to an otherwise valid policy and expects the same code from Create
// and from Update. The name lengths probe both limits: 513 characters still fit the 1025-byte
// field but are refused, and 1025 leave no NUL, so the length check must stop at the end of the
// field.
TEST_F(MovementTest, RefusedPoliciesWriteNothing) {
  MMDebug debug;
  const struct {
    const char* what;
    void (*change)(tPolicyInfo&);
    int code;
  } cases[] = {
      {"empty name", [](tPolicyInfo& p) { p.policyName[0] = '\0'; }, errors::kErrEmptyName},
      {"513-byte name", [](tPolicyInfo& p) { std::memset(p.policyName, 'n', 513); }, errors::kErrNameTooLong},
      {"name without NUL", [](tPolicyInfo& p) { std::memset(p.policyName, 'n', 1025); }, errors::kErrNameTooLong},
      {"pattern over 1024", [](tPolicyInfo& p) { std::memset(p.containerPattern, 'p', 1025); },
       errors::kErrNameTooLong},
      {"name in use", [](tPolicyInfo& p) { std::strcpy(p.policyName, "TAKEN"); }, errors::kErrPolicyNameInUse},
      {"unknown rule", [](tPolicyInfo& p) { p.ruleId = 999; }, errors::kErrInvalidArgument},
      {"unknown copy", [](tPolicyInfo& p) { p.copyList.push_back({0, kStoragePolicy, 999}); },
       errors::kErrInvalidArgument},
      {"copy of another policy", [](tPolicyInfo& p) { p.copyList.push_back({0, 999, kCopyA}); },
       errors::kErrInvalidArgument},
      {"unknown container", [](tPolicyInfo& p) { p.containerId = 999; }, errors::kErrContainerNotFound},
      {"unknown library", [](tPolicyInfo& p) { p.destLibraryId = 999; }, errors::kErrInvalidArgument},
      {"unknown in-transit", [](tPolicyInfo& p) { p.inTransitLocationId = 999; }, errors::kErrInvalidExportLocation},
  };
  // Stored in lower case while the case above asks for "TAKEN", so the refusal shows that names
  // are compared without regard to case.
  db.insert("HMPolicy", {{"PolicyId", 5}, {"PolicyName", "taken"}});
  // Taken after the seed row is in, so a difference later can only come from a call that should
  // have been refused.
  const auto before = db.committedRows();
  for (const auto& c : cases) {
    // A new engine object per case, so that the error code and text checked below cannot be left
    // over from the case before.
    CTMPolicy policies(debug);
    tPolicyInfo info = policy("Fresh", -1);
    c.change(info);
    EXPECT_EQ(policies.Create(info, nullptr), c.code) << c.what;
    EXPECT_EQ(policies.getErrorCode(), c.code) << c.what;
    EXPECT_NE(std::string(policies.getErrorText()), "") << c.what;
    // The caller's record must not carry an id for a policy that was never stored.
    EXPECT_EQ(info.policyId, 0) << c.what;
    tPolicyInfo update = policy("Fresh", -1);
    c.change(update);
    update.policyId = 5;
    // Left out for the name in use: policy 5 holds that name itself, so the update would succeed
    // and change the rows compared below.
    if (c.code != errors::kErrPolicyNameInUse) {
      EXPECT_EQ(policies.Update(update, nullptr), c.code) << c.what;
    }
    EXPECT_EQ(db.committedRows(), before) << c.what;
  }
  // A policy keeps its own name, whatever its case.
  CTMPolicy policies(debug);
  tPolicyInfo own = policy("TAKEN", -1);
  own.policyId = 5;
  EXPECT_EQ(policies.Update(own, nullptr), 0) << policies.getErrorText();
}

// Jobs are rows of the job service's tables; the engine only asks the job
// manager to kill them, so the job rows never change here.
TEST_F(MovementTest, DeleteGuardsRunningMediaMovementJobs) {
  MMDebug debug;
  CTMPolicy policies(debug);
  tPolicyInfo info = policy("Guarded", -1);
  ASSERT_EQ(policies.Create(info, nullptr), 0);
  // A job is spread over two tables that share jobId and domionId: type and state are in
  // JMJobInfo, and the policy id is in archGrpID of the admin table. Both rows are needed for
  // Delete to tie a job to its policy.
  const auto job = [&](int jobId, int opType, int state, int archGroup) {
    db.insert("JMJobInfo", {{"jobId", jobId}, {"domionId", 2}, {"opType", opType}, {"state", state}});
    db.insert("JMAdminJobInfoTable", {{"jobId", jobId}, {"domionId", 2}, {"archGrpID", archGroup}});
  };
  job(70, 14, 5, info.policyId);                // completed
  job(71, 14, 2, info.policyId);                // killed
  job(72, 3, 1, info.policyId);                 // not a media movement job
  job(73, 14, 1, info.policyId + 1);            // another policy's
  job(74, 14, 1, info.policyId);                // running
  job(75, 14, 0, info.policyId);                // submitted
  const auto before = db.committedRows();

  // Without force, jobs 74 and 75 block the deletion and no request is recorded.
  EXPECT_EQ(policies.Delete(info.policyId, 0, false, nullptr), errors::kErrJobsRunning);
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_TRUE(requests().empty());

  // With force the job manager is asked to kill each running job; while it
  // cannot be reached nothing is removed.
  EXPECT_EQ(policies.Delete(info.policyId, 0, true, nullptr), errors::kErrJobsRunning);
  EXPECT_NE(std::string(policies.getErrorText()).find("not reachable"), std::string::npos);
  EXPECT_EQ(db.committedRows(), before);
  // Only job 74 was asked for: the first failed kill ends the attempt, so job 75 gets no request.
  ASSERT_EQ(requests().size(), 1u);
  // The 22 characters include the space after the job number, so a longer number beginning with 74
  // would not match.
  EXPECT_EQ(requests()[0].substr(0, 22), "RemoteService kill 74 ");

  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "kill", "", 0, ""), 0);
  ASSERT_EQ(policies.Delete(info.policyId, 0, true, nullptr), 0) << policies.getErrorText();
  const auto made = requests();
  // The recorded requests add up over the test: the failed kill of 74 from before, then 74 and 75
  // from this call.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[1].substr(0, 22), "RemoteService kill 74 ");
  EXPECT_EQ(made[2].substr(0, 22), "RemoteService kill 75 ");
  EXPECT_EQ(db.count("HMPolicy"), 0);
  EXPECT_EQ(db.count("HMPolicyToCopy"), 0);
  // Six jobs less the completed 70 and the killed 71 leave 72 to 75. Jobs 74 and 75 still count as
  // active, so Delete goes on once the kill requests are answered, without waiting for the states
  // to change.
  EXPECT_EQ(db.count("JMJobInfo", "state NOT IN (2, 5)"), 4);
}

// Asks for five places with creation allowed, then again without it, and expects the same ids. The
// stored type depends on the place as well as the kind: kind 1 gives Type 1 for one library and
// Type 4 for the shelf library.
TEST_F(MovementTest, LocationsAreReusedPerPlace) {
  MMDebug debug;
  CTMLocation locations(debug);
  const struct {
    int kind;
    int value;
    int type;  // HMLocation.Type expected; 0: id 0 and no row
  } places[] = {{1, kLibrary, 1}, {2, kVault, 2}, {1, kShelfLibrary, 4}, {2, kTransit, 2}, {0, 99, 0}};
  std::vector<int> first;
  for (const auto& p : places) {
    // Starts at -1 so that the 0 expected for kind 0 must have been written by the call.
    int id = -1;
    ASSERT_EQ(locations.GetLocationId(id, p.kind, p.value, nullptr, true), 0) << p.kind << "/" << p.value;
    if (p.type == 0) {
      EXPECT_EQ(id, 0);
    } else {
      EXPECT_EQ(number("SELECT Type FROM HMLocation WHERE LocationId = ?1", {int64_t{id}}), p.type);
      EXPECT_EQ(number("SELECT Value FROM HMLocation WHERE LocationId = ?1", {int64_t{id}}), p.value);
    }
    first.push_back(id);
  }
  for (size_t i = 0; i < std::size(places); ++i) {
    int again = -1;
    // With creation off the call can only find rows, so equal ids mean the first round's rows are
    // reused.
    ASSERT_EQ(locations.GetLocationId(again, places[i].kind, places[i].value, nullptr, false), 0);
    EXPECT_EQ(again, first[i]);
  }
  EXPECT_EQ(db.count("HMLocation"), 4);

  const struct {
    int kind;
    int value;
    bool create;
    int code;
  } refused[] = {{3, kLibrary, true, errors::kErrInvalidArgument},
                 {1, 999, true, errors::kErrInvalidArgument},
                 {2, kLibrary, true, errors::kErrInvalidExportLocation},
                 {1, -1, true, errors::kErrInvalidArgument}};
  for (const auto& r : refused) {
    // An arbitrary value that must survive: a refused call leaves the caller's id alone.
    int id = 123;
    EXPECT_EQ(locations.GetLocationId(id, r.kind, r.value, nullptr, r.create), r.code) << r.kind << "/" << r.value;
    EXPECT_EQ(id, 123);
  }
  db.exec("DELETE FROM HMLocation");
  int id = 0;
  // The library is valid, as the first round showed, but its row is gone and creation is off. The
  // call then fails and adds no row.
  EXPECT_EQ(locations.GetLocationId(id, 1, kLibrary, nullptr, false), errors::kErrInvalidArgument);
  EXPECT_EQ(db.count("HMLocation"), 0);
}

TEST_F(MovementTest, RulesKeepTheirCriteriaInOrder) {
  MMDebug debug;
  CTMRule rules(debug);
  tRuleInfo weekly = rule("weekly");
  ASSERT_EQ(rules.Create(weekly, nullptr), 0);
  tRuleInfo read;
  ASSERT_EQ(rules.GetInfoById(weekly.ruleId, read, nullptr), 0);
  EXPECT_STREQ(read.ruleName, "weekly");
  ASSERT_EQ(read.schemaList.size(), 2u);
  EXPECT_EQ(read.schemaList.front().schemaType, 2);
  EXPECT_EQ(read.schemaList.back().param, 0x40);

  tRuleInfo changed = read;
  std::strcpy(changed.ruleName, "daily");
  // Drops the library source and keeps the status criterion, which therefore moves to the front.
  // The new one follows it with type 32 and parameter -1.
  changed.schemaList.pop_front();
  changed.schemaList.push_back({7, 32, -1, 0, {}});
  ASSERT_EQ(rules.Update(changed, nullptr), 0);
  // Exactly two rows, with 0x40 shown as 64, prove that Update replaces the stored criteria; had
  // it added to them, the old ones would be listed as well.
  EXPECT_EQ(lines("SELECT r.RuleName, s.SchemaId, s.SchemaType, s.Param FROM HMRule r "
                  "JOIN HMRuleToSchema s ON s.RuleId = r.RuleId ORDER BY s.EntryId"),
            (std::vector<std::string>{"daily|0|1|64", "daily|7|32|-1"}));

  tRuleInfo tooLong = rule("x");
  // Fills all 64 bytes and leaves no NUL, so the name has to be refused without reading past the
  // field.
  std::memset(tooLong.ruleName, 'r', sizeof tooLong.ruleName);
  EXPECT_EQ(rules.Create(tooLong, nullptr), errors::kErrNameTooLong);
  EXPECT_EQ(rules.Update(tRuleInfo{}, nullptr), errors::kErrInvalidArgument);

  // A rule a policy uses stays; once free it goes with its criteria.
  CTMPolicy policies(debug);
  tPolicyInfo info = policy("Uses rule", weekly.ruleId);
  ASSERT_EQ(policies.Create(info, nullptr), 0);
  // The refusal comes before anything is removed: both criteria are still there. Deleting the
  // policy takes its link away, and the same call then succeeds.
  EXPECT_EQ(rules.Delete(weekly.ruleId, nullptr), errors::kErrRuleReferenced);
  EXPECT_EQ(db.count("HMRuleToSchema"), 2);
  ASSERT_EQ(policies.Delete(info.policyId, 0, false, nullptr), 0);
  ASSERT_EQ(rules.Delete(weekly.ruleId, nullptr), 0);
  EXPECT_EQ(db.count("HMRule"), 0);
  EXPECT_EQ(db.count("HMRuleToSchema"), 0);
}

TEST_F(MovementTest, OfflineReasonIsTheCatalogueText) {
  MMDebug debug;
  CTMPolicy policies(debug);
  // Starts with old text to show that the call clears it, both for reason 0, which succeeds, and
  // for an unknown reason, which fails.
  std::string text = "stale";
  EXPECT_EQ(policies.GetOfflineReason(0, text, 0), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(policies.GetOfflineReason(13, text, 0), 0);
  EXPECT_EQ(text, "Invalid export location.");
  EXPECT_NE(policies.GetOfflineReason(0x7fffff, text, 0), 0);
  EXPECT_EQ(text, "");
}

}  // namespace
