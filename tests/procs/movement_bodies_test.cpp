// The SQLite and native bodies of the media movement procedures, run through
// their bindings over one small configuration: a library, a shelf library
// and an export location vault with its in-transit location, three
// policies (two sharing one rule), one action with its history, media in a
// slot, in a container at the vault and in a drive, containers made by a
// user and automatically, and two storage policies with three copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMS2CloneHaulMarkPolicy.h"
#include "Db/Proc/MMS2GetContainersList.h"
#include "Db/Proc/MMS2GetHaulMarkPoliciesforLibrary.h"
#include "Db/Proc/MMS2GetMediaListInContainer.h"
#include "Db/Proc/MMS2GetShelfLibList.h"
#include "Db/Proc/MMS2GetTMRuleToSchema.h"
#include "Db/Proc/MMS2GetTmMediaForPolicyRuleSP.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyList.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyUpdateList.h"
#include "Db/Proc/MMS2GettmActionDetails.h"
#include "Db/Proc/MMS2GettmActions.h"
#include "Db/Proc/MMS2GettmExportLocations.h"
#include "Db/Proc/MMS2GettmMovementHistory.h"
#include "Db/Proc/MMS2GettmMovementPolicyList.h"
#include "Db/Proc/MMS2GettmPolicyDetails.h"
#include "Db/Proc/MMS2GettmRuleAssociations.h"
#include "Db/Proc/MMS2GettmRules.h"
#include "Db/Proc/MMS2UpdateHaulMarkPolicyDetails.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/security/SecurityRights.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;
using Rows = std::map<std::string, std::vector<std::string>>;

constexpr int kLibA = 1;      // type 1
constexpr int kShelfB = 2;    // type 8
constexpr int kVault = 10;    // export location, type 1
constexpr int kTransit = 11;  // export location, type 2
constexpr int kLocLibA = 100, kLocVault = 101, kLocTransit = 102, kLocShelfB = 103;
constexpr int kWeekly = 1;  // to the vault through the transit location; rule 50; copy 201
constexpr int kToShelf = 2;  // to shelf B; rule 51
constexpr int kToLib = 3;    // to library A; rule 51
constexpr int kAction = 70;
constexpr int kAlice = 5, kBob = 6;

class MovementBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("MMLibrary", {{"LibraryId", kLibA}, {"LibraryName", "libA"}, {"AliasName", "Library A"},
                            {"LibraryTypeId", 1}});
    db.insert("MMLibrary", {{"LibraryId", kShelfB}, {"LibraryName", "shelfB"}, {"AliasName", "Shelf B"},
                            {"LibraryTypeId", 8}, {"LibraryVendor", "none"}, {"Descript", "the shelf"}});
    db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", "shelfC"}, {"LibraryTypeId", 8}});
    db.insert("MMExportLocation", {{"ExportLocationId", kVault}, {"ExportLocation", "Vault"}, {"Type", 1},
                                   {"Descript", "off site"}});
    db.insert("MMExportLocation", {{"ExportLocationId", kTransit}, {"ExportLocation", "Transit"}, {"Type", 2}});
    for (const auto& [id, type, value] : {std::tuple{kLocLibA, 1, kLibA}, std::tuple{kLocVault, 2, kVault},
                                          std::tuple{kLocTransit, 2, kTransit}, std::tuple{kLocShelfB, 4, kShelfB}})
      db.insert("HMLocation", {{"LocationId", id}, {"Type", type}, {"Value", value}});
    for (const auto& [id, type, text] : {std::tuple{1, 1, "media status"}, std::tuple{2, 2, "source location"},
                                         std::tuple{3, 16, "retention"}, std::tuple{4, 4, "type 4"}})
      db.insert("HMRuleSchema", {{"SchemaId", id}, {"Type", type}, {"Descript", text}});

    db.insert("HMRule", {{"RuleId", 50}, {"RuleName", "weekly rule"}, {"Flag", 3}});
    db.insert("HMRule", {{"RuleId", 51}, {"RuleName", "shared rule"}});
    addCriterion(50, 2, 2, kLibA, 1);
    addCriterion(50, 2, 2, kVault, 2);
    addCriterion(50, 1, 1, 0x11, 0);
    addCriterion(50, 3, 16, 30, 0);
    addCriterion(51, 2, 2, kLibA, 1);
    addPolicy(kWeekly, "Offsite weekly", 0x3, kLocVault, kLocTransit, "weekly", 50);
    addPolicy(kToShelf, "To shelf", 0x1, kLocShelfB, 0, nullptr, 51);
    addPolicy(kToLib, "To library", 0, kLocLibA, 0, "", 51);

    db.insert("archGroup", {{"id", 200}, {"name", "SP one"}});
    db.insert("archGroup", {{"id", 300}, {"name", "SP two"}});
    db.insert("archGroupCopy", {{"id", 201}, {"archGroupId", 200}, {"name", "primary"}});
    db.insert("archGroupCopy", {{"id", 202}, {"archGroupId", 200}, {"name", "aux"}});
    db.insert("archGroupCopy", {{"id", 301}, {"archGroupId", 300}, {"name", "primary"}});
    db.insert("HMPolicyToCopy", {{"PolicyId", kWeekly}, {"ArchGroupId", 200}, {"CopyId", 201}});

    db.insert("MMContainer", {{"ContainerId", 60}, {"ContainerName", "Box 1"}, {"Capacity", 20},
                              {"Descript", "blue box"}, {"DueBackTime", 1700000000}});
    db.insert("MMContainer", {{"ContainerId", 61}, {"ContainerName", "Auto 1"}, {"AutoCreated", 1}});
    db.insert("MMMedia", {{"MediaId", 1000}, {"BarCode", "A1"}, {"LibraryId", kLibA}, {"MediaLocation", 1}});
    db.insert("MMMedia", {{"MediaId", 1001}, {"BarCode", "A2"}, {"LibraryId", kLibA}, {"MediaLocation", 3},
                          {"ExportLocationId", kVault}, {"ContainerId", 60}});
    db.insert("MMMedia", {{"MediaId", 1002}, {"BarCode", "B1"}, {"LibraryId", kShelfB}, {"MediaLocation", 2}});

    db.insert("SecUsers", {{"UserId", kAlice}, {"UserName", "alice"}});
    db.insert("SecUsers", {{"UserId", kBob}, {"UserName", "bob"}});
    db.insert("HMAction", {{"ActionId", kAction}, {"PolicyId", kWeekly}, {"JobId_h", 1}, {"JobId_l", 2},
                           {"UserId", kAlice}, {"InTransitId", kLocTransit}, {"SourceId", kLocLibA},
                           {"DestinationId", kLocVault}, {"ActionState", 3}, {"ContainerId", 60},
                           {"StartTime", "2024-01-02 03:04:05"}});
    addHistory(80, kAction, 1000, 0x4, "-30 minutes", 0);
    addHistory(81, kAction, 1001, 0x8, "-20 minutes", 1700000000);
    addHistory(82, kAction, 1000, 0x10, "-10 minutes", 0);
    addHistory(83, 71, 1002, 0x2, "-3 days", 0);
  }

  void addCriterion(int rule, int schemaId, int type, int param, int flag) {
    db.insert("HMRuleToSchema", {{"RuleId", rule}, {"SchemaId", schemaId}, {"SchemaType", type}, {"Param", param},
                                 {"Flag", flag}});
  }
  void addPolicy(int id, const char* name, int flag, int destination, int inTransit, const char* description,
                 int rule) {
    db.insert("HMPolicy", {{"PolicyId", id}, {"PolicyName", name}, {"Flag", flag}, {"DestinationId", destination},
                           {"InTransitId", inTransit},
                           {"Descript", description ? mm::db::SqlValue(description) : mm::db::SqlValue(nullptr)},
                           {"ContainerPattern", "box-%d"}, {"DelayTimeInMinutes", 15}});
    db.insert("HMPolicyToRule", {{"PolicyId", id}, {"RuleId", rule}});
  }
  void addHistory(int id, int action, int media, int state, const char* ago, long long dueBack) {
    db.exec("INSERT INTO HMHistory (HistoryId, ActionId, PolicyId, MediaId, State, SourceId, DestinationId, "
            "InTransitId, UserId, StartTime, DueBackTime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
            "datetime('now', ?10), ?11)",
            {id, action, action == kAction ? kWeekly : 0, media, state, kLocLibA, kLocVault, kLocTransit, kAlice,
             std::string(ago), dueBack});
  }
  void grant(int user, int entityCode, int entityId) {
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", user},
                                  {"RightId", mm::security::kRightManage}, {"EntityCode", entityCode},
                                  {"EntityId", entityId}, {"DomainId", 2}});
  }
};

