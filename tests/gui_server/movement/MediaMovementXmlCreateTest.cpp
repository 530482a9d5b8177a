// The creation of a media movement policy in XML: one table over what the
// request asks for (destination and in-transit by id or by name, value
// criteria, media states, schedule tasks, refusals before anything is made),
// each case read back from the policy, its places, its rule's criteria, the
// new export locations, the tasks and the audit records.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MediaMovementXmlFixture.h"
#include "gui_server/frame/RequestRefusal.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "support/WriteLockHolder.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

// The new policies: name, flag, destination and in-transit (HMLocation type
// and value), and their rule's criteria (type=param; those of value 0 left
// out but criterion 32).
const char kNewPolicies[] =
    "SELECT p.PolicyName || '|' || p.Flag || '|' || COALESCE(d.Type || ':' || d.Value, '-') || '|' || "
    "COALESCE(t.Type || ':' || t.Value, '-') || '|' || COALESCE((SELECT group_concat(SchemaType || '=' || Param, ' ') "
    "FROM (SELECT SchemaType, Param FROM HMRuleToSchema s WHERE s.RuleId = r.RuleId AND (Param <> 0 OR "
    "SchemaType = 32) ORDER BY SchemaType, Param)), '') "
    "FROM HMPolicy p LEFT JOIN HMLocation d ON d.LocationId = p.DestinationId "
    "LEFT JOIN HMLocation t ON t.LocationId = p.InTransitId LEFT JOIN HMPolicyToRule r ON r.PolicyId = p.PolicyId "
    "WHERE p.PolicyId > 2 ORDER BY p.PolicyId";

// The policy every case starts from: "Nightly", enabled, to a new export
// location "Depot", from library 1, value criterion kind 1 = 7, media state
// field 6, criteria field 2 = 1, policy field 2 = 1 (criterion 32 unset, so
// that the rule takes every criterion of the item).
Api::CreateHaulMarkPolicyReq baseRequest() {
  Api::CreateHaulMarkPolicyReq request;
  VLMessageBase* policy = request.object(1);
  entity(policy, 1, 0, "Nightly");
  policy->setInt(2, 1);
  policy->setInt(6, 1);
  VLMessageBase* destination = policy->object(5);
  destination->setInt(1, 2);
  entity(destination, 3, 0, "Depot");
  VLMessageBase* rule = policy->object(3);
  KvEntities::LibraryEntity library;
  library.setInt(0, kTape);
  rule->list(1)->append(library);
  VLMessageBase* criteria = rule->object(4);
  criteria->setInt(2, 1);
  criteria->object(1)->setInt(6, 1);
  VLMessageBase* value = criteria->object(4);
  value->setInt(1, 1);
  value->setInt(2, 7);
  return request;
}

VLMessageBase* policyOf(Api::CreateHaulMarkPolicyReq& r) { return r.object(1); }
VLMessageBase* criteriaOf(Api::CreateHaulMarkPolicyReq& r) { return r.object(1)->object(3)->object(4); }

class CreatePolicyXml : public MovementXmlTest {};

