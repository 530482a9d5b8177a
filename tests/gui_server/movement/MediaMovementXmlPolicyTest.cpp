// The media movement XML requests on existing policies and places: the
// export location list, the policy update (locations made by name, the text
// the procedure receives, its answer and audit), the deletion (rights
// before ids, running jobs, the kill) and the details (destinations by
// kind, in-transit, the rule's criteria).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "MediaMovementXmlFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DBtran.h"
#include "support/ScopedBody.h"
#include "platform/db/RowChangeHook.h"

namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"Received"});

using namespace mm::test::movement;
using Lines = std::vector<std::string>;
using Outcome = std::pair<long long, std::string>;

const std::string kNoPolicyRight = "User [2] does not have the required right on entity [1].";

// --- Export locations ---------------------------------------------------

// The list as "id name [in transit]" and the outcome.
std::pair<Lines, Outcome> locationList(const std::string& text) {
  Api::GetLocationsResp reply;
  EXPECT_EQ(reply.unserialize(text), 0) << text;
  Lines out;
  if (const MessageList* list = reply.findList(1)) {
    for (const VLMessageBase& entry : *list) {
      const VLMessageBase* location = entry.findObject(2);
      out.push_back(std::to_string(location->getInt(0)) + " " + location->getText(1) +
                    (entry.isSet(1) ? " in transit=" + std::to_string(entry.getInt(1)) : ""));
    }
  }
  const VLMessageBase* response = reply.findObject(2);
  return {out, {response ? response->getInt(1) : -99, response ? response->getText(2) : ""}};
}

class LocationsXml : public MovementXmlTest {};

TEST_F(LocationsXml, ListsEveryLocationWithItsTransitMark) {
  Api::GetLocationsReq request;
  EXPECT_EQ(locationList(ask(kLocations, request)),
            std::make_pair(Lines{"12 Truck in transit=1", "11 Vault"}, Outcome{0, ""}));
  header(request, kMover, 1);
  EXPECT_EQ(locationList(ask(kLocations, request)).first.size(), 2u);
  header(request, kViewer);
  EXPECT_EQ(locationList(ask(kLocations, request)),
            std::make_pair(Lines{}, Outcome{1, "The request names user [2], not the user [1] it runs for."}));
}

TEST_F(LocationsXml, NoRows) {
  db.exec("DELETE FROM HMPolicy");
  db.exec("DELETE FROM HMLocation");
  db.exec("DELETE FROM MMExportLocation");
  EXPECT_EQ(locationList(ask(kLocations, Api::GetLocationsReq())), std::make_pair(Lines{}, Outcome{0, ""}));
}

// A read that fails after the first row keeps the rows read before it.
TEST_F(LocationsXml, AFailedReadKeepsTheRowsBeforeIt) {
  mm::test::ScopedBody body("MMS2GettmExportLocations",
                            "SELECT 11, 1, 'Vault', '', 0 UNION ALL SELECT 12, 2, 'Truck', '', 0 WHERE "
                            "raise(ABORT, 'read failed') IS NULL");
  const auto [list, result] = locationList(ask(kLocations, Api::GetLocationsReq()));
  EXPECT_EQ(result.first, -1);
  EXPECT_EQ(result.second, "The information could not be read from or written to the database.");
  EXPECT_LE(list.size(), 1u);
}

// --- Update ---------------------------------------------------------------

// An update of policy 1 ("Weekly", to the vault) by USER.
Api::UpdateHaulMarkPolicyReq updateRequest() {
  Api::UpdateHaulMarkPolicyReq request;
  entity(request.object(1), 1, kWeekly, "Weekly");
  return request;
}
VLMessageBase* updatedPolicy(Api::UpdateHaulMarkPolicyReq& r) { return r.object(1); }

class UpdatePolicyXml : public MovementXmlTest {
 protected:
  // The request text the update procedure received (the procedure replaced
  // by one that keeps its input).
  Lines received() { return lines("SELECT input FROM Received ORDER BY rowid"); }
  void SetUp() override {
    MovementXmlTest::SetUp();
    db.exec("CREATE TABLE Received (input TEXT)");
  }
};