TEST_F(MovementBodies, ActionsCarryTheirPolicyLocationsJobUserAndContainer) {
  MMS2GettmActions actions(nullptr);
  actions.setValues(0);
  std::vector<MMS2GettmActions_t> rows = readRows(actions, [](const MMS2GettmActions_t& r) {
    MMS2GettmActions_t copy;
    copy = r;
    return copy;
  });
  ASSERT_EQ(rows.size(), 1u);
  const MMS2GettmActions_t& a = rows[0];
  EXPECT_EQ(a.o_ActionId, kAction);
  EXPECT_EQ(a.o_ActionJobId, (1LL << 32) | 2);
  EXPECT_STREQ(a.o_PolicyName, "Offsite weekly");
  EXPECT_STREQ(a.o_PolicyDescript, "weekly");
  EXPECT_EQ(a.o_InTransitId, kLocTransit);
  EXPECT_STREQ(a.o_inTransitName, "Transit");
  EXPECT_EQ(a.o_StartTIme, 1704164645);
  EXPECT_EQ(std::tuple(a.o_SourceId, a.o_SrcLocType, a.o_SrcExportLocType, a.o_SrcLocId),
            std::tuple(kLocLibA, 1, 0, kLibA));
  EXPECT_STREQ(a.o_SrcLocName, "Library A");
  EXPECT_EQ(std::tuple(a.o_DestinationId, a.o_DestLocType, a.o_DestExportLocType, a.o_DestLocId),
            std::tuple(kLocVault, 2, 1, kVault));
  EXPECT_STREQ(a.o_DestLocName, "Vault");
  EXPECT_STREQ(a.o_UserName, "alice");
  EXPECT_EQ(a.o_curMediaContainerId, 60);
  EXPECT_STREQ(a.o_curMediaContainerName, "Box 1");
  EXPECT_EQ(a.o_ActionState, 3);

  MMS2GettmActions ofOtherPolicy(nullptr);
  ofOtherPolicy.setValues(kToShelf);
  EXPECT_TRUE(readRows(ofOtherPolicy, [](const MMS2GettmActions_t& r) { return r.o_ActionId; }).empty());
}

TEST_F(MovementBodies, ActionDetailsGiveTheActionStateOrTheEntrysStateBits) {
  struct Row {
    int history, media, state, location, locationType, exportType, container;
    bool operator==(const Row&) const = default;
  };
  auto details = [](int action, int history) {
    MMS2GettmActionDetails object(nullptr);
    object.setValues(action, history);
    return readRows(object, [](const MMS2GettmActionDetails_t& r) {
      return Row{r.o_HistoryId, r.o_MediaId, r.o_ActionState, r.o_CurrentLocId, r.o_LocationType,
                 r.o_ExportLocType, r.o_ContainerId};
    });
  };
  // The action's media, each from its latest entry, with the action's state.
  EXPECT_EQ(details(kAction, 0), (std::vector<Row>{{82, 1000, 3, kLibA, 1, 1, 0}, {81, 1001, 3, kVault, 2, 1, 60}}));
  // One entry with its history state bits, whatever action is named.
  EXPECT_EQ(details(kAction, 80), (std::vector<Row>{{80, 1000, 0x4, kLibA, 1, 1, 0}}));
  EXPECT_EQ(details(0, 83), (std::vector<Row>{{83, 1002, 0x2, kShelfB, 4, 8, 0}}));
  EXPECT_TRUE(details(99, 0).empty());

  MMS2GettmActionDetails one(nullptr);
  one.setValues(kAction, 81);
  ASSERT_EQ(getOneRow(&one, false, -1, 0), 0);
  const MMS2GettmActionDetails_t& r = *one.getDataPtr();
  EXPECT_STREQ(r.o_ContainerName, "Box 1");
  EXPECT_EQ(std::tuple(r.o_sourceId, r.o_sourceLocType, r.o_sourceLocValue), std::tuple(kLocLibA, 1, kLibA));
  EXPECT_STREQ(r.o_destLocName, "Vault");
  EXPECT_STREQ(r.o_mediaLibName, "Library A");
  EXPECT_EQ(r.o_dueBackTimeInt, 1700000000);
  EXPECT_STREQ(r.o_dueBackTime, "2023-11-14 22:13:20");
}

