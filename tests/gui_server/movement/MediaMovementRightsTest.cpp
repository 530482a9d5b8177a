// The rights and ids of the five media movement control requests (one
// table), and each writing path under the fault sweep: a failed run leaves
// the rows and records of its last commit point (a policy operation that
// succeeded, a run-now task added, an export location, container or
// customer identifier operation done, an outside call), a run answered as
// a success those of the run without faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaMovementControlFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::movement;
using mm::test::i64;
using Lines = std::vector<std::string>;

// A 64-bit id followed by a NUL-terminated name, as an element whose id
// field the request reads as its first four bytes.
Element wideIdText(uint32_t type, long long id, const std::string& name) {
  std::string bytes(reinterpret_cast<const char*>(&id), 8);
  return {type, bytes + name + '\0'};
}

class MovementRights : public MovementControlTest {};

// Refused without the right: the refusal text, and nothing written, audited,
// queued or called.
TEST_F(MovementRights, RefusedRequestsLeaveNothing) {
  const std::string noRight = "User [2] does not have the required right on entity [0].";
  const struct {
    const char* handler;
    std::vector<Element> elements;
    Lines replies;
  } cases[] = {
      {kPolicyControl, {idText(8462, 0, "New"), location(8464, 0, 0x2, "Depot"), plainRule(-1, "r"), op(1)},
       {"1 0 " + noRight}},
      {kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(98)},
       {"98 0 User [2] does not have the required right on entity [1]."}},
      {kRuleControl, {plainRule(-1, "r"), location(8463, kTape, 0x11, "t"), op(1)}, {"0 0 " + noRight}},
      {kLocationControl, {location(8464, 0, 0x6, "Depot"), op(1)},
       {"1 0 " + noRight + " User [2] does not have the right to administer library [0]."}},
      {kContainerControl, {idText(8107, 0, "Box C"), op(1)}, {"1 0 " + noRight}},
      {kCustomerControl, {idText(8115, 0, "C-1"), op(16)}, {"16 0 " + noRight}},
  };
  const auto before = db.committedRows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    EXPECT_EQ(send(c.handler, c.elements, kViewer), c.replies);
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(audits().empty());
    EXPECT_TRUE(mm::test::alertTexts(db).empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
  }
}

// A domain element other than this central server's is refused at the
// operation, before anything is asked or changed, though the user holds
// every right the request needs: nothing written, audited or called.  The
// same request naming this server's domain (2) is served.
TEST_F(MovementRights, AnotherDomainIsRefusedBeforeAnything) {
  const auto domain = [](int id) { return i32(4106, id); };
  const struct {
    const char* name;
    const char* handler;
    std::vector<Element> elements;  // after the domain element
    std::string code;               // of the operation answered
  } cases[] = {
      {"policy delete", kPolicyControl, {idText(8462, kMonthly, "Monthly"), op(2)}, "2"},
      {"rule create", kRuleControl, {plainRule(-1, "r"), location(8463, kTape, 0x11, "t"), op(1)}, "1"},
      {"export location add", kLocationControl, {location(8464, 0, 0x6, "Depot"), op(1)}, "1"},
      {"container add", kContainerControl, {idText(8107, 0, "Box C"), op(1)}, "1"},
      {"customer identifier delete", kCustomerControl, {idText(8115, 7, "C-7"), op(2)}, "2"},
  };
  db.insert("HMIronMountainCustomerId", {{"Id", 7}, {"CustomerId", std::string("C-7")}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Element> elements = {domain(3)};
    elements.insert(elements.end(), c.elements.begin(), c.elements.end());
    const auto before = db.committedRows();
    EXPECT_EQ(send(c.handler, elements),
              Lines{c.code + " 0 Domain [3] is not the domain of this central server: none of its entities is changed "
                             "here."});
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(audits().empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
    std::vector<Element> local = {domain(2)};
    local.insert(local.end(), c.elements.begin(), c.elements.end());
    const Lines served = send(c.handler, local);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].substr(0, c.code.size() + 2), c.code + " 1") << served[0];
    clearAudits();
  }
}

