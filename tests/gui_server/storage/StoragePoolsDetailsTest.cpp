// A storage pool's details (0x0db6a1fd) through the dispatcher: how the
// request names the pool, the nodes of a scale-out pool with their host
// reads, the pool's layout, status, retention and refresh setting, the
// deduplication engines of its copy, its plans and copy details, and the
// failures, each answered by the generic response alone.  The node, pool,
// copy and plan procedures are the real ones over the fixture; the engine
// and partition procedures read EngineRows and PartRows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "StoragePoolsFixture.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::ScopedBody;

constexpr int kPool = 20;

class StoragePoolDetails : public mm::test::StoragePoolsTest {
 protected:
  void SetUp() override {
    StoragePoolsTest::SetUp();
    db.exec("CREATE TABLE EngineRows (Seq INTEGER, CopyId INTEGER, StoreId INTEGER, Domion INTEGER, Name TEXT, "
            "Partitions INTEGER, Size INTEGER)");
    db.exec("CREATE TABLE PartRows (StoreId INTEGER, Online INTEGER)");
    std::string engine = "SELECT Domion, StoreId, Name, '', 0, '', CopyId, '', Size, Size + 1, Size + 2, Size + 3";
    for (int i = 13; i <= 20; ++i) engine += ", 0";
    engine += ", 11, 12, Partitions";
    for (int i = 24; i <= 44; ++i) engine += ", 0";
    engine += ", '42.50', 0, 0 FROM EngineRows WHERE CopyId = ?4 AND ?1 > 0 AND ?2 = 30 AND ?6 = 16920 ORDER BY Seq;";
    engines_.emplace("MMGetDDBEngines", engine);
    // The partitions of a store: only the six state columns are read.
    const std::vector<int> texts = {2, 22, 35, 41, 42, 43, 44, 45, 65, 82, 91, 92};
    const std::vector<int> states = {24, 26, 37, 38, 46, 47};
    std::string parts = "SELECT ";
    for (int i = 1; i <= 93; ++i) {
      if (i > 1) parts += ", ";
      if (std::find(texts.begin(), texts.end(), i) != texts.end()) {
        parts += "''";
      } else if (std::find(states.begin(), states.end(), i) != states.end()) {
        parts += "Online";
      } else {
        parts += "0";
      }
    }
    parts += " FROM PartRows WHERE StoreId = ?1 AND ?2 = 0 AND ?3 = 0;";
    parts_.emplace("MMGetSIDBStoreAndSubStoreInfo", parts);
  }

  static std::string byId(int id, const std::string& name = "") {
    return "<EVGui_GetStoragePoolDetailsReq><storagePool storagePoolId=\"" + std::to_string(id) +
           "\" storagePoolName=\"" + name + "\"/></EVGui_GetStoragePoolDetailsReq>";
  }
  static std::string byGroup(const std::string& group, int id = 0) {
    return "<EVGui_GetStoragePoolDetailsReq clientGroupName=\"" + group + "\"><storagePool storagePoolId=\"" +
           std::to_string(id) + "\"/></EVGui_GetStoragePoolDetailsReq>";
  }
  // The details record of an answer, or nothing when it is none.
  static std::optional<VLMessageBase> details(const std::string& text) {
    EVGui::GetStoragePoolDetailsResp answer;
    if (answer.unserialize(text) != 0 || answer.findObject(1) == nullptr) return std::nullopt;
    return *answer.findObject(1);
  }
  VLMessageBase get(const std::string& request) {
    const std::string text = run(kDetails, request);
    const auto d = details(text);
    EXPECT_TRUE(d) << text;
    return d ? *d : VLMessageBase(EVGui::StoragePoolDetails());
  }
  static std::vector<VLMessageBase> items(const VLMessageBase& record, int field) {
    std::vector<VLMessageBase> out;
    if (const MessageList* list = record.findList(field))
      for (const VLMessageBase& r : *list) out.push_back(r);
    return out;
  }
  void addEngine(int store, int partitions, int size = 100) {
    db.insert("EngineRows", {{"Seq", ++seq_}, {"CopyId", 120}, {"StoreId", store}, {"Domion", 2},
                             {"Name", "store " + std::to_string(store)}, {"Partitions", partitions}, {"Size", size}});
  }
  void addStore(int store, int client, int flags = 0) {
    db.exec("INSERT OR IGNORE INTO IdxSIDBStore (SIDBStoreId, flags) VALUES (?1, ?2)", {store, flags});
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", store}, {"SubStoreId", store * 10 + client}, {"ClientId", client}});
  }