TEST_F(MovementBodies, HistoryKeepsTheWindowAndTheRowsOfOneActionTogether) {
  struct Case {
    int policy, referenceTime, window;
    Ids history;
  };
  const Case cases[] = {
      {0, 0, 60, {80, 81, 82}},       // now, the last hour
      {0, 0, 15, {82}},               // the last quarter of an hour
      {0, 0, 5 * 24 * 60, {80, 81, 82, 83}},
      {kWeekly, 0, 5 * 24 * 60, {80, 81, 82}},
      {0, 1000, 60, {80, 81, 82, 83}},  // long ago as the reference: every later entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.policy) + "," + std::to_string(c.window));
    MMS2GettmMovementHistory history(nullptr);
    history.setValues(c.policy, c.referenceTime, c.window);
    Ids ids = readRows(history, [](const MMS2GettmMovementHistory_t& r) { return r.o_HistoryId; });
    EXPECT_EQ((std::multiset<int>(ids.begin(), ids.end())), (std::multiset<int>(c.history.begin(), c.history.end())));
  }
  MMS2GettmMovementHistory all(nullptr);
  all.setValues(0, 0, 5 * 24 * 60);
  using Entry = std::tuple<int, int, int, int>;
  EXPECT_EQ(readRows(all,
                     [](const MMS2GettmMovementHistory_t& r) {
                       return Entry(r.o_ActionId, r.o_HistoryId, r.o_DestLocId, r.o_IntransitId);
                     }),
            (std::vector<Entry>{{71, 83, kVault, kLocTransit},
                                {kAction, 80, kVault, kLocTransit},
                                {kAction, 81, kVault, kLocTransit},
                                {kAction, 82, kVault, kLocTransit}}));
}