TEST_F(UpdatePolicyXml, NewDestinationReachesTheProcedure) {
  Api::UpdateHaulMarkPolicyReq request = updateRequest();
  VLMessageBase* destination = updatedPolicy(request)->object(5);
  destination->setInt(1, 2);
  entity(destination, 3, 0, "Depot");
  updatedPolicy(request)->setText(9, "after");
  EXPECT_EQ(outcome(ask(kUpdatePolicy, request)), (Outcome{0, "The policy was updated."}));
  EXPECT_EQ(newLocations(db), Lines{"13|Depot|1"});
  EXPECT_EQ(lines("SELECT d.Type || ':' || d.Value || '|' || p.Descript FROM HMPolicy p JOIN HMLocation d "
                  "ON d.LocationId = p.DestinationId WHERE PolicyId = 1"),
            Lines{"2:13|after"});
  const Lines records = audits();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "54000099 53/13 55000122[Depot] 55000123[]");
  EXPECT_EQ(records[1].rfind("54000098 21/1", 0), 0u) << records[1];
}

TEST_F(UpdatePolicyXml, TheTextIsHandedOverAsItArrivesWhenNothingIsCreated) {
  mm::test::ScopedBody body("MMS2UpdateHaulMarkPolicyDetails",
                            "INSERT INTO Received VALUES (?1); SELECT 0, 'taken as it came'");
  const struct {
    const char* name;
    int destinationKind;
    long long destinationId;
    const char* destinationName;
  } cases[] = {{"a library", 1, 0, "Depot"},
               {"a shelf", 3, 0, "Depot"},
               {"an export location by id", 2, kVault, "Depot"},
               {"an export location without name", 2, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Api::UpdateHaulMarkPolicyReq request = updateRequest();
    VLMessageBase* destination = updatedPolicy(request)->object(5);
    destination->setInt(1, c.destinationKind);
    entity(destination, 3, c.destinationId, c.destinationName);
    const std::string text = mm::test::xml(request) + "  ";  // bytes the reader does not keep
    std::string answer = text;
    EvMediaMgr mgr;
    mm::test::dispatchXml(mgr, kUpdatePolicy, kMover, answer);
    EXPECT_EQ(outcome(answer), (Outcome{0, "taken as it came"}));
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().back(), text);
  }
  EXPECT_TRUE(newLocations(db).empty());
}

TEST_F(UpdatePolicyXml, ARefusalOfTheProcedureIsAnsweredAsItIsAndLeavesNothing) {
  mm::test::ScopedBody body("MMS2UpdateHaulMarkPolicyDetails",
                            "INSERT INTO Received VALUES (?1); SELECT 7, 'refused by the procedure'");
  Api::UpdateHaulMarkPolicyReq request = updateRequest();
  VLMessageBase* destination = updatedPolicy(request)->object(5);
  destination->setInt(1, 2);
  entity(destination, 3, 0, "Depot");
  // Answered as it is, not audited; the location made for the update and
  // what the procedure wrote are undone with it.
  EXPECT_EQ(outcome(ask(kUpdatePolicy, request)), (Outcome{7, "refused by the procedure"}));
  EXPECT_TRUE(received().empty());
  EXPECT_TRUE(newLocations(db).empty());
  EXPECT_TRUE(audits().empty());
}

TEST_F(UpdatePolicyXml, InTransitIsCreatedForALibraryDestination) {
  Api::UpdateHaulMarkPolicyReq request = updateRequest();
  VLMessageBase* destination = updatedPolicy(request)->object(5);
  destination->setInt(1, 1);
  entity(destination, 2, kTape, "Tape one");
  entity(updatedPolicy(request), 4, 0, "Road");
  EXPECT_EQ(outcome(ask(kUpdatePolicy, request)), (Outcome{0, "The policy was updated."}));
  EXPECT_EQ(newLocations(db), Lines{"13|Road|2"});
  EXPECT_EQ(lines("SELECT d.Type || ':' || d.Value || '|' || t.Type || ':' || t.Value FROM HMPolicy p "
                  "JOIN HMLocation d ON d.LocationId = p.DestinationId JOIN HMLocation t ON t.LocationId = "
                  "p.InTransitId WHERE PolicyId = 1"),
            Lines{"1:1|2:13"});
  EXPECT_EQ(audits().front(), "54000099 53/13 55000122[Road] 55000124[]");
}