// The rights each operation needs beyond the entity its element names,
// asked of users who hold a right on that entity alone: user 3 manages
// policy 1 and container 31, user 5 export location 11.  Each request is
// refused before anything changes: exit status 1, no row of either file,
// no record, no outside call.
TEST_F(MovementRights, RightsBeyondTheNamedEntity) {
  constexpr int kVaultOnly = 5;
  // Manages every media movement policy and moves the media of library 1.
  constexpr int kPolicyMover = 6;
  db.insert("SecUsers", {{"UserId", kVaultOnly}, {"UserName", std::string("vault only")}});
  grant(db, kVaultOnly, mm::security::kRightManage, mm::security::kEntityExportLocation, kVault);
  db.insert("SecUsers", {{"UserId", kPolicyMover}, {"UserName", std::string("policy mover")}});
  grant(db, kPolicyMover, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
  grant(db, kPolicyMover, mm::security::kRightMediaMovement, mm::security::kEntityLibrary, kTape);
  const std::string noDomainRight = "User [3] does not have the required right on entity [0].";
  // The add right of export location control, refused.
  const std::string noAddRight = "User [6] does not have the required right on entity [0]. "
                                 "User [6] does not have the right to administer library [0].";
  std::string unscheduled(84, '\0');
  std::string scheduled = unscheduled;
  scheduled[4] = 1;
  const struct {
    const char* name;
    int user;
    const char* setup;  // SQL run first, or null
    const char* handler;
    std::vector<Element> elements;
    std::string reply;
  } cases[] = {
      {"create naming a managed policy", kWeeklyOnly, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Evil"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "evil rule"),
        location(8463, kTape, 0x11, "tape"), op(1)},
       "1 0 " + noDomainRight},
      {"create naming a managed policy, scheduled", kWeeklyOnly, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Evil"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "evil rule"),
        {4060, scheduled}, op(1)},
       "1 0 " + noDomainRight},
      {"clone of a managed policy", kWeeklyOnly, nullptr, kPolicyControl, {idText(8462, kWeekly, "Evil"), op(115)},
       "115 0 " + noDomainRight},
      {"change rewriting the rule of another policy", kWeeklyOnly, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "evil rule", 2), op(3)},
       "3 0 User [3] does not have the required right on entity [2]."},
      {"change taking media from a library", kWeeklyOnly, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "weekly rule", 1),
        location(8463, kTape, 0x11, "tape"), op(3)},
       "3 0 User [3] does not have the right to move the media of library [1]."},
      {"change taking media from an export location", kWeeklyOnly, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "weekly rule", 1),
        location(8463, kTruck, 0x2, "truck"), op(3)},
       "3 0 User [3] does not have the required right on entity [12]."},
      {"change associating a copy", kWeeklyOnly, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), {8468, words({20, 21})}, location(8464, kVault, 0x2, "Vault"),
        plainRule(-1, "weekly rule", 1), op(3)},
       "3 0 User [3] does not have the required right on entity [21]."},
      {"change rewriting a rule another policy shares (last: the rule stays shared)", kWeeklyOnly,
       "INSERT INTO HMPolicyToRule (PolicyId, RuleId) VALUES (2, 1)", kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "evil rule", 1), op(3)},
       "3 0 User [3] does not have the required right on entity [2]."},
      {"container add naming a managed container", kWeeklyOnly, nullptr, kContainerControl,
       {idText(8107, kBoxA, "New box"), i32(8108, 20), op(1)}, "1 0 " + noDomainRight},
      {"media moved into a container not managed", kWeeklyOnly, nullptr, kContainerControl,
       {idText(8107, kBoxA, "Box A"), i32(9201, kBoxB), op(136)},
       "136 0 User [3] does not have the required right on entity [32]."},
      {"export location add naming a managed location", kVaultOnly, nullptr, kLocationControl,
       {location(8464, kVault, 0x2, "New location"), op(1)},
       "1 0 User [5] does not have the required right on entity [0]. "
       "User [5] does not have the right to administer library [0]."},
      // An export location a policy names by name only is made for it: the
      // add right export location control asks, whatever the operation.
      {"create making its destination by name", kPolicyMover, nullptr, kPolicyControl,
       {idText(8462, 0, "Nightly"), location(8464, 0, 0x2, "Offsite vault"), plainRule(-1, "nightly rule"),
        location(8463, kTape, 0x11, "tape"), op(1)},
       "1 0 " + noAddRight},
      {"create making its in-transit location by name", kPolicyMover, nullptr, kPolicyControl,
       {idText(8462, 0, "Nightly"), location(8464, kTape, 0x1, "tape"), location(8467, 0, 0, "NewTransit"),
        plainRule(-1, "nightly rule"), location(8463, kTape, 0x11, "tape"), op(1)},
       "1 0 " + noAddRight},
      {"clone making an in-transit location by name", kPolicyMover, nullptr, kPolicyControl,
       {idText(8462, kMonthly, "Monthly copy"), location(8467, 0, 0, "NewTransit"), op(115)}, "115 0 " + noAddRight},
      {"change making its destination by name", kPolicyMover, nullptr, kPolicyControl,
       {idText(8462, kMonthly, "Monthly"), location(8464, 0, 0x2, "Depot"), plainRule(-1, "monthly rule", 2),
        op(3)},
       "3 0 " + noAddRight},
      {"create sending media to an export location not managed", kPolicyMover, nullptr, kPolicyControl,
       {idText(8462, 0, "Nightly"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "nightly rule"),
        location(8463, kTape, 0x11, "tape"), op(1)},
       "1 0 User [6] does not have the required right on entity [11]."},
      {"container capacity past 32 bits", kMover, nullptr, kContainerControl,
       {idText(8107, kBoxA, "Box A"), i64(8108, (1LL << 32) + 20), op(3)},
       "0 0 The request names id [4294967316], which does not fit an id."},
      {"container id -1, named as given, never asked as a container of its own", kMover, nullptr, kContainerControl,
       {idText(8107, -1, "neg"), op(2)}, "0 0 The request names id [-1], which does not fit an id."},
      {"policy container capacity past 32 bits", kMover, nullptr, kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), i64(8108, (1LL << 32) + 20), op(3)},
       "0 0 The request names id [4294967316], which does not fit an id."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup) db.exec(c.setup);
    const auto rows = db.committedRows();
    const auto records = db.committedRecords();
    const HostCallRun run = call(c.handler, c.elements, c.user);
    EXPECT_EQ(repliesOf(run), Lines{c.reply});
    EXPECT_TRUE(run.exitsFailed());
    EXPECT_EQ(db.committedRows(), rows);
    EXPECT_EQ(db.committedRecords(), records);
  }
}