TEST_F(MovementBodies, PolicyListAndDetailsNameTheLibraryOrExportLocationOfEachLocation) {
  MMS2GettmMovementPolicyList list(nullptr);
  list.setValues(0);
  using Item = std::tuple<int, int, int, std::string, int, std::string, bool>;
  EXPECT_EQ(readRows(list,
                     [](const MMS2GettmMovementPolicyList_t& r) {
                       return Item(r.o_PolicyId, r.o_DestinationType, r.o_DestinationId, r.o_LocationName,
                                   r.o_RuleId, r.o_RuleName, r.o_PolicyDescript != nullptr);
                     }),
            (std::vector<Item>{{kWeekly, 2, kVault, "Vault", 50, "weekly rule", true},
                               {kToShelf, 4, kShelfB, "Shelf B", 51, "shared rule", false},
                               {kToLib, 1, kLibA, "Library A", 51, "shared rule", false}}));

  MMS2GettmPolicyDetails details(nullptr);
  details.setValues(kWeekly);
  ASSERT_EQ(getOneRow(&details, false, -1, 0), 0);
  const MMS2GettmPolicyDetails_t& d = *details.getDataPtr();
  EXPECT_EQ(std::tuple(d.o_DestinationId, d.o_DestType, d.o_DestExpLocType, d.o_DestinationLibType),
            std::tuple(kVault, 2, 1, 0));
  EXPECT_EQ(std::tuple(d.o_InTransitId, d.o_IntransitType, d.o_TransExpLocType), std::tuple(kTransit, 2, 2));
  EXPECT_STREQ(d.o_TransitLocName, "Transit");
  EXPECT_STREQ(d.o_ContainerPattern, "box-%d");
  EXPECT_EQ(d.o_DelayTimeInMinutes, 15);
  MMS2GettmPolicyDetails shelf(nullptr);
  shelf.setValues(kToShelf);
  ASSERT_EQ(getOneRow(&shelf, false, -1, 0), 0);
  EXPECT_EQ(std::tuple(shelf.getDataPtr()->o_DestType, shelf.getDataPtr()->o_DestinationLibType,
                       shelf.getDataPtr()->o_InTransitId),
            std::tuple(4, 8, 0));
  MMS2GettmPolicyDetails none(nullptr);
  none.setValues(99);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

// A heap text set by one fetch is freed and left null by a later fetch of a
// row without one; the row struct frees the last one (the sanitizer build
// shows nothing is freed twice or leaked).
TEST_F(MovementBodies, HeapTextsFollowTheRowsFetched) {
  db.exec("UPDATE HMPolicy SET Descript = 'to the shelf' WHERE PolicyId = ?1", {kToShelf});
  MMS2GettmMovementPolicyList list(nullptr);
  list.setValues(0);
  int state = 0;
  ASSERT_EQ(getNextRow(&list, &state, -1, 0), 0);
  EXPECT_STREQ(list.getDataPtr()->o_PolicyDescript, "weekly");
  ASSERT_EQ(getNextRow(&list, &state, -1, 0), 0);
  EXPECT_STREQ(list.getDataPtr()->o_PolicyDescript, "to the shelf");
  ASSERT_EQ(getNextRow(&list, &state, -1, 0), 0);
  EXPECT_EQ(list.getDataPtr()->o_PolicyDescript, nullptr);

  MMS2GetHaulMarkPoliciesforLibrary library(nullptr);
  library.setValues(kAlice, kLibA);
  std::vector<std::tuple<int, int, bool>> policies = readRows(library, [](const MMS2GetHaulMarkPoliciesforLibrary_t& r) {
    return std::tuple(r.o_HaulMarkPolicyId, r.o_HaulMarkPolicyType, r.o_Description != nullptr);
  });
  EXPECT_EQ(policies, (std::vector<std::tuple<int, int, bool>>{{kWeekly, 1, true}, {kToShelf, 1, true},
                                                               {kToLib, 1, false}}));
  EXPECT_EQ(library.getDataPtr()->o_Description, nullptr);

  MMS2GetShelfLibList shelves(nullptr);
  shelves.setValues(kAlice, 0);
  state = 0;
  ASSERT_EQ(getNextRow(&shelves, &state, -1, 0), 0);
  EXPECT_STREQ(shelves.getDataPtr()->o_libraryDescription, "the shelf");
  ASSERT_EQ(getNextRow(&shelves, &state, -1, 0), 0);
  EXPECT_EQ(shelves.getDataPtr()->o_libraryDescription, nullptr);
  EXPECT_EQ(getNextRow(&shelves, &state, -1, 0), 100);
}

TEST_F(MovementBodies, ShelfLibrariesOneOrAll) {
  for (const auto& [library, expected] : {std::pair{0, Ids{kShelfB, 3}}, std::pair{kShelfB, Ids{kShelfB}},
                                          std::pair{kLibA, Ids{}}}) {
    MMS2GetShelfLibList shelves(nullptr);
    shelves.setValues(0, library);
    EXPECT_EQ(readRows(shelves, [](const MMS2GetShelfLibList_t& r) { return r.o_LibraryId; }), expected);
  }
  MMS2GetShelfLibList shelf(nullptr);
  shelf.setValues(0, kShelfB);
  ASSERT_EQ(getOneRow(&shelf, false, -1, 0), 0);
  EXPECT_STREQ(shelf.getDataPtr()->o_AliasName, "Shelf B");
  EXPECT_STREQ(shelf.getDataPtr()->o_libraryVendor, "none");
  EXPECT_EQ(shelf.getDataPtr()->o_libraryTotalNumMedia, 1);
}

TEST_F(MovementBodies, RulesCriteriaAndAssociations) {
  for (const auto& [id, name, expected] : {std::tuple{0, "", Ids{50, 51}}, std::tuple{51, "", Ids{51}},
                                           std::tuple{0, "WEEKLY RULE", Ids{50}}, std::tuple{0, "x' OR '1'='1", Ids{}}}) {
    for (int newBase : {1, 0}) {
      BaseScope base(newBase);
      MMS2GettmRules rules(nullptr);
      rules.setValues(id, name);
      EXPECT_EQ(readRows(rules, [](const MMS2GettmRules_t& r) { return r.o_RuleId; }), expected) << name;
    }
  }
  MMS2GetTMRuleToSchema criteria(nullptr);
  criteria.setValues(50);
  using Criterion = std::tuple<int, int, int, std::string, int, std::string>;
  EXPECT_EQ(readRows(criteria,
                     [](const MMS2GetTMRuleToSchema_t& r) {
                       return Criterion(r.o_SchemaType, r.o_Param, r.o_Flag, r.o_SchemaDescript, r.o_LocationType,
                                        r.o_LocationName);
                     }),
            (std::vector<Criterion>{{2, kLibA, 1, "source location", 0, "Library A"},
                                    {2, kVault, 2, "source location", 1, "Vault"},
                                    {1, 0x11, 0, "media status", 0, ""},
                                    {16, 30, 0, "retention", 0, ""}}));
  MMS2GettmRuleAssociations users(nullptr);
  users.setValues(51);
  using Use = std::tuple<int, int, int>;
  EXPECT_EQ(readRows(users, [](const MMS2GettmRuleAssociations_t& r) {
              return Use(r.o_PolicyId, r.o_DestinationId, r.o_IntransitId);
            }),
            (std::vector<Use>{{kToShelf, kShelfB, 0}, {kToLib, kLibA, 0}}));
  MMS2GettmRuleAssociations unused(nullptr);
  unused.setValues(52);
  int state = 0;
  EXPECT_EQ(getNextRow(&unused, &state, -1, 0), 100);
}

TEST_F(MovementBodies, ExportLocationsAreThoseTheUserMaySee) {
  grant(kAlice, mm::security::kEntityExportLocation, kVault);
  grant(kBob, mm::security::kEntityExportLocation, 0);  // every export location of the domain
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "9"), 0);
  struct Case {
    int user;
    Ids locations;
  };
  for (const Case& c : {Case{0, {}}, Case{kAlice, {kVault}}, Case{kBob, {kTransit, kVault}}, Case{9, {kTransit, kVault}},
                        Case{7, {}}}) {
    MMS2GettmExportLocations locations(nullptr);
    locations.setValues(c.user);
    EXPECT_EQ(readRows(locations, [](const MMS2GettmExportLocations_t& r) { return r.LocationId; }), c.locations)
        << "user " << c.user;
  }
  MMS2GettmExportLocations vault(nullptr);
  vault.setValues(kAlice);
  ASSERT_EQ(getOneRow(&vault, false, -1, 0), 0);
  EXPECT_EQ(vault.getDataPtr()->o_numMedia, 1);
  EXPECT_STREQ(vault.getDataPtr()->LocationDesc, "off site");
}

TEST_F(MovementBodies, ContainersLeaveOutTheAutomaticOnesWhenAsked) {
  for (const auto& [leaveOut, expected] : {std::pair{0, Ids{61, 60}}, std::pair{1, Ids{60}}}) {
    MMS2GetContainersList containers(nullptr);
    containers.setValues(leaveOut);
    EXPECT_EQ(readRows(containers, [](const MMS2GetContainersList_t& r) { return r.o_ContainerId; }), expected);
  }
  MMS2GetContainersList box(nullptr);
  box.setValues(1);
  ASSERT_EQ(getOneRow(&box, false, -1, 0), 0);
  EXPECT_STREQ(box.getDataPtr()->o_Description, "blue box");
  EXPECT_EQ(box.getDataPtr()->o_numMedia, 1);
  EXPECT_EQ(box.getDataPtr()->o_dueBackDateInt, 1700000000);
  EXPECT_STREQ(box.getDataPtr()->o_dueBackDate, "2023-11-14 22:13:20");
}

TEST_F(MovementBodies, PolicyCopyListMarksTheCopiesOfThePolicy) {
  MMS2GetTmPolicyToCopyList copies(nullptr);
  copies.setValues(kWeekly, kAlice);
  using Copy = std::tuple<int, int, int>;
  EXPECT_EQ(readRows(copies, [](const MMS2GetTmPolicyToCopyList_t& r) {
              return Copy(r.o_archGroupId, r.o_copyId, r.o_isSelected);
            }),
            (std::vector<Copy>{{200, 201, 1}, {200, 202, 0}, {300, 301, 0}}));
}

using Entry = std::tuple<int, int, int>;

std::string copyList(const std::vector<std::tuple<long long, long long, long long>>& entries) {
  std::string xml = "<MediaManager_HMPolicyToCopyList>";
  for (const auto& [policy, storagePolicy, copy] : entries) {
    xml += "<policyToCopy policyId=\"" + std::to_string(policy) + "\"";
    if (storagePolicy != -2) xml += " storagePolicyId=\"" + std::to_string(storagePolicy) + "\"";
    xml += " copyId=\"" + std::to_string(copy) + "\"/>";
  }
  return xml + "</MediaManager_HMPolicyToCopyList>";
}