TEST(CreatePolicyXmlTable, Cases) {
  const std::string locationAudit = "54000099 53/13 55000122[Depot] 55000123[]";
  const std::string policyAudit = "54000186 21/3 55000125[Nightly]";
  const struct {
    const char* name;
    std::function<void(Api::CreateHaulMarkPolicyReq&)> edit;
    long long code;
    Lines policies;
    Lines locations;
    Lines audits;
  } cases[] = {
      {"destination by name", [](auto&) {}, 0, {"Nightly|1|2:13|-|1=17 2=1 16=7 32=-1"}, {"13|Depot|1"},
       {locationAudit, policyAudit}},
      {"destination by id", [](auto& r) { entity(policyOf(r)->object(5), 3, kVault, "Vault"); }, 0,
       {"Nightly|1|2:11|-|1=17 2=1 16=7 32=-1"}, {}, {"54000186 21/3 55000125[Nightly]"}},
      {"destination kind 0", [](auto& r) { policyOf(r)->object(5)->setInt(1, 0); }, 0, {"Nightly|1|-|-|1=17 2=1 16=7 32=-1"},
       {}, {policyAudit}},
      {"destination library", [](auto& r) {
         policyOf(r)->object(5)->setInt(1, 1);
         entity(policyOf(r)->object(5), 2, kTape);
       }, 0, {"Nightly|1|1:1|-|1=17 2=1 16=7 32=-1"}, {}, {policyAudit}},
      {"in-transit with id 0 and no name", [](auto& r) { entity(policyOf(r), 4, 0); }, 0,
       {"Nightly|1|2:13|-|1=17 2=1 16=7 32=-1"}, {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"in-transit by id", [](auto& r) { entity(policyOf(r), 4, kTruck, "Truck"); }, 0,
       {"Nightly|3|2:13|2:12|1=17 2=1 16=7 32=-1"}, {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"in-transit by name", [](auto& r) { entity(policyOf(r), 4, 0, "Road"); }, 0,
       {"Nightly|3|2:13|2:14|1=17 2=1 16=7 32=-1"}, {"13|Depot|1", "14|Road|2"},
       {locationAudit, "54000099 53/14 55000122[Road] 55000124[]", "54000186 21/3 55000125[Nightly]"}},
      {"value kind 2", [](auto& r) { criteriaOf(r)->object(4)->setInt(1, 2); }, 0,
       {"Nightly|1|2:13|-|1=17 2=1 16=7 32=-1 1024=7"}, {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"value kind 3", [](auto& r) { criteriaOf(r)->object(4)->setInt(1, 3); }, 0,
       {"Nightly|1|2:13|-|1=17 2=1 16=7 32=-1 512=7"}, {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"criteria field 2 absent", [](auto& r) { criteriaOf(r)->clearField(2); }, 0, {"Nightly|1|2:13|-|1=1 2=1 16=7 32=-1"},
       {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"criteria field 2 = 4", [](auto& r) { criteriaOf(r)->setInt(2, 4); }, 0, {"Nightly|1|2:13|-|1=1 2=1 16=7 32=-1"},
       {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"criteria fields 6 and 7, media states 4 and 5", [](auto& r) {
         criteriaOf(r)->setInt(6, 1);
         criteriaOf(r)->setInt(7, 30);
         criteriaOf(r)->setInt(2, 3);
         criteriaOf(r)->object(1)->setInt(4, 1);
         criteriaOf(r)->object(1)->setInt(5, 1);
       }, 0, {"Nightly|1|2:13|-|1=524295 2=1 4=30 16=7 32=-1 256=1"}, {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"policy field 2 = 0: criterion 32 is 0 and the rule takes no unset-only criterion",
       [](auto& r) { policyOf(r)->setInt(2, 0); }, 0, {"Nightly|1|2:13|-|2=1 16=7 32=0"}, {"13|Depot|1"},
       {locationAudit, policyAudit}},
      {"policy field 2 = 2", [](auto& r) { policyOf(r)->setInt(2, 2); }, 0, {"Nightly|1|2:13|-|2=1 16=7 32=0"},
       {"13|Depot|1"}, {locationAudit, policyAudit}},
      {"disabled, field 7", [](auto& r) {
         policyOf(r)->setInt(6, 0);
         policyOf(r)->setInt(7, 1);
       }, 0, {"Nightly|16|2:13|-|1=17 2=1 16=7 32=-1"}, {"13|Depot|1"}, {locationAudit, policyAudit}},
      // Refused before anything is made.
      {"value kind 0", [](auto& r) { criteriaOf(r)->object(4)->setInt(1, 0); }, 0x23000452, {}, {}, {}},
      {"destination kind 2 without id and name", [](auto& r) { policyOf(r)->object(5)->object(3)->clearField(1); }, 0x23000327,
       {}, {}, {}},
      {"destination kind 1 without library", [](auto& r) { policyOf(r)->object(5)->setInt(1, 1); }, 0x23000327, {},
       {}, {}},
      {"destination kind 3", [](auto& r) { policyOf(r)->object(5)->setInt(1, 3); }, 0x23000327, {}, {}, {}},
      {"a policy name of 1,025 characters", [](auto& r) { entity(policyOf(r), 1, 0, std::string(1025, 'n')); },
       0x23000737, {}, {}, {}},
      {"a library id beyond 32 bits", [](auto& r) {
         KvEntities::LibraryEntity library;
         library.setInt(0, (1LL << 32) + kTape);
         policyOf(r)->object(3)->list(1)->append(library);
       }, 0x23000730, {}, {}, {}},
      // Failures after the destination was made: it stays, with its
      // record; nothing of the failed step does.
      {"in-transit name taken", [](auto& r) { entity(policyOf(r), 4, 0, "vault"); }, 14, {}, {"13|Depot|1"},
       {locationAudit}},
      {"policy name taken", [](auto& r) { entity(policyOf(r), 1, 0, "weekly"); }, 435, {}, {"13|Depot|1"},
       {locationAudit}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb fresh;
    addXmlWorld(fresh);
    Api::CreateHaulMarkPolicyReq request = baseRequest();
    c.edit(request);
    const auto [code, text] = outcome(ask(kCreatePolicy, request));
    EXPECT_EQ(code, c.code) << text;
    EXPECT_EQ(code == 0, text.empty()) << text;
    EXPECT_EQ(linesOf(fresh, kNewPolicies), c.policies);
    EXPECT_EQ(newLocations(fresh), c.locations);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audits);
    EXPECT_EQ(mm::db::openTranCount(), 0u);
  }
}

// A schedule task becomes a task of the task manager associated with the
// new policy, whose first sub-task's job options name the policy; a task
// that cannot be submitted leaves the policy created and audited, answered
// with code 0.
TEST_F(CreatePolicyXml, ScheduleTask) {
  Api::CreateHaulMarkPolicyReq request = baseRequest();
  policyOf(request)->object(8)->list(5)->append(TMMsg::SubTaskInfo());
  EXPECT_EQ(outcome(ask(kCreatePolicy, request)), std::make_pair(0LL, std::string()));
  const Lines tasks = lines("SELECT arguments FROM Tasks");
  ASSERT_EQ(tasks.size(), 1u);
  TMMsg::CreateTaskReq submitted;
  ASSERT_EQ(submitted.unserialize(tasks[0]), 0) << tasks[0];
  const VLMessageBase* info = submitted.findObject(2);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->findList(3), nullptr);
  ASSERT_EQ(info->findList(3)->size(), 1u);
  EXPECT_EQ(info->findList(3)->at(0).getInt(0), 21);
  EXPECT_EQ(info->findList(3)->at(0).getInt(34), 3);
  const VLMessageBase* option = info->findList(5)->at(0).findObject(4)->findObject(3)->findObject(8)->findObject(1);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->getInt(0), 3);
  EXPECT_EQ(option->getText(1), "Nightly");
  EXPECT_EQ(option->getInt(2), 21);

  // The next policy's task is refused by the task manager: the request is
  // served all the same, the policy and its new destination stay with their
  // records, and the refused task leaves nothing.
  db.exec("CREATE TRIGGER NoTasks BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'no tasks'); END");
  entity(policyOf(request), 1, 0, "Second");
  entity(policyOf(request)->object(5), 3, 0, "Annex");
  EXPECT_EQ(outcome(ask(kCreatePolicy, request)), std::make_pair(0LL, std::string()));
  EXPECT_EQ(lines("SELECT PolicyName FROM HMPolicy WHERE PolicyId > 2 ORDER BY PolicyId"),
            (Lines{"Nightly", "Second"}));
  EXPECT_EQ(lines("SELECT count(*) FROM Tasks"), Lines{"1"});
  const Lines records = audits();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(Lines(records.end() - 2, records.end()),
            (Lines{"54000099 53/14 55000122[Annex] 55000123[]", "54000186 21/4 55000125[Second]"}));
}

// A user whose right is the media movement on the source library alone may
// not make export locations: a creation that names one by name only is
// refused before anything is made, whichever location it names so.  A user
// who may makes it, and it stays with its record when a later step fails.
TEST_F(CreatePolicyXml, ALocationIsMadeOnlyByAUserWhoMayAddIt) {
  const std::string noAddRight = "User [3] does not have the required right on entity [0]. "
                                 "User [3] does not have the right to administer library [0].";
  grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
  for (const bool inTransit : {false, true}) {
    SCOPED_TRACE(inTransit ? "in transit" : "destination");
    Api::CreateHaulMarkPolicyReq request = baseRequest();
    header(request, kWeeklyOnly);
    if (inTransit) {
      entity(policyOf(request)->object(5), 3, kVault, "Vault");
      grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityExportLocation, kVault);
      entity(policyOf(request), 4, 0, "NewTransit");
    }
    const auto before = db.committedRows();
    EXPECT_EQ(outcome(ask(kCreatePolicy, request, kWeeklyOnly)), std::make_pair(1LL, noAddRight));
    EXPECT_EQ(newLocations(db), Lines{});
    EXPECT_EQ(db.committedRows().at("HMPolicy"), before.at("HMPolicy"));
    EXPECT_TRUE(audits().empty());
  }
  Api::CreateHaulMarkPolicyReq request = baseRequest();
  entity(policyOf(request), 4, 0, "vault");  // the in-transit name is taken: its step fails
  const auto [code, text] = outcome(ask(kCreatePolicy, request));
  EXPECT_EQ(code, 14) << text;
  EXPECT_EQ(newLocations(db), Lines{"13|Depot|1"});
  EXPECT_EQ(audits(), Lines{"54000099 53/13 55000122[Depot] 55000123[]"});
}

// The rights user is the user under way: a header naming another user is
// refused; a user who may move the media of the source library but holds no
// right on media movement policies in general makes no policy, as the
// binary create refuses him; and a user without the right on the second
// source library is refused before anything is made.
TEST_F(CreatePolicyXml, Refusals) {
  Api::CreateHaulMarkPolicyReq request = baseRequest();
  header(request, kViewer);
  EXPECT_EQ(outcome(ask(kCreatePolicy, request)),
            std::make_pair(1LL, std::string("The request names user [2], not the user [1] it runs for.")));
  header(request, kWeeklyOnly);
  entity(policyOf(request)->object(5), 3, kVault, "Vault");
  grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityExportLocation, kVault);
  const auto untouched = db.committedRows();
  EXPECT_EQ(outcome(ask(kCreatePolicy, request, kWeeklyOnly)),
            std::make_pair(1LL, std::string("User [3] does not have the required right on entity [0].")));
  EXPECT_EQ(db.committedRows(), untouched);
  EXPECT_TRUE(audits().empty());
  // With that right the same policy is made.
  grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
  EXPECT_EQ(outcome(ask(kCreatePolicy, request, kWeeklyOnly)), std::make_pair(0LL, std::string()));
  EXPECT_EQ(lines("SELECT PolicyName FROM HMPolicy WHERE PolicyId > 2"), Lines{"Nightly"});
  EXPECT_EQ(audits(), Lines{"54000186 21/3 55000125[Nightly]"});
  entity(policyOf(request), 1, 0, "Second");
  KvEntities::LibraryEntity second;
  second.setInt(0, kShelf);
  policyOf(request)->object(3)->list(1)->append(second);
  const auto before = db.committedRows();
  EXPECT_EQ(outcome(ask(kCreatePolicy, request, kWeeklyOnly)),
            std::make_pair(1LL, std::string("User [3] does not have the right to move the media of library [2].")));
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(audits().size(), 1u);
}

// A failure after an export location was kept names it as staying, after
// the failure's own text: a later step that fails, or a stop (another
// process holds the database past the busy time-out from the first
// location's commit point on, so the request cannot take its turn back to
// make the second).
const char kDepotStays[] = "The export locations [Depot] made before this failure stay, each with its record.";
const char kDepotRecord[] = "54000099 53/13 55000122[Depot] 55000123[]";

TEST_F(CreatePolicyXml, AFailureAfterALocationWasKeptNamesItAsStaying) {
  Api::CreateHaulMarkPolicyReq request = baseRequest();
  entity(policyOf(request), 1, 0, "weekly");  // the policy name is taken: its step fails
  const auto [code, text] = outcome(ask(kCreatePolicy, request));
  EXPECT_EQ(code, 435) << text;
  EXPECT_NE(text.find(std::string(" ") + kDepotStays), std::string::npos) << text;
  EXPECT_EQ(newLocations(db), Lines{"13|Depot|1"});
  EXPECT_EQ(audits(), Lines{kDepotRecord});
}

// The request's last commit fails once the location was kept (the policy
// and its rule go with it): the generic failure says what stays.
TEST_F(CreatePolicyXml, ALastCommitThatFailsAfterALocationWasKeptNamesItAsStaying) {
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 6);
  const auto [code, text] = outcome(ask(kCreatePolicy, baseRequest()));
  const bool pending = mm::db::fault::faultPending(mm::db::fault::FaultOn::Commit);
  mm::db::fault::clearFaults();
  ASSERT_FALSE(pending);
  EXPECT_EQ(code, 157) << text;
  EXPECT_EQ(text, mm::request::locText(0x230001e3, 0) + " " + kDepotStays);
  EXPECT_EQ(newLocations(db), Lines{"13|Depot|1"});
  EXPECT_EQ(linesOf(db, kNewPolicies), Lines{});
  EXPECT_EQ(audits(), Lines{kDepotRecord});
}

TEST(CreatePolicyXmlStopped, AStopAfterALocationWasKeptNamesTheStopAndTheLocation) {
  mm::test::TestDb fresh;
  addXmlWorld(fresh);
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(fresh.path()), 0);
  struct Lock {
    std::string path;
    std::optional<mm::test::WriteLockHolder> holder;
  } lock{fresh.path(), std::nullopt};
  mm::db::fault::setCommitPointHook(
      [](void* context, const mm::db::fault::CommitPoint& point) {
        auto* held = static_cast<Lock*>(context);
        if (point.kind == mm::db::fault::CommitPoint::Kind::Named && !held->holder) held->holder.emplace(held->path);
      },
      &lock);
  Api::CreateHaulMarkPolicyReq request = baseRequest();
  entity(policyOf(request), 4, 0, "NewTransit");
  const auto [code, text] = outcome(ask(kCreatePolicy, request));
  mm::db::fault::setCommitPointHook(nullptr, nullptr);
  ASSERT_TRUE(lock.holder.has_value());
  lock.holder.reset();
  EXPECT_NE(code, 0);
  EXPECT_EQ(text, mm::request::locText(mm::request::kMsgRequestStopped, 0, mm::request::locText(0x230007a5, 0)) +
                      " " + kDepotStays);
  EXPECT_EQ(newLocations(fresh), Lines{"13|Depot|1"});
  EXPECT_EQ(mm::test::auditTexts(fresh), Lines{kDepotRecord});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

}  // namespace