// A refused operation leaves what the operations before it kept: the task
// of a run now stays, with its call to the job manager; the refused
// creation makes nothing.
TEST_F(MovementRights, ARefusedOperationLeavesTheOperationsBeforeIt) {
  const HostCallRun run =
      call(kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(98), location(8464, kVault, 0x2, "Vault"),
                            plainRule(-1, "evil rule"), op(1)},
           kWeeklyOnly);
  EXPECT_EQ(repliesOf(run), Lines{"1 0 User [3] does not have the required right on entity [0]."});
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(lines("SELECT entityId FROM Tasks"), Lines{"1"});
  EXPECT_EQ(lines("SELECT count(*) FROM HMPolicy"), Lines{"2"});
  EXPECT_EQ(mm::test::callTexts(db).size(), 1u);
  EXPECT_TRUE(audits().empty());
}

// Ids of policy and container elements ({id; name}) are their first four
// bytes, whatever follows them: eight bytes of 2^32 + 1 are policy 1, which
// user 3 manages, and 2^32 + 2 is policy 2, which it does not; a tab in the
// name changes nothing.  The rights check decides on the id as read; a
// negative id names nothing and is refused.
TEST_F(MovementRights, PolicyAndContainerIdsAreTheirFirstWord) {
  const long long high = 1LL << 32;
  const struct {
    const char* name;
    const char* handler;
    std::vector<Element> elements;
    Lines replies;
    const char* changed;  // SQL of what the request changes, and its rows after it
    Lines after;
  } cases[] = {
      {"policy 1 followed by a second word", kPolicyControl, {wideIdText(8462, high + kWeekly, ""), op(98)},
       {"98 1"}, "SELECT entityId FROM Tasks", {"1"}},
      {"policy 1 with a tab in its name", kPolicyControl, {idText(8462, kWeekly, "Week\tly"), op(98)}, {"98 1"},
       "SELECT entityId FROM Tasks", {"1"}},
      {"policy 2, which the user does not manage", kPolicyControl, {wideIdText(8462, high + kMonthly, ""), op(98)},
       {"98 0 User [3] does not have the required right on entity [2]."}, "SELECT entityId FROM Tasks", {}},
      {"policy -1", kPolicyControl, {idText(8462, -1, "Weekly"), op(98)},
       {"0 0 The request names id [-1], which does not fit an id."}, "SELECT entityId FROM Tasks", {}},
      // The bytes after the first word are the name the update would store:
      // here the second word's, a control character, refused as a name.
      {"container A followed by a second word", kContainerControl,
       {wideIdText(8107, high + kBoxA, ""), i32(8108, 7), op(3)},
       {"3 0 A name the request gives holds a control character (code 1 at byte 0): it was not stored."},
       "SELECT ContainerId, Capacity FROM MMContainer", {"31|10", "32|10"}},
      {"container A with its name after its id", kContainerControl,
       {{8107, mm::test::words({kBoxA}) + "Box A" + '\0'}, i32(8108, 7), op(3)}, {"3 1"},
       "SELECT ContainerId, Capacity FROM MMContainer", {"31|7", "32|10"}},
      {"container -1", kContainerControl, {idText(8107, -1, "Box A"), i32(8108, 7), op(3)},
       {"0 0 The request names id [-1], which does not fit an id."}, "SELECT ContainerId, Capacity FROM MMContainer",
       {"31|10", "32|10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM Tasks");
    db.exec("UPDATE MMContainer SET Capacity = 10");
    EXPECT_EQ(send(c.handler, c.elements, kWeeklyOnly), c.replies);
    EXPECT_EQ(lines(c.changed), c.after);
  }
}

TEST(MediaMovementFaultSweep, WritePaths) {
  std::string unscheduled(84, '\0');
  const struct {
    const char* name;
    const char* handler;
    std::vector<Element> elements;
  } requests[] = {
      {"policy create with a new destination", kPolicyControl,
       {idText(8462, 0, "Nightly"), location(8464, 0, 0x2, "Depot"), plainRule(-1, "nightly rule"), op(1)}},
      {"policy change", kPolicyControl,
       {idText(8462, kWeekly, "Weekly 2"), location(8464, kShelf, 0x21, "Shelf one"), plainRule(-1, "weekly rule", 1),
        op(3)}},
      {"policy change into container B through the truck, linking the copies the user may see", kPolicyControl,
       {idText(8462, kWeekly, "Weekly"), idText(8107, kBoxB, "Box B"), location(8464, kTape, 0x11, "Tape one"),
        location(8467, kTruck, 0x2, "Truck"), plainRule(-1, "weekly rule", 1), op(3)}},
      {"policy delete", kPolicyControl, {idText(8462, kMonthly, "Monthly"), op(2)}},
      {"policy run now", kPolicyControl, {idText(8462, kWeekly, "Weekly"), op(98)}},
      {"policy clone", kPolicyControl, {idText(8462, kWeekly, "Weekly copy"), op(115)}},
      {"rule create", kRuleControl, {plainRule(-1, "r"), location(8463, kTape, 0x11, "tape"), op(1)}},
      {"export location add", kLocationControl, {location(8464, 0, 0x6, "Depot"), op(1)}},
      {"export location rename", kLocationControl, {location(8464, kVault, 0x6, "Vault 2"), op(3)}},
      {"export location remove", kLocationControl, {location(8464, kTruck, 0xa, "Truck"), op(2)}},
      {"container add", kContainerControl, {idText(8107, 0, "Box C"), op(1)}},
      {"container delete", kContainerControl, {idText(8107, kBoxB, "Box B"), op(2)}},
      {"container flag edit", kContainerControl, {idText(8107, kBoxB, "Box B"), i32(9734, 2), i32(9735, 1), op(9736)}},
      {"customer identifier delete", kCustomerControl, {idText(8115, 7, "C-7"), op(2)}},
      {"customer identifier create", kCustomerControl, {idText(8115, 0, "C-1"), op(16)}},
      // Each operation done is kept, with its record, before the next runs.
      {"export location add, then remove", kLocationControl,
       {location(8464, 0, 0x6, "Depot"), op(1), location(8464, kTruck, 0xa, "Truck"), op(2)}},
      {"container add, then delete", kContainerControl,
       {idText(8107, 0, "Box C"), op(1), idText(8107, kBoxB, "Box B"), op(2)}},
      {"customer identifier create, then delete", kCustomerControl,
       {idText(8115, 0, "C-1"), op(16), idText(8115, 7, "C-7"), op(2)}},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.name);
    mm::test::SweepRequest sweepRequest;
    sweepRequest.hostCall = r.handler;
    sweepRequest.userId = kMover;
    sweepRequest.binary = request(r.elements);
    mm::test::SweepChecks checks;
    checks.absorbed = mm::test::absorbedWithSuccessReply;
    checks.normalize = withoutTimes;
    const mm::test::SweepCount count =
        mm::test::faultSweep({{},
                              [](mm::test::TestDb& db) {
                                addFixture(db);
                                db.insert("HMIronMountainCustomerId", {{"Id", 7}, {"CustomerId", std::string("C-7")}});
                              }},
                             sweepRequest, checks);
    EXPECT_GT(count.statements, 0);
  }
}

}  // namespace
