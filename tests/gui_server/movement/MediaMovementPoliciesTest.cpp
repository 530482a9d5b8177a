// Media movement policies and rules: the policy list and details as each
// user sees them, the rule list, the rule record with and without a type-32
// criterion, the drop-down lists with and without automatic containers,
// the media of a policy's rule (sides merged, flags, locations) and the copy
// association records.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MediaMovementViewsFixture.h"
#include "platform/mm/MediaInfoForGUI.h"

namespace {

using namespace mm::test::movement;
using mm::test::HostCallRun;
using mm::test::words;

class MediaMovementPolicies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    addMovementFixture(db);
    // Rule 50 (policy 10): the media of library 1 and of the vault.
    criterion(50, 2, 1, 0x1);
    criterion(50, 2, 5, 0x2);
    // Rule 51, of no policy: a status, a value with its flag, a number of
    // type 128, a source export location by id 0, and a type-32 value.
    db.insert("HMRule", {{"RuleId", 51}, {"RuleName", std::string("vault rule")}});
    criterion(51, 1, 0x80, 0);
    criterion(51, 4, 7, 3);
    criterion(51, 128, 9, 0);
    criterion(51, 2, 0, 0x2);
    criterion(51, 32, 0, 0);
  }
  void criterion(int rule, int type, int param, int flag) {
    db.insert("HMRuleToSchema", {{"RuleId", rule}, {"SchemaType", type}, {"Param", param}, {"Flag", flag}});
  }
  // The rule record of element 8465 as the peers read it.
  static std::string ruleRecord(std::vector<int> values, const std::string& name) {
    std::string record;
    for (int v : values) record += words({v});
    record += name;
    return record.substr(0, 56 + name.size());
  }
  EvMediaMgr mgr;
};