TEST_F(MovementBodies, CopyUpdateListExpandsTheDefaultEntryWithinTheUsersRights) {
  grant(kAlice, mm::security::kEntityStoragePolicy, 300);
  struct Case {
    const char* what;
    int user;
    std::string xml;
    std::vector<Entry> rows;
  };
  const std::vector<Entry> every = {{4, 200, 201}, {4, 200, 202}, {4, 300, 301}};
  const Case cases[] = {
      {"default entry, unchecked", 1, copyList({{4, -1, 0}}), every},
      {"default entry without a storage policy", 1, copyList({{4, -2, 0}}), every},
      {"default entry, a right on one storage policy", kAlice, copyList({{4, -1, 0}}), {{4, 300, 301}}},
      {"default entry, no right", kBob, copyList({{4, -1, 0}}), {}},
      {"user 0", 0, copyList({{4, -1, 0}}), {}},
      {"entries in order, unknown and repeated ones left out", 1,
       copyList({{4, 300, 301}, {4, 200, 999}, {4, 300, 201}, {4, 200, 201}, {4, 300, 301}}),
       {{4, 300, 301}, {4, 200, 201}}},
      {"an entry without the right", kAlice, copyList({{4, 200, 201}, {4, 300, 301}}), {{4, 300, 301}}},
      {"an empty list", 1, copyList({}), {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      MMS2GetTmPolicyToCopyUpdateList list(nullptr);
      list.setValues(c.user, c.xml.c_str());
      EXPECT_EQ(readRows(list, [](const MMS2GetTmPolicyToCopyUpdateList_t& r) {
                  return Entry(r.o_policyId, r.o_archGroupId, r.o_copyId);
                }),
                c.rows)
          << c.what;
    }
  }
  MMS2GetTmPolicyToCopyUpdateList broken(nullptr);
  broken.setValues(1, "<Api_GenericResp/>");
  int state = 0;
  const int code = getNextRow(&broken, &state, -1, 0);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, 100);
}

// Media 1000 (library A, in a slot) has two sides with a volume each and
// data of copy 201; 1001 (at the vault, in container 60) data of copy 202;
// 1003 (library A) no volume and no data.
class MovementMedia : public MovementBodies {
 protected:
  void SetUp() override {
    MovementBodies::SetUp();
    db.insert("MMMedia", {{"MediaId", 1003}, {"BarCode", "A3"}, {"LibraryId", kLibA}, {"MediaLocation", 1}});
    db.insert("MMMedia", {{"MediaId", 1004}, {"BarCode", "A4"}, {"LibraryId", kLibA}, {"MediaLocation", 3},
                          {"ExportLocationId", kVault}});
    db.insert("MMSlot", {{"SlotId", 40}, {"SlotName", "slot 1"}, {"MediaId", 1000}});
    for (const auto& [side, media, volume, flags] :
         {std::tuple{5001, 1000, 7001, 2}, std::tuple{5000, 1000, 7000, 1}, std::tuple{5002, 1001, 7002, 4}}) {
      db.insert("MMMediaSide", {{"MediaSideId", side}, {"MediaId", media}});
      db.insert("MMVolume", {{"VolumeId", volume}, {"MediaId", media}, {"MediaSideId", side}, {"VolumeFlags", flags}});
    }
    for (const auto& [chunk, volume, copy] : {std::tuple{1, 7000, 201}, std::tuple{2, 7002, 202}}) {
      db.insert("archChunk", {{"id", chunk}, {"volumeId", volume}});
      db.insert("archChunkMapping", {{"archFileId", chunk}, {"archCopyId", copy}, {"archChunkId", chunk}});
    }
  }
};

using Side = std::tuple<int, int, int, int>;  // medium, side, volume, copy

std::vector<Side> mediaOf(int policy) {
  MMS2GetTmMediaForPolicyRuleSP media(nullptr);
  media.setValues(0, policy, 0, kAlice);
  return readRows(media, [](const MMS2GetTmMediaForPolicyRuleSP_t& r) {
    return Side(r.o_MediaId, r.o_MediaSideId, r.o_VolumeId, r.o_ArchGroupCopyId);
  });
}

TEST_F(MovementMedia, MediaOfAPolicyComeOneRowPerSideAndTogether) {
  // Sources library A and the vault; only media with data of copy 201.
  EXPECT_EQ(mediaOf(kWeekly), (std::vector<Side>{{1000, 5000, 7000, 201}, {1000, 5001, 7001, 201}}));
  db.exec("DELETE FROM HMPolicyToCopy");
  EXPECT_EQ(mediaOf(kWeekly), (std::vector<Side>{{1000, 5000, 7000, 201}, {1000, 5001, 7001, 201},
                                                 {1001, 5002, 7002, 202}, {1003, 0, 0, 0}, {1004, 0, 0, 0}}));
  // Source library A only: the media at the vault are not in it.
  EXPECT_EQ(mediaOf(kToShelf), (std::vector<Side>{{1000, 5000, 7000, 201}, {1000, 5001, 7001, 201},
                                                  {1003, 0, 0, 0}}));
  EXPECT_TRUE(mediaOf(99).empty());

  MMS2GetTmMediaForPolicyRuleSP media(nullptr);
  media.setValues(0, kWeekly, 0, kAlice);
  const std::vector<std::tuple<int, std::string, std::string, int, std::string, int, std::string, std::string>> rows =
      readRows(media, [](const MMS2GetTmMediaForPolicyRuleSP_t& r) {
        return std::tuple(r.o_MediaLocation, std::string(r.o_slotName), std::string(r.o_libraryAliasName),
                          r.o_VolumeFlags, std::string(r.o_ExportLocation), r.o_ArchGroupId,
                          std::string(r.o_ArchGroupName), std::string(r.o_DueBackTime));
      });
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], std::tuple(1, std::string("slot 1"), std::string("Library A"), 1, std::string(), 200,
                                std::string("SP one"), std::string()));
  EXPECT_EQ(rows[2], std::tuple(3, std::string(), std::string("Library A"), 4, std::string("Vault"), 200,
                                std::string("SP one"), std::string("2023-11-14 22:13:20")));
}

