// Rules and policy changes through the host's entry, on the media movement
// fixture: the criteria each builder makes of a rule element and its
// sources (one table over the policy request and the rule control request),
// the rule control request's operations, and the change of a policy with
// its audit record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaMovementControlFixture.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

// The same text follows "1 0" when a create has no source and "0 0" when no rule element came
// before the operation, so the tests compare the whole reply and not the text alone.
const std::string kMissing = "An element that the operation needs is missing from the request.";

// Adds to the fixture a way to read back what a builder stored, so a test can compare the rows of
// HMRuleToSchema with one string.
class Rules : public MovementControlTest {
 protected:
  // The criteria of rule NAME as "type:param:flag", in order.
  std::string criteria(const std::string& name) {
    // Each entry ends in a fourth part, the SchemaId. Entries are joined by a blank in EntryId
    // order, so an expected string pins the order of insertion as well as the values.
    std::string out;
    // NAME goes into the SQL text as it is, so it must hold no single quote. Two rules of one name
    // would have their criteria mixed in the result.
    for (const std::string& line :
         lines("SELECT s.SchemaType || ':' || s.Param || ':' || s.Flag || ':' || s.SchemaId FROM HMRuleToSchema s "
               "JOIN HMRule r ON r.RuleId = s.RuleId WHERE r.RuleName = '" + name + "' ORDER BY s.EntryId"))
      out += (out.empty() ? "" : " ") + line;
    // Empty both for a rule without criteria and for a name that no rule has.
    return out;
  }
};