// The policy list: four elements per policy the user manages, no row end
// between rows, one 2052 of 1 at the end, also when nothing is listed.
TEST_F(MediaMovementPolicies, PolicyList) {
  const std::vector<ReplyElement> policy10 = {
      {8462, idText(10, "Weekly")},
      {8475, idText(50, "weekly rule")},
      {8466, idText(1, "every week")},
      {8464, place(5, 0x2 | 0x4, "Vault")},
  };
  const std::vector<ReplyElement> policy11 = {
      {8462, idText(11, "Secret")},
      {8475, idText(0, "")},
      {8466, idText(0, "")},
      {8464, place(1, 0x11, "Tape%Lib")},
  };
  const ReplyElement end{2052, words({1})};
  struct Case {
    const char* name;
    int user;
    std::vector<ReplyElement> elements;
  };
  std::vector<ReplyElement> both = policy10;
  both.insert(both.end(), policy11.begin(), policy11.end());
  both.push_back(end);
  std::vector<ReplyElement> alices = policy10;
  alices.push_back(end);
  const Case cases[] = {
      {"alice", kAlice, alices},
      {"carol", kCarol, both},
      {"bob: none", kBob, {end}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostCallRun run = lookupAs(mgr, c.user, "EvMediaMgr::onMsgGetMovementPolicyList", {0});
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(elementsOf(run, 1115), c.elements);
  }
}

// The details of policy 10: its rule's sources and record first, then the
// nine policy elements and one 2052 of 1; refused for a user who may not
// manage it, with an empty reply.
TEST_F(MediaMovementPolicies, PolicyDetails) {
  const HostCallRun run = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetPolicyDetails", {0, 10});
  const std::vector<ReplyElement> expected = {
      {8463, paddedPlace(1, 0x11, "Tape%Lib")},
      {8463, paddedPlace(5, 0x2 | 0x4, "Vault")},
      {8465, ruleRecord({50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}, "weekly rule")},
      {8462, idText(10, "Weekly")},
      {8466, idText(1, "every week")},
      {8493, ""},
      {8464, place(5, 0x2 | 0x4, "Vault")},
      {8467, place(6, 0x2 | 0x8, "Transit")},
      {8107, idText(60, "")},
      {8108, words({20})},
      {9203, words({5})},
      {9204, words({30})},
      {2052, words({1})},
  };
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(elementsOf(run, 1116), expected);

  const HostCallRun refused = lookupAs(mgr, kBob, "EvMediaMgr::onMsgGetPolicyDetails", {0, 10});
  ASSERT_EQ(refused.replies.size(), 1u);
  EXPECT_EQ(refused.result, 0);
  EXPECT_TRUE(refused.replies[0].elements.empty());
}

// The rule list sends every rule without a rights check.
TEST_F(MediaMovementPolicies, RuleList) {
  for (int user : {kBob, kCarol}) {
    const HostCallRun run = lookupAs(mgr, user, "EvMediaMgr::onMsgGetTmRules", {});
    EXPECT_EQ(elementsOf(run, 1120), (std::vector<ReplyElement>{{8475, idText(50, "weekly rule")},
                                                                 {8475, idText(51, "vault rule")},
                                                                 {2052, words({1})}}));
  }
  db.exec("DELETE FROM HMRule");
  EXPECT_EQ(elementsOf(lookupAs(mgr, kBob, "EvMediaMgr::onMsgGetTmRules", {}), 1120),
            (std::vector<ReplyElement>{{2052, words({1})}}));
}

// The rule record: a type-32 value of 0 or more clears the words it
// replaces; without it, word 12 stays -1 and the others are kept.  A rule
// without criteria sends no record, but its policies and the row end.
TEST_F(MediaMovementPolicies, RuleDetails) {
  struct Case {
    const char* name;
    int rule;
    bool dropType32;
    std::vector<ReplyElement> elements;
  };
  const ReplyElement source51{8463, paddedPlace(0, 0x2 | 0x4, "")};
  const ReplyElement end{2052, words({1})};
  const Case cases[] = {
      {"type-32 criterion", 51, false,
       {source51, {8465, ruleRecord({51, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "vault rule")}, end}},
      {"no type-32 criterion", 51, true,
       {source51, {8465, ruleRecord({51, 3, 0x80, 7, 0, 0, 0, 9, 0, 0, 0, 0, -1, 0, 0}, "vault rule")}, end}},
      {"with its policy", 50, false,
       {{8463, paddedPlace(1, 0x11, "Tape%Lib")},
        {8463, paddedPlace(5, 0x2 | 0x4, "Vault")},
        {8465, ruleRecord({50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}, "weekly rule")},
        {8462, idText(10, "Weekly")},
        end}},
      {"no criteria", 52, false, {end}},
  };
  db.insert("HMRule", {{"RuleId", 52}, {"RuleName", std::string("empty rule")}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dropType32) db.exec("DELETE FROM HMRuleToSchema WHERE SchemaType = 32");
    const HostCallRun run = lookupAs(mgr, kBob, "EvMediaMgr::onMsgGetTmRuleDetails", {0, static_cast<unsigned>(c.rule)});
    EXPECT_EQ(elementsOf(run, 1122), c.elements);
  }
}

// The drop-down lists: rules of manageable policies, libraries, shelves,
// export locations, then the containers (automatic ones only when
// "MMCONFIG_SHOW_AUTO_CONTAINER" is above 0), then one 2052 of 1.
TEST_F(MediaMovementPolicies, DropDownLists) {
  db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", kAlice}, {"RightId", 1}, {"EntityCode", 0x801},
                                {"EntityId", 1}, {"DomainId", 2}});
  grantManage(db, kAlice, mm::security::kEntityContainer, 61);
  db.insert("MMContainer", {{"ContainerId", 61}, {"ContainerName", std::string("Auto 1")}, {"AutoCreated", 1}});
  struct Case {
    const char* name;
    std::optional<int> showAutomatic;
    std::vector<ReplyElement> containers;
  };
  const std::vector<ReplyElement> box1 = {{8107, idText(60, "Box 1")}, {2052, words({0})}};
  // In the procedure's order: by name.
  std::vector<ReplyElement> both = {{8107, idText(61, "Auto 1")}, {2052, words({0})}};
  both.insert(both.end(), box1.begin(), box1.end());
  const Case cases[] = {
      {"setting missing", std::nullopt, box1},
      {"setting 0", 0, box1},
      {"setting 1", 1, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMConfigs WHERE name = 'MMCONFIG_SHOW_AUTO_CONTAINER'");
    if (c.showAutomatic)
      db.exec("INSERT INTO MMConfigs (name, value) VALUES ('MMCONFIG_SHOW_AUTO_CONTAINER', ?1)", {*c.showAutomatic});
    const HostCallRun run = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetTmComprehensiveDropDownLists", {});
    std::vector<ReplyElement> expected = {
        {8475, idText(50, "")},
        {8185, place(1, 0x11, "Tape%Lib")},
        {8185, place(2, 0x21, "Shelf")},
        {8464, place(5, 0x2 | 0x4, "Vault")},
    };
    expected.insert(expected.end(), c.containers.begin(), c.containers.end());
    expected.push_back({2052, words({1})});
    EXPECT_EQ(elementsOf(run, 1121), expected);
  }
  // A user of no policy, library, location or container: the row end alone.
  EXPECT_EQ(elementsOf(lookupAs(mgr, kBob, "EvMediaMgr::onMsgGetTmComprehensiveDropDownLists", {}), 1121),
            (std::vector<ReplyElement>{{8185, place(2, 0x21, "Shelf")}, {2052, words({1})}}));
}

// The media of policy 10's rule: medium 201 in slot 12, medium 202 with two
// sides, medium 204 at the vault (outside the library); an empty list
// sends nothing.
TEST_F(MediaMovementPolicies, MediaOfPolicyRule) {
  db.insert("MMSlot", {{"SlotId", 12}, {"SlotName", std::string("Slot 12")}, {"MediaId", 201}});
  db.insert("MMVolume", {{"VolumeId", 2021}, {"MediaId", 202}, {"MediaSideId", 1}, {"VolumeFlags", 1}});
  db.insert("MMVolume", {{"VolumeId", 2022}, {"MediaId", 202}, {"MediaSideId", 2}, {"VolumeFlags", 7}});
  db.insert("MMMedia", {{"MediaId", 204}, {"BarCode", std::string("B204")}, {"MediaLocation", 3},
                        {"ExportLocationId", 5}, {"IsInMediaGroup", 1}});
  db.exec("DELETE FROM MMMedia WHERE MediaId = 203");

  std::vector<MediaInfoForGUI> media;
  EXPECT_TRUE(mgr.getMediaListForPolicyRule(0, 10, 0, media));
  ASSERT_EQ(media.size(), 3u);
  EXPECT_EQ(media[1].MediaId, 202);
  EXPECT_EQ(media[1].SideCount, 2);
  EXPECT_EQ(media[1].VolumeIdSide1, 2021);
  EXPECT_EQ(media[1].VolumeIdSide2, 2022);
  // Active first side, appendable second side, spare.
  EXPECT_EQ(media[1].Attributes, 0x80 | 0x10 | 0x400000 | 0x20000 | 0x100000);

  const HostCallRun run = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetTmMediaForPolicyRule", {0, 10, 0});
  const auto rows = rowsOf(elementsOf(run, 1125));
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<ReplyElement> medium201 = {
      {2250, idText(201, "B201")},
      {8217, ""},
      {2254, place(1, 12, "Slot 12")},
      {8262, idText(1, "Tape%Lib")},
      {8393, "Not available/Not available"},
      {8274, words({0x20000})},
      {2252, words({1}) + "Unknown location"},
      {8572, "Not set"},
      {2052, words({0})},
  };
  EXPECT_EQ(rows[0], medium201);
  EXPECT_EQ(payloadOf(rows[2], 2254), place(3, 0, "Vault"));
  EXPECT_EQ(payloadOf(rows[2], 8262), idText(0, "Not available"));
  EXPECT_EQ(payloadOf(rows[2], 8274), words({0x2 | 0x1}));  // outside, in a media group

  const HostCallRun empty = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetTmMediaForPolicyRule", {0, 11, 0});
  ASSERT_EQ(empty.replies.size(), 1u);
  EXPECT_TRUE(empty.replies[0].elements.empty());
}

// Copy association records: 144 bytes, names cut to 63 characters; one
// 2052 of 0 after them, also when there are none.
TEST_F(MediaMovementPolicies, CopyAssociations) {
  const HostCallRun none = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetTmPolicyToCopyAssociations", {0, 10});
  EXPECT_EQ(elementsOf(none, 1127), (std::vector<ReplyElement>{{2052, words({0})}}));

  const std::string longName(70, 'c');
  db.insert("archGroup", {{"id", 6}, {"name", std::string("Gold")}});
  db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", longName}});
  db.insert("HMPolicyToCopy", {{"PolicyId", 10}, {"ArchGroupId", 6}, {"CopyId", 7}});
  const HostCallRun run = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetTmPolicyToCopyAssociations", {0, 10});
  std::string record = words({6, 7, 1, 0});
  std::string name(64, '\0');
  name.replace(0, 4, "Gold");
  record += name;
  std::string copy(64, '\0');
  copy.replace(0, 63, longName.substr(0, 63));
  record += copy;
  ASSERT_EQ(record.size(), 144u);
  EXPECT_EQ(elementsOf(run, 1127), (std::vector<ReplyElement>{{8485, record}, {2052, words({0})}}));
}

}  // namespace