// A rule's status criterion keeps the media with one of the statuses it
// names; each medium answers its status bits.  Rule 51 (policy "To shelf")
// takes library A; a second rule of the policy takes the vault unfiltered.
TEST_F(MovementMedia, StatusCriteriaOfTheRuleSelectTheMediaAndEachAnswersItsStatus) {
  db.exec("UPDATE MMMedia SET IsInMediaGroup = 1");
  db.exec("UPDATE MMMedia SET LastWriteLibraryId = ?1 WHERE MediaId = 1003", {kShelfB});
  db.insert("MMMedia", {{"MediaId", 1005}, {"BarCode", "A5"}, {"LibraryId", kLibA}, {"MediaLocation", 1}});
  db.insert("MMMedia", {{"MediaId", 1006}, {"BarCode", "A6"}, {"LibraryId", kLibA}, {"MediaLocation", 1},
                        {"IsInMediaGroup", 1}});
  db.insert("MMVolume", {{"VolumeId", 7006}, {"MediaId", 1006}, {"VolumeFlags", 7}});
  using Status = std::pair<int, int>;  // medium, o_MediaStatus
  const std::vector<Status> libraryA = {{1000, 0x180}, {1003, 0x4}, {1005, 0x1}, {1006, 0x2}};
  struct Case {
    const char* what;
    std::vector<int> masks;  // the rule's status criteria
    std::vector<Status> media;
  };
  const Case cases[] = {
      {"no status criterion", {}, libraryA},
      {"spare", {0x1}, {{1005, 0x1}}},
      {"appendable", {0x2}, {{1006, 0x2}}},
      {"written by another library", {0x4}, {{1003, 0x4}}},
      {"active side", {0x80}, {{1000, 0x180}}},
      {"full side", {0x100}, {{1000, 0x180}}},
      {"one of two statuses", {0x1 | 0x4}, {{1003, 0x4}, {1005, 0x1}}},
      {"every status", {0x20000 | 0x1}, libraryA},
      {"a kind of media only", {0x10}, libraryA},
      {"kind and status", {0x100000 | 0x2}, {{1006, 0x2}}},
      {"two criteria, both apply", {0x1 | 0x2, 0x2 | 0x80}, {{1006, 0x2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM HMRuleToSchema WHERE RuleId = 51 AND SchemaType = 1");
    for (int mask : c.masks) addCriterion(51, 1, 1, mask, 0);
    MMS2GetTmMediaForPolicyRuleSP media(nullptr);
    media.setValues(0, kToShelf, 0, kAlice);
    std::vector<Status> rows = readRows(media, [](const MMS2GetTmMediaForPolicyRuleSP_t& r) {
      return Status{r.o_MediaId, r.o_MediaStatus};
    });
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());  // a medium's sides
    EXPECT_EQ(rows, c.media);
  }
  // A medium that any rule of the policy selects is selected.
  db.insert("HMRule", {{"RuleId", 52}, {"RuleName", "vault rule"}});
  addCriterion(52, 2, 2, kVault, 2);
  db.insert("HMPolicyToRule", {{"PolicyId", kToShelf}, {"RuleId", 52}});
  MMS2GetTmMediaForPolicyRuleSP media(nullptr);
  media.setValues(0, kToShelf, 0, kAlice);
  std::vector<int> ids = readRows(media, [](const MMS2GetTmMediaForPolicyRuleSP_t& r) { return r.o_MediaId; });
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{1001, 1004, 1006}));
}

TEST_F(MovementMedia, MediaOfAContainerOrOfALocationInNoContainer) {
  struct Case {
    int container, location;
    Ids media;
  };
  for (const Case& c : {Case{60, 0, {1001}}, Case{61, 0, {}}, Case{0, kVault, {1004}}, Case{0, kTransit, {}},
                        Case{0, 0, {}}}) {
    MMS2GetMediaListInContainer media(nullptr);
    media.setValues(c.container, c.location);
    EXPECT_EQ(readRows(media, [](const MMS2GetMediaListInContainer_t& r) { return r.o_MediaId; }), c.media)
        << c.container << "," << c.location;
  }
  MMS2GetMediaListInContainer box(nullptr);
  box.setValues(60, 0);
  ASSERT_EQ(getOneRow(&box, false, -1, 0), 0);
  const MMS2GetMediaListInContainer_t& m = *box.getDataPtr();
  EXPECT_EQ(std::tuple(m.o_MediaLocation, m.o_ExportLocId, m.o_MediaSideNum, m.o_VolumeFlag, m.o_archiveGroupCopyId),
            std::tuple(3, kVault, 1, 4, 202));
  EXPECT_STREQ(m.o_ExportLocName, "Vault");
  EXPECT_STREQ(m.o_BarCode, "A2");
  EXPECT_EQ(m.o_DueBackDateInt, 1700000000);
  MMS2GetMediaListInContainer empty(nullptr);
  empty.setValues(61, 0);
  int state = 0;
  EXPECT_EQ(getNextRow(&empty, &state, -1, 0), 100);
}

// Whether the statement failure armed before a run is still waiting, that
// is the run ended before its Nth statement; disarms it either way.
bool stillArmed() {
  mm::log::Capture quietProbe;
  const bool armed = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1").code == mm::db::kErrInjected;
  mm::db::fault::clearFaults();
  return armed;
}

struct Outcome {
  int code;
  std::string text;
  int newId;
};

Outcome clone(int policy, const std::string& name) {
  MMS2CloneHaulMarkPolicy object(nullptr);
  object.setValues(policy, name.c_str());
  const int fetched = getOneRow(&object, false, -1, 0);
  if (fetched != 0) return {fetched, object.getErrorStr(fetched), -1};
  return {object.getDataPtr()->errorCode, object.getDataPtr()->errorString, object.getDataPtr()->newPolicyId};
}