// One rule element and its sources through both builders: a policy created
// with them, and a rule created by the rule control request.
TEST_F(Rules, BothBuilders) {
  const struct {
    const char* name;
    // Where the values end up, counted from 0: value 12 is the Param of criterion 32, value 1 the
    // Flag of criteria 64 to 8192, value 2 the Param of criterion 1. In the third case values 3, 4
    // and 5 (40, 80, 160) become 4:40, 8:80 and 16:160, and values 13 and 14 become 512:512 and
    // 1024:1024.
    std::vector<int> head;  // the rule element's fifteen values
    // Each source becomes one entry of type 2 with the place's id as Param and its kind as Flag:
    // the tape library with flags 0x11 gives 2:1:1:4, the vault with 0x6 gives 2:11:2:4, the shelf
    // with 0x21 gives 2:2:4:4.
    std::vector<Element> sources;
    // In these cases the policy builder writes criterion 32 first, and the run from 64 to 8192
    // only where value 12 is -1; with 0 there, only criterion 32 and the sources remain.
    const char* fromPolicy;
    // The rule request writes the run from 64 to 8192 in all these cases, and puts criterion 32
    // after those taken from values that are not 0.
    const char* fromControl;
  } cases[] = {
      {"criterion 32 unset, two sources",
       {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
       {location(8463, kTape, 0x11, "Tape one"), location(8463, kVault, 0x6, "Vault")},
       "32:-1:0:7 64:0:3:0 128:0:3:0 256:0:3:0 2048:0:3:0 4096:0:3:0 8192:0:3:0 2:1:1:4 2:11:2:4",
       "32:-1:0:7 64:0:3:0 128:0:3:0 256:0:3:0 2048:0:3:0 4096:0:3:0 8192:0:3:0 2:1:1:4 2:11:2:4"},
      {"criterion 32 set: the policy builder drops the media status",
       {0, 3, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {location(8463, kTape, 0x11, "Tape one")},
       "32:0:0:7 2:1:1:4",
       "1:16:0:3 32:0:0:7 64:0:3:0 128:0:3:0 256:0:3:0 2048:0:3:0 4096:0:3:0 8192:0:3:0 2:1:1:4"},
      {"values taken when not 0, flags on 4 and 8",
       {0, 9, 0x4, 40, 80, 160, 0, 0, 0, 0, 0, 0, -1, 512, 1024},
       {location(8463, kShelf, 0x21, "Shelf one")},
       "32:-1:0:7 16:160:0:0 512:512:0:0 1024:1024:0:0 1:4:0:3 8:80:9:0 4:40:9:0 64:0:9:0 128:0:9:0 256:0:9:0 "
       "2048:0:9:0 4096:0:9:0 8192:0:9:0 2:2:4:4",
       "16:160:0:0 512:512:0:0 1024:1024:0:0 1:4:0:3 8:80:9:0 4:40:9:0 32:-1:0:7 64:0:9:0 128:0:9:0 256:0:9:0 "
       "2048:0:9:0 4096:0:9:0 8192:0:9:0 2:2:4:4"},
      {"a source of flags 0x20 alone: a shelf for the policy builder, kind 0 for the rule request",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {location(8463, kShelf, 0x20, "Shelf one")},
       "32:0:0:7 2:2:4:4",
       "32:0:0:7 64:0:0:0 128:0:0:0 256:0:0:0 2048:0:0:0 4096:0:0:0 8192:0:0:0 2:2:0:4"},
  };
  // All cases share one database and their rows stay, so the number keeps the policy and rule
  // names apart; criteria() finds a rule by name alone.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    const std::string policyRule = "from policy " + std::to_string(n);
    std::vector<Element> policy = {idText(8462, 0, "P" + std::to_string(n)), location(8464, kVault, 0x2, "Vault"),
                                   rule(c.head, policyRule)};
    policy.insert(policy.end(), c.sources.begin(), c.sources.end());
    // The operation goes last because it works on the elements that came before it.
    policy.push_back(op(1));
    // A reply is the operation's code, then 1 for done or 0 for failed, and after a 0 the text.
    EXPECT_EQ(send(kPolicyControl, policy), Lines{"1 1"});
    EXPECT_EQ(criteria(policyRule), c.fromPolicy);

    const std::string controlRule = "from control " + std::to_string(n);
    std::vector<Element> control = {rule(c.head, controlRule)};
    control.insert(control.end(), c.sources.begin(), c.sources.end());
    control.push_back(op(1));
    EXPECT_EQ(send(kRuleControl, control), Lines{"1 1"});
    EXPECT_EQ(criteria(controlRule), c.fromControl);
  }
  EXPECT_EQ(audits().size(), std::size(cases));  // the policies created; the rule request audits nothing
}

// The cases share one database, and a refused one must leave both rules as they were. A refusal
// answers "0 0" when it comes before the operation is taken up (no rule element, no right, name
// too long), and the operation's own code when the operation itself fails.
TEST_F(Rules, ControlOperations) {
  const struct {
    const char* name;
    std::vector<Element> elements;
    int user;
    Lines replies;
    // All rules afterwards as "id|name", compared after refusals too.
    Lines rules;
  } cases[] = {
      {"create needs a source", {plainRule(-1, "lonely"), op(1)}, kMover, {"1 0 " + kMissing},
       {"1|weekly rule", "2|monthly rule"}},
      {"an operation before any rule element", {op(1)}, kMover, {"0 0 " + kMissing},
       {"1|weekly rule", "2|monthly rule"}},
      {"a rule in use is not deleted", {plainRule(-1, "x", 1), op(2)}, kMover, {"2 0 @437"},
       {"1|weekly rule", "2|monthly rule"}},
      {"a change renames and replaces the criteria", {plainRule(5, "renamed", 2), op(3)}, kMover, {"3 1"},
       {"1|weekly rule", "2|renamed"}},
      {"an unknown operation", {plainRule(5, "x", 2), op(9)}, kMover, {"9 0 Unknown library operation [9]."},
       {"1|weekly rule", "2|monthly rule"}},
      {"refused without the general policy right", {plainRule(5, "renamed", 2), op(3)}, kWeeklyOnly,
       {"0 0 User [3] does not have the required right on entity [0]."}, {"1|weekly rule", "2|monthly rule"}},
      {"a rule name longer than 63 characters is refused", {plainRule(5, std::string(64, 'r'), 2), op(3)}, kMover,
       {"0 0 A text of the request is longer than the 63 characters its field holds."},
       {"1|weekly rule", "2|monthly rule"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the rename of the fourth case, so that each case starts from the names the table
    // expects.
    db.exec("UPDATE HMRule SET RuleName = 'monthly rule' WHERE RuleId = 2");
    const Lines replies = send(kRuleControl, c.elements, c.user);
    // "@437" in the table marks the reply whose text is looked up with errorText() at run time;
    // the other replies are compared as written.
    if (c.replies[0] == "2 0 @437")
      EXPECT_EQ(replies, Lines{"2 0 " + errorText(437)});
    else
      EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(lines("SELECT RuleId || '|' || RuleName FROM HMRule ORDER BY RuleId"), c.rules);
  }
  EXPECT_EQ(criteria("renamed"), "");  // put back by name only: its criteria were replaced
  // Two rule elements and one delete: both rules go, in order.
  ASSERT_EQ(send(kRuleControl, {plainRule(-1, "a"), location(8463, kTape, 0x11, "t"), op(1)}), Lines{"1 1"});
  // No case above adds a rule, so "a" and "b" get the ids 3 and 4, which the delete below names.
  // Hence the ASSERTs: without both rules the delete would prove nothing.
  ASSERT_EQ(send(kRuleControl, {plainRule(-1, "b"), location(8463, kTape, 0x11, "t"), op(1)}), Lines{"1 1"});
  // One operation covers both rule elements before it and gives a single reply.
  EXPECT_EQ(send(kRuleControl, {plainRule(-1, "a", 3), plainRule(-1, "b", 4), op(2)}), Lines{"2 1"});
  EXPECT_EQ(lines("SELECT RuleId FROM HMRule ORDER BY RuleId"), (Lines{"1", "2"}));
  // The audits are not cleared in this test, so this covers the creates, the change and the
  // deletes together.
  EXPECT_TRUE(audits().empty());
}

// The change of policy 1 "Weekly" (enabled, to the vault, rule 1 with media
// status 0x11, pattern "BOX-%d", capacity 5): a request that repeats it
// with the differences of each case.
struct Change {
  std::string name = "Weekly";
  Element destination = location(8464, kVault, 0x2, "Vault");
  int flag = 0x1;
  // Stored as the Param of the rule's criterion 1, not in the policy's row.
  int mask = 0x11;
  int capacity = 5;
  std::vector<Element> extra;  // before the operation
  // When false, the request still answers "3 1" but applies none of its differences.
  bool withRule = true;
};

// The order is fixed: name, destination, flag, pattern, capacity, then the rule at index 5, which
// ChangeWithAnUnknownRule overwrites by that index.
std::vector<Element> changeRequest(const Change& c, int policyId = kWeekly) {
  std::vector<Element> e = {idText(8462, policyId, c.name), c.destination, i32(8466, c.flag),
                            idText(8107, 0, "BOX-%d"), i32(8108, c.capacity)};
  if (c.withRule) {
    std::vector<int> head(15, 0);
    head[0] = policyId;
    head[2] = c.mask;
    // The value for criterion 32, stored as 32:-1.
    head[12] = -1;
    e.push_back(rule(head, policyId == kWeekly ? "weekly rule" : "monthly rule"));
  }
  e.insert(e.end(), c.extra.begin(), c.extra.end());
  e.push_back(op(3));
  return e;
}

// The cases depend on their order, because the places carry over: one adds Truck as in-transit
// location, the next replaces it with Van, the shelf case removes Van, and the last moves the
// destination back from the shelf to the vault.
TEST_F(Rules, PolicyChanges) {
  // Location 13 must exist before the case that replaces Truck with it.
  db.insert("MMExportLocation", {{"ExportLocationId", 13}, {"ExportLocation", std::string("Van")}, {"Type", 2}});
  std::string unscheduled(84, '\0');
  const auto withName = [](const char* name) {
    Change c;
    c.name = name;
    return c;
  };
  // Takes a lambda that edits a default Change, so a case states only how it differs from the
  // stored policy.
  const auto with = [](auto set) {
    Change c;
    set(c);
    return c;
  };
  const struct {
    const char* name;
    Change change;
    // Ids are in hex and parameters in brackets. In the media status record the parameters are
    // themselves ids printed in decimal: 1426064345 is 0x550003d9 and 1426064344 is 0x550003d8.
    Lines records;
    // Id, name, flag, destination as type:value, in-transit location or "-", and rule id. Capacity
    // and media status are not in it, so for those two cases only the record shows the change.
    const char* policy;  // the stored policy afterwards
  } cases[] = {
      {"a rename only", withName("Weekly 2"), {"54000098 21/1 55000125[Weekly] 55000011[Weekly 2]"},
       "1|Weekly 2|1|2:11|-|1"},
      {"nothing changed: no record", Change{}, {}, "1|Weekly|1|2:11|-|1"},
      {"a schedule alone changes only the schedule",
       with([&](Change& c) {
         c.name = "Ignored";
         c.extra = {{4060, unscheduled}};
       }),
       {}, "1|Weekly|1|2:11|-|1"},
      {"without the rule element nothing changes", with([](Change& c) {
         c.name = "Ignored";
         c.withRule = false;
       }),
       {}, "1|Weekly|1|2:11|-|1"},
      {"disabled", with([](Change& c) { c.flag = 0; }), {"54000098 21/1 55000125[Weekly] 55000127[]"},
       "1|Weekly|0|2:11|-|1"},
      {"capacity 5 to 0", with([](Change& c) { c.capacity = 0; }), {"54000098 21/1 55000125[Weekly] 55000134[5]"},
       "1|Weekly|1|2:11|-|1"},
      {"media status 0x11 to 0x14", with([](Change& c) { c.mask = 0x14; }),
       {"5400016f 21/1 550003da[1426064345] 550003dc[1426064344]"}, "1|Weekly|1|2:11|-|1"},
      {"an in-transit location added", with([](Change& c) { c.extra = {location(8467, kTruck, 0xa, "Truck")}; }),
       {"54000098 21/1 55000125[Weekly] 55000131[Truck]"}, "1|Weekly|1|2:11|2:12|1"},
      {"in-transit A replaced by B", with([](Change& c) { c.extra = {location(8467, 13, 0xa, "Van")}; }),
       {"54000098 21/1 55000125[Weekly] 55000130[Truck] 55000131[Van]"}, "1|Weekly|1|2:11|2:13|1"},
      {"to a shelf library", with([](Change& c) { c.destination = location(8464, kShelf, 0x21, "Shelf one"); }),
       // Without its in-transit element the request removes the in-transit location.
       {"54000098 21/1 55000125[Weekly] 55000130[Van] 5500013b[Vault] 5500013e[Shelf one]"}, "1|Weekly|1|4:2|-|1"},
      {"from the shelf library to an export location", Change{},
       {"54000098 21/1 55000125[Weekly] 5500013a[Shelf one] 5500013f[Vault]"}, "1|Weekly|1|2:11|-|1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the records of the case before, as each case lists only its own.
    clearAudits();
    EXPECT_EQ(send(kPolicyControl, changeRequest(c.change)), Lines{"3 1"});
    EXPECT_EQ(audits(), c.records);
    // The in-transit location is joined with LEFT JOIN because a policy may have none; an inner
    // join would lose the policy's row instead of showing "-".
    EXPECT_EQ(lines(
                  "SELECT p.PolicyId || '|' || p.PolicyName || '|' || p.Flag || '|' || d.Type || ':' || d.Value || "
                  "'|' || COALESCE(t.Type || ':' || t.Value, '-') || '|' || r.RuleId FROM HMPolicy p JOIN HMLocation d "
                  "ON d.LocationId = p.DestinationId LEFT JOIN HMLocation t ON t.LocationId = p.InTransitId "
                  "JOIN HMPolicyToRule r ON r.PolicyId = p.PolicyId WHERE p.PolicyId = 1"),
              Lines{c.policy});
    // Put back the name, flag and capacity a case changed; the places stay
    // for the next case.
    db.exec("UPDATE HMPolicy SET PolicyName = 'Weekly', Flag = 1, ContainerCapacity = 5 WHERE PolicyId = 1");
    // 17 is 0x11, the media status that the other cases send. Left at 0x14, the next case would
    // differ from the stored rule in more than its own change.
    db.exec("UPDATE HMRuleToSchema SET Param = 17 WHERE RuleId = 1 AND SchemaType = 1");
  }
}

// A failed rule update answers its text and changes nothing.
TEST_F(Rules, ChangeWithAnUnknownRule) {
  Change c;
  std::vector<Element> e = changeRequest(c);
  // Index 5 is the rule element, present because withRule is true by default; no rule has the id
  // 99.
  e[5] = plainRule(-1, "ghost", 99);
  const Lines replies = send(kPolicyControl, e);
  // An ASSERT, since the next line reads the first reply.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], "3 0 The rule of the media movement policy could not be updated: " + errorText(4));
  EXPECT_TRUE(audits().empty());
}

}  // namespace