TEST_F(UpdatePolicyXml, FailuresAndRefusals) {
  // The in-transit name is taken: the destination made first is undone.
  Api::UpdateHaulMarkPolicyReq request = updateRequest();
  VLMessageBase* destination = updatedPolicy(request)->object(5);
  destination->setInt(1, 2);
  entity(destination, 3, 0, "Depot");
  entity(updatedPolicy(request), 4, 0, "TRUCK");
  const Outcome taken = outcome(ask(kUpdatePolicy, request));
  EXPECT_EQ(taken.first, 14) << taken.second;
  EXPECT_TRUE(newLocations(db).empty());
  EXPECT_TRUE(audits().empty());
  EXPECT_EQ(lines("SELECT PolicyName, Descript FROM HMPolicy WHERE PolicyId = 1"), Lines{"Weekly|"});

  // Refused: another user's header, a user without the policy right.
  Api::UpdateHaulMarkPolicyReq plain = updateRequest();
  header(plain, kViewer);
  EXPECT_EQ(outcome(ask(kUpdatePolicy, plain)),
            (Outcome{1, "The request names user [2], not the user [1] it runs for."}));
  EXPECT_EQ(outcome(ask(kUpdatePolicy, updateRequest(), kViewer)), (Outcome{1, kNoPolicyRight}));

  // Refused before anything is made: a location named by name only, which
  // the update would make, by a user who manages the policy alone (not the
  // add right of export location control), the destination or the
  // in-transit location.
  const std::string noAddRight = "User [3] does not have the required right on entity [0]. "
                                 "User [3] does not have the right to administer library [0].";
  for (const bool inTransit : {false, true}) {
    SCOPED_TRACE(inTransit ? "new in-transit location" : "new destination");
    Api::UpdateHaulMarkPolicyReq mine = updateRequest();
    header(mine, kWeeklyOnly);
    if (inTransit) {
      entity(updatedPolicy(mine), 4, 0, "NewTransit");
    } else {
      updatedPolicy(mine)->object(5)->setInt(1, 2);
      entity(updatedPolicy(mine)->object(5), 3, 0, "NewDepot");
    }
    EXPECT_EQ(outcome(ask(kUpdatePolicy, mine, kWeeklyOnly)), (Outcome{1, noAddRight}));
    EXPECT_TRUE(newLocations(db).empty());
    EXPECT_TRUE(audits().empty());
  }

  // The procedure gives no row: -1 with the text in the header's locale.
  mm::test::ScopedBody body("MMS2UpdateHaulMarkPolicyDetails", "SELECT 0, '' WHERE 0");
  Api::UpdateHaulMarkPolicyReq inLocale = updateRequest();
  header(inLocale, 0, 1);
  EXPECT_EQ(outcome(ask(kUpdatePolicy, inLocale)),
            (Outcome{-1, mm::request::locText(0x3e000040, 1)}));
}

// --- Delete ---------------------------------------------------------------

Api::DeleteHaulMarkPolicyReq deleteRequest(long long policyId, bool kill) {
  Api::DeleteHaulMarkPolicyReq request;
  if (kill) request.setInt(1, 1);
  entity(&request, 2, policyId, "Monthly");
  return request;
}

class DeletePolicyXml : public MovementXmlTest {
 protected:
  // A running media movement job of policy 2.
  void runJob() {
    db.insert("JMJobInfo", {{"jobId", 70}, {"domionId", int64_t{2}}, {"opType", 14}, {"state", 1}});
    db.insert("JMAdminJobInfoTable", {{"jobId", 70}, {"domionId", int64_t{2}}, {"archGrpID", kMonthly}});
  }
};

