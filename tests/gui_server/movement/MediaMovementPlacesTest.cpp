// Export locations, containers, the media of a container or location, and
// the customer identifiers: rows byte for byte, what each user is shown and
// what an empty list sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaMovementViewsFixture.h"

namespace {

using namespace mm::test::movement;
using mm::test::HostCallRun;
using mm::test::words;

class MediaMovementPlaces : public mm::test::DbTest {
 protected:
  void SetUp() override {
    addMovementFixture(db);
    db.insert("MMExportLocation", {{"ExportLocationId", 7}, {"ExportLocation", std::string("")}, {"Type", 1}});
    grantManage(db, kCarol, mm::security::kEntityExportLocation, 0);
  }
  EvMediaMgr mgr;
};

// Named export locations the user may see, three elements each, then one
// 2052 of 1; a location without a name is left out.
TEST_F(MediaMovementPlaces, ExportLocations) {
  db.exec("UPDATE MMMedia SET MediaLocation = 3, ExportLocationId = 5 WHERE MediaId = 203");
  struct Case {
    const char* name;
    int user;
    std::vector<ReplyElement> elements;
  };
  const std::vector<ReplyElement> vault = {
      {8464, place(5, 0x2 | 0x4, "Vault")}, {8476, "off site"}, {8112, words({1, 0})}};
  const std::vector<ReplyElement> transit = {
      {8464, place(6, 0x2 | 0x8, "Transit")}, {8476, ""}, {8112, words({0, 0})}};
  // In the procedure's order: by name.
  std::vector<ReplyElement> carols = transit;
  carols.insert(carols.end(), vault.begin(), vault.end());
  carols.push_back({2052, words({1})});
  std::vector<ReplyElement> alices = vault;
  alices.push_back({2052, words({1})});
  const Case cases[] = {
      {"carol: every location, the unnamed left out", kCarol, carols},
      {"alice: location 5", kAlice, alices},
      {"bob: none", kBob, {{2052, words({1})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elementsOf(lookupAs(mgr, c.user, "EvMediaMgr::onMSgGetExportLocations", {}), 1117), c.elements);
  }
}

// Containers with details: the ten elements of a container the user
// manages; none: nothing but the summary page.
TEST_F(MediaMovementPlaces, Containers) {
  db.exec("UPDATE MMContainer SET Flag = 4, Descript = 'blue box', TrackingId = 'T-1', DueBackTime = -5 "
          "WHERE ContainerId = 60");
  db.insert("MMContainer", {{"ContainerId", 61}, {"ContainerName", std::string("Other")}});
  const HostCallRun run = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetContainersList", {0});
  const std::vector<ReplyElement> expected = {
      {8107, idText(60, "Box 1")},
      {8108, words({20})},
      {8110, words({4})},
      {8111, idText(0, "")},
      {8109, "blue box"},
      {9304, "T-1"},
      {9372, ""},
      {8112, words({1, 0})},
      {8572, "Overdue"},
      {2052, words({0})},
  };
  EXPECT_EQ(elementsOf(run, 1129), expected);
  const HostCallRun none = lookupAs(mgr, kBob, "EvMediaMgr::onMsgGetContainersList", {0});
  ASSERT_EQ(none.replies.size(), 1u);
  EXPECT_TRUE(elementsOf(none, 1129).empty());
}

// The media of container 60 (word 2) or of a location (word 3), for a user
// who may manage it; an empty reply otherwise, still a success.
TEST_F(MediaMovementPlaces, MediaOfContainerOrLocation) {
  db.exec("UPDATE MMMedia SET Attributes = 8 WHERE MediaId = 203");
  db.insert("MMMedia", {{"MediaId", 204}, {"BarCode", std::string("B204")}, {"MediaLocation", 3},
                        {"ExportLocationId", 5}});
  struct Case {
    const char* name;
    int user;
    unsigned int container;
    unsigned int location;
    std::vector<int> media;
  };
  const Case cases[] = {
      {"alice: container 60", kAlice, 60, 0, {203}},
      {"bob: container 60 refused", kBob, 60, 0, {}},
      {"alice: location 5", kAlice, 0, 5, {204}},
      {"alice: location 0 asks the right on every location", kAlice, 0, 0, {}},
      {"carol: location 0", kCarol, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostCallRun run =
        lookupAs(mgr, c.user, "EvMediaMgr::onMsgGetMediaForContainer", {0, c.container, c.location});
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_EQ(run.result, 1);
    std::vector<int> media;
    for (const auto& row : rowsOf(elementsOf(run, 1130)))
      media.push_back(*reinterpret_cast<const int*>(payloadOf(row, 2250).data()));
    EXPECT_EQ(media, c.media);
  }
  const auto rows = rowsOf(elementsOf(lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetMediaForContainer", {0, 60, 0}), 1130));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(typesOf(rows[0]), (std::vector<uint32_t>{8217, 2250, 8262, 8274, 2254, 2252, 8572, 9174, 2052}));
  EXPECT_EQ(payloadOf(rows[0], 8274), words({8}));  // the medium's attributes
  EXPECT_EQ(payloadOf(rows[0], 9174), words({1}));
  const auto outside =
      rowsOf(elementsOf(lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetMediaForContainer", {0, 0, 5}), 1130));
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(payloadOf(outside[0], 2254), place(0, 0, "Vault"));
  EXPECT_EQ(payloadOf(outside[0], 9174), words({0}));
}

// Customer identifiers, for a user who may see everything (a right at the
// scope of the domain): 8115, 9703 when there is a description, 2052 of 0.
TEST_F(MediaMovementPlaces, CustomerIds) {
  db.insert("HMIronMountainCustomerId", {{"Id", 1}, {"CustomerId", std::string("ACME-1")},
                                         {"Descript", std::string("main account")}});
  db.insert("HMIronMountainCustomerId", {{"Id", 2}, {"CustomerId", std::string("ACME-2")}});
  const std::vector<ReplyElement> all = {
      {8115, idText(1, "ACME-1")}, {9703, "main account"}, {2052, words({0})},
      {8115, idText(2, "ACME-2")}, {2052, words({0})},
  };
  struct Case {
    const char* name;
    int user;
    std::vector<ReplyElement> elements;
  };
  const Case cases[] = {
      {"carol: rights on every policy", kCarol, all},
      {"alice: rights on some entities only", kAlice, {}},
      {"bob: none", kBob, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostCallRun run = lookupAs(mgr, c.user, "EvMediaMgr::onMsgGetHaulMarkCustomerID", {});
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(elementsOf(run, 8114), c.elements);
  }
}

}  // namespace