  int seq_ = 0;
  std::optional<ScopedBody> engines_, parts_;
};

// One node: its record, the pool's layout from it, its library, the pool's
// space, status, retention and refresh setting, the copy's details.
TEST_F(StoragePoolDetails, OneNodeOfAScaleOutPool) {
  addNode(300, 1);
  db.insert("MMDiskHWInfo", {{"DiskId", 71}, {"HostId", 300}, {"DiskPath", std::string()}});
  db.exec("UPDATE MMHost SET Attribute = 5 WHERE ClientId = 300");
  db.insert("OxGlobalParam", {{"Name", std::string("MMEnableStoragepoolNodeRefresh")}, {"Value", std::string("1")}});
  db.insert("App_Plan", {{"id", 3}, {"name", std::string("Plan A")}});
  db.insert("App_PlanStoragePool", {{"planId", 3}, {"storagePoolId", kPool}});
  const VLMessageBase d = get(byId(kPool));
  const auto nodes = items(d, 15);
  ASSERT_EQ(nodes.size(), 1u);
  const VLMessageBase& n = nodes[0];
  EXPECT_EQ(n.findObject(1)->getInt(0), 300);
  EXPECT_EQ(n.findObject(1)->getText(1), "ma300");
  EXPECT_EQ(n.getInt(3), 1000);
  EXPECT_EQ(n.getInt(4), 400);
  EXPECT_EQ(n.getText(5), "Online");
  EXPECT_EQ(n.getInt(8), 1);
  EXPECT_EQ(n.getInt(13), 1);
  EXPECT_FALSE(n.isSet(14));  // no hardware document
  EXPECT_EQ(n.getInt(15), 71);
  EXPECT_EQ(n.getInt(16), 5);
  EXPECT_EQ(d.getInt(4), 6);
  EXPECT_EQ(d.getInt(5), 2);
  EXPECT_EQ(d.getInt(21), 3);
  EXPECT_EQ(d.getInt(22), 200);
  EXPECT_EQ(d.getText(8), "Offline");
  EXPECT_EQ(d.getText(9), "Infinite retention");
  EXPECT_EQ(d.getInt(12), 1);
  EXPECT_TRUE(d.isSet(1));
  const auto libraries = items(d, 16);
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].findObject(12)->getText(1), "Scale lib");
  const auto plans = items(d, 25);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].getText(1), "Plan A");
  ASSERT_NE(d.findObject(23), nullptr);
  EXPECT_EQ(d.findObject(23)->findObject(1)->getInt(1), 120);
  EXPECT_FALSE(d.isSet(29));
}

// A pool named by id 0 and its name reads no policy: no copy, so no copy
// details; by its client group name it is read unfiltered, without space.
TEST_F(StoragePoolDetails, HowTheRequestNamesThePool) {
  addNode(300, 1);
  const VLMessageBase byName = get(byId(0, "Scale Pool"));
  EXPECT_EQ(items(byName, 15).size(), 1u);
  EXPECT_FALSE(byName.isSet(23));
  EXPECT_FALSE(byName.isSet(29));
  EXPECT_TRUE(byName.isSet(1));  // the pool's row gives its id for the space
  mm::log::Capture capture;
  const VLMessageBase byGroupName = get(byGroup("ScaleGroup"));
  EXPECT_EQ(items(byGroupName, 15).size(), 1u);
  EXPECT_FALSE(byGroupName.isSet(1));
  EXPECT_TRUE(capture.contains("its space is not read"));
  EXPECT_TRUE(get(byGroup("ScaleGroup", kPool)).isSet(1));
}

// Names that the pool list does not know, quotes included, name no pool;
// the generic response names the pool looked up.
TEST_F(StoragePoolDetails, UnknownNamesAndQuotes) {
  addNode(300, 1);
  for (const std::string name : {"Nothing", "'", "' OR 1=1 --", "Scale Pool' --"}) {
    SCOPED_TRACE(name);
    std::string escaped;
    for (char c : name) escaped += c == '\'' ? std::string("&apos;") : std::string(1, c);
    EXPECT_EQ(failure(run(kDetails, byId(0, escaped))), "-1 Storage pool [" + name + "] was not found.");
    EXPECT_EQ(failure(run(kDetails, byGroup(escaped))), "-1 Storage pool [" + name + "] was not found.");
  }
  EXPECT_EQ(failure(run(kDetails, byId(0, "Scale Pool"), kNobody)), "-1 Storage pool [Scale Pool] was not found.");
}