TEST_F(MovementBodies, CloneCopiesThePolicyWithItsRuleAndCopyLinks) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    const std::string name = newBase ? "O'Brien" : "x' ; DELETE FROM HMPolicy --";
    const Outcome made = clone(kWeekly, name);
    ASSERT_EQ(made.code, 0) << made.text;
    EXPECT_EQ(made.text, "");
    const std::vector<mm::db::SqlRow> copy =
        db.rows("SELECT PolicyName, Flag, DestinationId, InTransitId, Descript, ContainerPattern, "
                "DelayTimeInMinutes FROM HMPolicy WHERE PolicyId = ?1",
                {made.newId});
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], (mm::db::SqlRow{name, int64_t{3}, int64_t{kLocVault}, int64_t{kLocTransit},
                                       std::string("weekly"), std::string("box-%d"), int64_t{15}}));
    EXPECT_EQ(db.count("HMPolicyToRule", "PolicyId = ?1 AND RuleId = 50", {made.newId}), 1);
    EXPECT_EQ(db.count("HMPolicyToCopy", "PolicyId = ?1 AND ArchGroupId = 200 AND CopyId = 201", {made.newId}), 1);
  }
  EXPECT_EQ(db.count("HMPolicy"), 5);
}

TEST_F(MovementBodies, ARefusedCloneAddsNothing) {
  const Rows before = db.committedRows();
  struct Case {
    int policy;
    std::string name;
    int code;
  };
  for (const Case& c : {Case{kWeekly, "to SHELF", 2}, Case{99, "new", 1}, Case{kWeekly, "", 3},
                        Case{kWeekly, std::string(513, 'n'), 3}}) {
    const Outcome refused = clone(c.policy, c.name);
    EXPECT_EQ(refused.code, c.code) << c.name;
    EXPECT_NE(refused.text, "");
  }
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(clone(kWeekly, std::string(512, 'n')).code, 0);
}

// Every statement of a clone failing in turn leaves nothing behind.
TEST_F(MovementBodies, ACloneFailingHalfWayLeavesNothing) {
  const Rows before = db.committedRows();
  for (int n = 1;; ++n) {
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, n);
    const Outcome outcome = clone(kWeekly, "half way");
    if (stillArmed()) {
      EXPECT_EQ(outcome.code, 0) << outcome.text;
      EXPECT_GT(n, 5);  // the five statements of a clone were each failed
      break;
    }
    ASSERT_NE(outcome.code, 0) << "statement " << n;
    EXPECT_EQ(db.committedRows(), before) << "statement " << n;
    ASSERT_LT(n, 20);
  }
}

std::string updateRequest(const std::string& policyXml) {
  return "<Api_UpdateHaulMarkPolicyReq><policy>" + policyXml + "</policy></Api_UpdateHaulMarkPolicyReq>";
}

Outcome update(const std::string& request) {
  MMS2UpdateHaulMarkPolicyDetails object(nullptr);
  object.setIsolationType(4);
  object.setValues(request.c_str());
  const int fetched = getOneRow(&object, false, -1, 0);
  if (fetched != 0) return {fetched, object.getErrorStr(fetched), -1};
  const char* text = object.getDataPtr()->o_errorString;
  return {object.getDataPtr()->o_errorCode, text ? text : "(null)", 0};
}

TEST_F(MovementBodies, UpdateAppliesThePresentFieldsOnly) {
  const std::string description = "it's " + std::string(70 * 1024, 'd');
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    const Outcome done = update(updateRequest(
        "<policy trackingPolicyId=\"1\" trackingPolicyName=\"Weekly O'Brien\"/>"
        "<destination kind=\"3\"><shelf shelfId=\"2\"/></destination>"
        "<inTransitLocation locationId=\"0\"/>"
        "<description>ignored element</description>"));
    ASSERT_EQ(done.code, 0) << done.text;
    EXPECT_EQ(done.text, "The policy was updated.");
  }
  EXPECT_EQ(db.rows("SELECT PolicyName, Flag, DestinationId, InTransitId, Descript FROM HMPolicy WHERE PolicyId = 1"),
            (std::vector<mm::db::SqlRow>{
                {std::string("Weekly O'Brien"), int64_t{1}, int64_t{kLocShelfB}, int64_t{0}, std::string("weekly")}}));

  // Flags, description above 64 KB, an in-transit location and an export
  // location destination that has no location row yet.
  db.insert("MMExportLocation", {{"ExportLocationId", 12}, {"ExportLocation", "Offsite"}, {"Type", 1}});
  const std::string request =
      "<Api_UpdateHaulMarkPolicyReq><policy f6=\"0\" f7=\"1\" description=\"" + description +
      "\"><policy trackingPolicyId=\"1\"/><inTransitLocation locationId=\"11\"/>"
      "<destination kind=\"2\"><exportLocation locationId=\"12\" locationName=\"Offsite\"/></destination>"
      "</policy></Api_UpdateHaulMarkPolicyReq>";
  ASSERT_GT(request.size(), 64u * 1024);
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    db.exec("UPDATE HMPolicy SET Descript = 'weekly' WHERE PolicyId = 1");
    ASSERT_EQ(update(request).code, 0);
  }
  const std::vector<mm::db::SqlRow> row =
      db.rows("SELECT p.Flag, l.Type, l.Value, p.InTransitId, length(p.Descript), p.Descript = ?1 "
              "FROM HMPolicy p JOIN HMLocation l ON l.LocationId = p.DestinationId WHERE p.PolicyId = 1",
              {description});
  EXPECT_EQ(row, (std::vector<mm::db::SqlRow>{{int64_t{0x12}, int64_t{2}, int64_t{12}, int64_t{kLocTransit},
                                                int64_t(description.size()), int64_t{1}}}));
  EXPECT_EQ(db.count("HMPolicy", "PolicyId <> 1 AND Flag = 0x12"), 0);
}