TEST_F(DeletePolicyXml, SuccessAnswersAnEmptyResponseAndAudits) {
  const std::string text = ask(kDeletePolicy, deleteRequest(kMonthly, false));
  Api::GenericResp response;
  ASSERT_EQ(response.unserialize(text), 0);
  EXPECT_FALSE(response.isSet(1));
  EXPECT_FALSE(response.isSet(2));
  EXPECT_EQ(lines("SELECT PolicyId FROM HMPolicy"), Lines{"1"});
  EXPECT_EQ(audits(), Lines{"54000097 21/2 55000125[Monthly]"});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

TEST_F(DeletePolicyXml, RightsComeBeforeTheIdCheck) {
  const std::string noRightOnZero = "User [2] does not have the required right on entity [0].";
  EXPECT_EQ(outcome(ask(kDeletePolicy, deleteRequest(0, false), kViewer)), (Outcome{1, noRightOnZero}));
  const Outcome zero = outcome(ask(kDeletePolicy, deleteRequest(0, false)));
  EXPECT_EQ(zero.first, 14);
  EXPECT_EQ(zero.second, mm::request::locText(0x23000474, 0));
  EXPECT_EQ(outcome(ask(kDeletePolicy, deleteRequest(kMonthly, false), kViewer)),
            (Outcome{1, "User [2] does not have the required right on entity [2]."}));
  Api::DeleteHaulMarkPolicyReq named = deleteRequest(kMonthly, false);
  header(named, kViewer);
  EXPECT_EQ(outcome(ask(kDeletePolicy, named)).first, 1);
  EXPECT_EQ(outcome(ask(kDeletePolicy, deleteRequest((1LL << 32) + kMonthly, false))).first, 0x23000730);
  EXPECT_EQ(lines("SELECT count(*) FROM HMPolicy"), Lines{"2"});
  EXPECT_TRUE(audits().empty());
}

TEST_F(DeletePolicyXml, RunningJobs) {
  runJob();
  const Outcome plain = outcome(ask(kDeletePolicy, deleteRequest(kMonthly, false)));
  EXPECT_EQ(plain, (Outcome{14, mm::request::locText(0x23000474, 0)}));
  EXPECT_EQ(lines("SELECT count(*) FROM HMPolicy"), Lines{"2"});
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  // With the kill flag the job manager is asked; it is not reachable here,
  // so the kill fails and nothing is deleted.
  const Outcome kill = outcome(ask(kDeletePolicy, deleteRequest(kMonthly, true)));
  EXPECT_EQ(kill.first, 14);
  EXPECT_EQ(lines("SELECT count(*) FROM HMPolicy"), Lines{"2"});
  EXPECT_TRUE(audits().empty());
  // The job manager takes the kill: the jobs are killed, then the policy
  // is deleted.
  mm::test::answer(mm::effects::Family::RemoteService, "kill", "", 0);
  EXPECT_EQ(outcome(ask(kDeletePolicy, deleteRequest(kMonthly, true))), (Outcome{0, ""}));
  EXPECT_EQ(lines("SELECT PolicyId FROM HMPolicy"), Lines{"1"});
  EXPECT_EQ(audits().size(), 1u);
}

// --- Details --------------------------------------------------------------

Api::GetHaulMarkPolicyReq detailsRequest(long long policyId) {
  Api::GetHaulMarkPolicyReq request;
  entity(&request, 1, policyId);
  return request;
}

class PolicyDetailsXml : public MovementXmlTest {
 protected:
  // The one policy of the answer, or a failure's code and text.
  std::pair<VLMessageBase, Outcome> details(long long policyId, int user = kMover) {
    Api::GetHaulMarkPolicyResp reply;
    const std::string text = ask(kPolicyDetails, detailsRequest(policyId), user);
    EXPECT_EQ(reply.unserialize(text), 0) << text;
    VLMessageBase policy = Api::HaulMarkPolicy();
    if (const MessageList* list = reply.findList(1); list && list->size() == 1) policy = list->at(0);
    const VLMessageBase* response = reply.findObject(2);
    EXPECT_NE(response, nullptr);
    return {policy, {response && response->isSet(1) ? response->getInt(1) : 0, response ? response->getText(2) : ""}};
  }
  // A policy to PLACE (HMLocation type and value) through an in-transit
  // location of type INTRANSITTYPE, with the rule criteria ROWS.
  int addPolicy(int placeType, int placeValue, int inTransitType, const std::vector<std::array<int, 3>>& rows) {
    db.insert("HMLocation", {{"LocationId", 50}, {"Type", placeType}, {"Value", placeValue}});
    db.insert("HMLocation", {{"LocationId", 51}, {"Type", inTransitType}, {"Value", kTruck}});
    db.insert("HMRule", {{"RuleId", 60}, {"RuleName", std::string("detail rule")}});
    for (const auto& [type, param, flag] : rows)
      db.insert("HMRuleToSchema", {{"RuleId", 60}, {"SchemaType", type}, {"Param", param}, {"Flag", flag}});
    db.insert("HMPolicy", {{"PolicyId", 9}, {"PolicyName", std::string("Detailed")}, {"Flag", 0x13},
                           {"DestinationId", 50}, {"InTransitId", 51}, {"Descript", std::string("what")}});
    db.insert("HMPolicyToRule", {{"PolicyId", 9}, {"RuleId", 60}});
    return 9;
  }
};

TEST_F(PolicyDetailsXml, DestinationsByKind) {
  const struct {
    const char* name;
    int placeType;
    int placeValue;
    int kind;
    int field;
  } cases[] = {{"a shelf library", 4, kShelf, 3, 4},
               {"a library", 1, kTape, 1, 2},
               {"an export location", 2, kVault, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb fresh;
    addXmlWorld(fresh);
    fresh.insert("HMLocation", {{"LocationId", 50}, {"Type", c.placeType}, {"Value", c.placeValue}});
    fresh.insert("HMPolicy", {{"PolicyId", 9}, {"PolicyName", std::string("Detailed")}, {"Flag", 0x11},
                              {"DestinationId", 50}});
    Api::GetHaulMarkPolicyResp reply;
    ASSERT_EQ(reply.unserialize(ask(kPolicyDetails, detailsRequest(9))), 0);
    ASSERT_EQ(reply.findList(1)->size(), 1u);
    const VLMessageBase& policy = reply.findList(1)->at(0);
    EXPECT_EQ(policy.getInt(6), 1);
    EXPECT_EQ(policy.getInt(7), 1);
    const VLMessageBase* destination = policy.findObject(5);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->getInt(1), c.kind);
    ASSERT_NE(destination->findObject(c.field), nullptr);
    EXPECT_EQ(destination->findObject(c.field)->getInt(0), c.placeValue);
  }
}

TEST_F(PolicyDetailsXml, RuleInTransitAndFailures) {
  addPolicy(2, kTruck, 1, {{1, 0x1 | 0x4 | 0x80000, 0},
                           {2, kTape, 0x1},
                           {2, kVault, 0x2},
                           {4, 30, 0x40},
                           {16, 5, 0},
                           {1024, 8, 0},
                           {256, 3, 0}});
  const auto [policy, result] = details(9);
  EXPECT_EQ(result, (Outcome{0, ""}));
  EXPECT_EQ(policy.findObject(1)->getText(1), "Detailed");
  EXPECT_EQ(policy.getText(9), "what");
  // Type 1 export location without bit 0x1 of its export type: an empty
  // destination record; an in-transit location of type 1: none.
  ASSERT_NE(policy.findObject(5), nullptr);
  EXPECT_FALSE(policy.findObject(5)->isSet(1));
  EXPECT_EQ(policy.findObject(4), nullptr);
  const VLMessageBase* rule = policy.findObject(3);
  ASSERT_NE(rule, nullptr);
  ASSERT_EQ(rule->findList(1)->size(), 1u);
  EXPECT_EQ(rule->findList(1)->at(0).getInt(0), kTape);
  const VLMessageBase* criteria = rule->findObject(4);
  EXPECT_EQ(criteria->getInt(2), 3);
  EXPECT_EQ(criteria->getInt(7), 30);
  EXPECT_EQ(criteria->getInt(6), 1);
  // The last value row read stands.
  EXPECT_EQ(criteria->findObject(4)->getInt(1), 2);
  EXPECT_EQ(criteria->findObject(4)->getInt(2), 8);
  const VLMessageBase* states = criteria->findObject(1);
  EXPECT_FALSE(states->isSet(1));
  EXPECT_EQ(states->getInt(6), 1);
  EXPECT_EQ(states->getInt(5), 0);
  EXPECT_EQ(states->getInt(4), 1);

  EXPECT_EQ(details(9, kViewer).second,
            (Outcome{1, "User [2] does not have the required right on entity [9]."}));
  // A policy this domain does not keep: no right on the whole domain covers
  // it, and a user who would see it is told it does not exist.
  const auto [none, unknown] = details(77);
  EXPECT_EQ(unknown, (Outcome{1, "Media movement policy [77] does not exist."}));
  EXPECT_FALSE(none.isSet(1));
}

TEST_F(PolicyDetailsXml, AllStatusesBit) {
  addPolicy(2, kVault, 2, {{1, 0x20000, 0}});
  const auto [policy, result] = details(9);
  const VLMessageBase* states = policy.findObject(3)->findObject(4)->findObject(1);
  for (int field = 1; field <= 6; ++field) EXPECT_EQ(states->getInt(field), 1) << field;
  EXPECT_EQ(policy.findObject(4)->getInt(0), kTruck);
}

}  // namespace