// Engines of the pool's copy: a row without a store fills field 10 (the
// later one wins); each store row gets its partitions' state.
TEST_F(StoragePoolDetails, Engines) {
  addNode(300, 1);
  addStore(5, 300);
  addEngine(0, 0, 100);
  addEngine(5, 4, 500);
  addEngine(0, 0, 900);
  for (int online : {1, 1, 0, 1}) db.insert("PartRows", {{"StoreId", 5}, {"Online", online}});
  const VLMessageBase d = get(byId(kPool));
  ASSERT_NE(d.findObject(10), nullptr);
  EXPECT_EQ(d.findObject(10)->getInt(11), 900);
  EXPECT_FALSE(d.findObject(10)->isSet(2));
  const auto stores = items(d, 24);
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0].getInt(2), 5);
  EXPECT_EQ(stores[0].getText(3), "store 5");
  EXPECT_EQ(stores[0].getInt(5), 12);
  EXPECT_EQ(stores[0].getInt(7), 11);
  EXPECT_EQ(stores[0].getText(12), "42.50");
  EXPECT_EQ(stores[0].getInt(14), 4);
  EXPECT_EQ(stores[0].getInt(32), 1);
  EXPECT_EQ(stores[0].getText(33), "3 of 4  partitions online");
  db.exec("UPDATE IdxSIDBStore SET flags = 1048576 WHERE SIDBStoreId = 5");
  const auto offline = items(get(byId(kPool)), 24);
  ASSERT_EQ(offline.size(), 1u);
  EXPECT_EQ(offline[0].getInt(32), 0);
  EXPECT_EQ(offline[0].getText(33), "Offline");
}

// Without a store on any node no engine is read.
TEST_F(StoragePoolDetails, NoStoreNoEngines) {
  addNode(300, 1);
  addEngine(0, 0, 100);
  const VLMessageBase d = get(byId(kPool));
  EXPECT_FALSE(d.isSet(10));
  EXPECT_FALSE(d.isSet(24));
}

// The store is the first of the last node that lists one.
TEST_F(StoragePoolDetails, StoreOfTheLastNodeThatListsOne) {
  struct Case {
    std::vector<int> first, second;
    int store;
  };
  const Case cases[] = {{{5, 7}, {}, 5}, {{5, 7}, {9}, 9}};
  addNode(300, 1);
  addNode(400, 2);
  for (const Case& c : cases) {
    db.exec("DELETE FROM IdxSIDBSubStore");
    db.exec("DELETE FROM EngineRows");
    for (int s : c.first) addStore(s, 300);
    for (int s : c.second) addStore(s, 400);
    for (int s : {5, 7, 9}) addEngine(s, 1);
    db.exec("DELETE FROM EngineRows WHERE StoreId <> ?1", {c.store});
    const VLMessageBase d = get(byId(kPool));
    const auto nodes = items(d, 15);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(*nodes[0].findNumbers(7), (std::vector<int64_t>(c.first.begin(), c.first.end())));
    const auto stores = items(d, 24);
    ASSERT_EQ(stores.size(), 1u) << c.store;
    EXPECT_EQ(stores[0].getInt(2), c.store);
  }
}

// The state text of a node by its media agent's reason and attribute, and
// the pool's status from the last reason.
TEST_F(StoragePoolDetails, NodeStateTexts) {
  addNode(300, 1, 0, 0);
  addNode(400, 2, 1, 0);
  addNode(500, 3, 1, 0x10);
  addNode(600, 4, 3, 0);
  const auto nodes = items(get(byId(kPool)), 15);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[0].getText(5), "Online");
  EXPECT_EQ(nodes[1].getText(5), "Offline (Host status connect fail)");
  EXPECT_EQ(nodes[2].getText(5), "MediaAgent marked maintenance.");
  EXPECT_EQ(nodes[3].getText(5), "Offline (Host status marked disabled)");
}