TEST_F(MovementBodies, ARefusedUpdateChangesNothing) {
  const Rows before = db.committedRows();
  struct Case {
    const char* what;
    std::string request;
    int code;
  };
  const Case cases[] = {
      {"not a request", "<Api_GenericResp/>", 1},
      {"broken text", "<Api_UpdateHaulMarkPolicyReq>", 1},
      {"no policy id", updateRequest("<policy trackingPolicyName=\"x\"/>"), 1},
      {"unknown policy", updateRequest("<policy trackingPolicyId=\"99\"/>"), 2},
      {"empty name", updateRequest("<policy trackingPolicyId=\"1\" trackingPolicyName=\"\"/>"), 3},
      {"name of another policy", updateRequest("<policy trackingPolicyId=\"1\" trackingPolicyName=\"TO SHELF\"/>"), 4},
      {"unknown export location destination",
       updateRequest("<policy trackingPolicyId=\"1\" trackingPolicyName=\"renamed\"/>"
                     "<destination kind=\"2\"><exportLocation locationId=\"77\"/></destination>"),
       5},
      {"unknown library destination",
       updateRequest("<policy trackingPolicyId=\"1\"/><destination kind=\"1\"><library libraryId=\"77\"/></destination>"),
       5},
      {"unknown kind", updateRequest("<policy trackingPolicyId=\"1\"/><destination kind=\"9\"/>"), 5},
      {"unnamed new export location",
       updateRequest("<policy trackingPolicyId=\"1\"/><destination kind=\"2\"><exportLocation locationId=\"0\" "
                     "locationName=\"New\"/></destination>"),
       5},
      {"unknown in-transit location", updateRequest("<policy trackingPolicyId=\"1\"/><inTransitLocation locationId=\"9\"/>"),
       6},
      {"unknown source library",
       updateRequest("<policy trackingPolicyId=\"1\"/><rule><sourceLibraries libraryId=\"1\"/>"
                     "<sourceLibraries libraryId=\"55\"/></rule>"),
       7},
      {"unknown value criterion",
       updateRequest("<policy trackingPolicyId=\"1\"/><rule><criteria><valueCriterion kind=\"4\" value=\"3\"/>"
                     "</criteria></rule>"),
       8},
      {"quotes in the name of another policy",
       updateRequest("<policy trackingPolicyId=\"2\" trackingPolicyName=\"x' ; DELETE FROM HMPolicy --\"/>"
                     "<destination kind=\"1\"><library libraryId=\"0\"/></destination>"),
       5},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      const Outcome refused = update(c.request);
      EXPECT_EQ(refused.code, c.code) << c.what << ": " << refused.text;
      EXPECT_NE(refused.text, "(null)") << c.what;
    }
  }
  EXPECT_EQ(db.committedRows(), before);
}

TEST_F(MovementBodies, UpdateChangesTheRuleOfThatPolicyAlone) {
  // An empty rule part changes no rule: policy 3 keeps sharing rule 51.
  ASSERT_EQ(update(updateRequest("<policy trackingPolicyId=\"3\"/><rule/>")).code, 0);
  EXPECT_EQ(db.count("HMPolicyToRule", "RuleId = 51"), 2);
  EXPECT_EQ(db.count("HMRule"), 2);

  // Rule 51 is shared by policies 2 and 3: policy 2 gets a copy of it.
  const Outcome done = update(updateRequest(
      "<policy trackingPolicyId=\"2\"/><rule><sourceLibraries libraryId=\"2\"/><sourceLibraries libraryId=\"1\"/>"
      "<criteria f2=\"3\" f6=\"1\" f7=\"40\"><mediaState f6=\"1\" f4=\"1\"/><valueCriterion kind=\"2\" value=\"9\"/>"
      "</criteria></rule>"));
  ASSERT_EQ(done.code, 0) << done.text;
  const std::vector<mm::db::SqlRow> rules = db.rows("SELECT RuleId FROM HMPolicyToRule WHERE PolicyId = 2");
  ASSERT_EQ(rules.size(), 1u);
  const int64_t copied = mm::db::asInt(rules[0][0]);
  EXPECT_NE(copied, 51);
  EXPECT_EQ(db.rows("SELECT RuleName FROM HMRule WHERE RuleId = ?1", {copied}),
            (std::vector<mm::db::SqlRow>{{std::string("shared rule")}}));
  using Criterion = std::tuple<int, int, int>;
  MMS2GetTMRuleToSchema criteria(nullptr);
  criteria.setValues(static_cast<int>(copied));
  EXPECT_EQ(readRows(criteria, [](const MMS2GetTMRuleToSchema_t& r) {
              return Criterion(r.o_SchemaType, r.o_Param, r.o_Flag);
            }),
            (std::vector<Criterion>{{2, kShelfB, 4}, {2, kLibA, 1}, {1, 0x80000 | 0x4 | 0x1, 0},
                                    {1024, 9, 0}, {256, 1, 0}, {4, 40, 2}}));
  MMS2GetTMRuleToSchema shared(nullptr);
  shared.setValues(51);
  EXPECT_EQ(readRows(shared, [](const MMS2GetTMRuleToSchema_t& r) {
              return Criterion(r.o_SchemaType, r.o_Param, r.o_Flag);
            }),
            (std::vector<Criterion>{{2, kLibA, 1}}));
  EXPECT_EQ(db.count("HMPolicyToRule", "PolicyId = 3 AND RuleId = 51"), 1);

  // Policy 1 alone uses rule 50: changed in place; its export location
  // source stays, its value criterion of type 16 goes with value 0.
  ASSERT_EQ(update(updateRequest("<policy trackingPolicyId=\"1\"/><rule><criteria f7=\"0\">"
                                 "<valueCriterion kind=\"1\" value=\"0\"/><mediaState f1=\"1\"/></criteria></rule>"))
                .code,
            0);
  MMS2GetTMRuleToSchema own(nullptr);
  own.setValues(50);
  EXPECT_EQ(readRows(own, [](const MMS2GetTMRuleToSchema_t& r) {
              return Criterion(r.o_SchemaType, r.o_Param, r.o_Flag);
            }),
            (std::vector<Criterion>{{2, kLibA, 1}, {2, kVault, 2}, {1, 0x20000 | 0x10, 0}}));
}

// Every statement of an update that adds a location, copies a shared rule
// and rewrites its criteria failing in turn leaves nothing behind.
TEST_F(MovementBodies, AnUpdateFailingHalfWayLeavesNothing) {
  const Rows before = db.committedRows();
  const std::string request = updateRequest(
      "<policy trackingPolicyId=\"2\" trackingPolicyName=\"renamed\"/>"
      "<destination kind=\"2\"><exportLocation locationId=\"11\"/></destination>"
      "<rule><sourceLibraries libraryId=\"2\"/><criteria f6=\"1\"/></rule>");
  for (int n = 1;; ++n) {
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, n);
    const Outcome outcome = update(request);
    if (stillArmed()) {
      EXPECT_EQ(outcome.code, 0) << outcome.text;
      EXPECT_GT(n, 10);
      break;
    }
    ASSERT_NE(outcome.code, 0) << "statement " << n;
    EXPECT_EQ(db.committedRows(), before) << "statement " << n;
    ASSERT_LT(n, 40);
  }
  EXPECT_EQ(db.count("HMPolicy", "PolicyName = 'renamed'"), 1);
}

}  // namespace