// The host reads: a host read once per request while its disk read
// succeeds; a failed disk read is tried again at the host's next node.
TEST_F(StoragePoolDetails, HostReadsOncePerHost) {
  mm::db::Body own;
  ASSERT_TRUE(mm::db::findBody("MMGetStoragePoolDetails", own));
  std::string sql = own.sql;
  const std::string order = "ORDER BY n.BlockNum, n.ClientId;";
  ASSERT_NE(sql.find(order), std::string::npos);
  sql.replace(sql.find(order), order.size(), "CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2) dup ORDER BY n.ClientId, dup.k;");
  ScopedBody twice("MMGetStoragePoolDetails", sql);
  addNode(300, 1);
  addNode(400, 1);
  db.exec("DELETE FROM MMHost");  // no media agent record: each read of it logs
  db.insert("MMDiskHWInfo", {{"DiskId", 71}, {"HostId", 300}, {"DiskPath", std::string()}});
  mm::log::Capture capture;
  const auto nodes = items(get(byId(kPool)), 15);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[1].getInt(15), 71);  // from the map
  EXPECT_FALSE(nodes[2].isSet(15));
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Failed to get MediaAgent information for hostId = 300."), 1);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Failed to get MediaAgent information for hostId = 400."), 2);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Failed to get disk information for hostId = 400, brick = ."), 2);
}

// Retention and the refresh setting: missing is no error, unreadable is.
TEST_F(StoragePoolDetails, RetentionAndRefreshSetting) {
  addNode(300, 1);
  db.insert("archAgingRule", {{"copyId", 120}, {"retentionDays", 30}, {"retentionCycles", 2}});
  mm::log::Capture capture;
  VLMessageBase d = get(byId(kPool));
  EXPECT_EQ(d.getText(9), "30 days and 2 cycles");
  EXPECT_EQ(d.getInt(12), 0);
  EXPECT_FALSE(capture.contains("Failed to lookup additional setting"));
  db.insert("OxGlobalParam", {{"Name", std::string("MMEnableStoragepoolNodeRefresh")}, {"Value", std::string("on")}});
  d = get(byId(kPool));
  EXPECT_EQ(d.getInt(12), 0);
  EXPECT_EQ(capture.count(mm::log::Level::Error,
                          "Failed to lookup additional setting MMEnableStoragepoolNodeRefresh. errorCode:[524290]"),
            1);
}

// Every failure answers the generic response alone.
TEST_F(StoragePoolDetails, Failures) {
  struct Case {
    const char* what;
    std::string request;
    std::function<void()> setUp;
    const char* answer;
    const char* line;
  };
  std::optional<ScopedBody> broken;
  const std::string dbRead = "-1 The information could not be read from or written to the database.";
  const Case cases[] = {
      {"unknown policy id", byId(99), [] {}, dbRead.c_str(),
       "Error fetching Storage Pool [99] information from DataBase."},
      {"id that does not fit", byId(0).replace(byId(0).find("\"0\""), 3, "\"4294967296\""), [] {},
       "-1 The request names id [4294967296], which does not fit an id.", "does not fit an id"},
      {"no node", byGroup("Nobody"), [] {}, "-1 Storage pool [Nobody] was not found.",
       "Failed to get information for storage pool [Nobody]"},
      {"copy details fail", byId(kPool), [&] { broken.emplace("MMGetStoragePolicyCopyDetails", ScopedBody::kBroken); },
       dbRead.c_str(), "Error: Failed to get copy info for copyId [120]. ErroCode["},
      {"copy details unreadable", byId(kPool),
       [&] { broken.emplace("MMGetStoragePolicyCopyDetails", "SELECT '<App_GetStoragePolicyCopyResp';"); },
       "-1 The copy details could not be read.", "Error: Failed to unserialize copy info response."},
      {"engines fail", byId(kPool), [&] {
         addStore(5, 300);
         broken.emplace("MMGetDDBEngines", ScopedBody::kBroken);
       }, dbRead.c_str(), "MMGetDDBEngines for copyId [120] failed with error ["},
      {"partitions fail", byId(kPool), [&] {
         addStore(5, 300);
         addEngine(5, 1);
         broken.emplace("MMGetSIDBStoreAndSubStoreInfo", ScopedBody::kBroken);
       }, dbRead.c_str(), "Failed to get offline substore count for SIDBStoreId [5]."},
      {"request unreadable", "<EVGui_GetStoragePoolDetailsReq", [] {}, "-1 The request could not be read.",
       "return from EVGui::GetStoragePoolDetailsReq::unserialize."},
  };
  addNode(300, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    mm::log::Capture capture;
    EXPECT_EQ(failure(run(kDetails, c.request)), c.answer);
    EXPECT_EQ(capture.count(mm::log::Level::Error, c.line), 1);
    broken.reset();
    db.exec("DELETE FROM IdxSIDBSubStore");
    db.exec("DELETE FROM EngineRows");
  }
}

}  // namespace
