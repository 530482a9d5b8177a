// The storage pool list (0x769697bf) through the dispatcher: the records
// of the pools the procedure gives, their space, node count and scale-out
// state, the spare empty answer and the failures.  The pool procedure is
// replaced by the rows of PoolRows; one test runs the real one for the
// pools a user may see.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StoragePoolsFixture.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::ScopedBody;

// A pool row of the replaced procedure; Fail makes its read fail.
struct Pool {
  int id;
  const char* name;
  int type = 1;
  int libraryType = 3;
  int mediaAgents = 2;
  int total = 2;
  int active = 2;
  int mountPathType = 1;
  int status = 0;
  bool fail = false;
};

class StoragePoolList : public mm::test::StoragePoolsTest {
 protected:
  void SetUp() override {
    StoragePoolsTest::SetUp();
    db.exec("CREATE TABLE PoolRows (Seq INTEGER, Id INTEGER, Name TEXT, Type INTEGER, LibraryType INTEGER, "
            "MediaAgents INTEGER, Total INTEGER, Active INTEGER, MountPathType INTEGER, Status INTEGER, "
            "Fail INTEGER)");
    db.exec("CREATE TABLE SpaceRows (Id INTEGER, Capacity INTEGER, Free INTEGER)");
    db.exec("CREATE TABLE NodeCountRows (Name TEXT, ClientId INTEGER)");
    db.exec("CREATE TABLE DeviceRows (Id INTEGER, DeviceId INTEGER)");
    pools_.emplace("MMGetStoragePools",
                   "WITH args(u, n, t, k, s, l) AS (SELECT ?1, ?2, ?3, ?4, ?5, ?6) "
                   "SELECT Id, Name, Type, 0, '', '', LibraryType, MediaAgents, Total, Active, 0, 0, 0, "
                   "MountPathType, CASE WHEN Fail THEN abs(-9223372036854775807 - 1) ELSE Status END, 9, 2 "
                   "FROM args, PoolRows ORDER BY Seq;");
    space_.emplace("MMGetStoragePoolSpaceInfo",
                   "SELECT Capacity, Free, 0 FROM SpaceRows WHERE Id = ?1 AND ?2 = 0;");
    nodes_.emplace("MMGetControllerNodesForScaleOut",
                   "SELECT ClientId, 0, 0 FROM NodeCountRows WHERE Name = ?1 ORDER BY ClientId;");
    device_.emplace("MMS2GetActiveDeviceIDForSDSStoragePool", "SELECT DeviceId FROM DeviceRows WHERE Id = ?1;");
  }

  void addPool(const Pool& p) {
    db.insert("PoolRows", {{"Seq", ++seq_}, {"Id", p.id}, {"Name", std::string(p.name)}, {"Type", p.type},
                           {"LibraryType", p.libraryType}, {"MediaAgents", p.mediaAgents}, {"Total", p.total},
                           {"Active", p.active}, {"MountPathType", p.mountPathType}, {"Status", p.status},
                           {"Fail", p.fail ? 1 : 0}});
  }
  void addSpace(int id, long long capacity, long long free) {
    db.insert("SpaceRows", {{"Id", id}, {"Capacity", capacity}, {"Free", free}});
  }

  // The pool records of an answer, or nothing when it is no list.
  static std::optional<std::vector<VLMessageBase>> records(const std::string& text) {
    Api::GetStoragePoolListResp answer;
    if (answer.unserialize(text) != 0) return std::nullopt;
    std::vector<VLMessageBase> out;
    if (const MessageList* list = answer.findList(1))
      for (const VLMessageBase& r : *list) out.push_back(r);
    return out;
  }
  std::vector<VLMessageBase> list(int user = kAdmin, const std::string& request = "<Api_GetStoragePoolListReq/>") {
    const auto r = records(run(kList, request, user));
    EXPECT_TRUE(r);
    return r ? *r : std::vector<VLMessageBase>{};
  }

  int seq_ = 0;
  std::optional<ScopedBody> pools_, space_, nodes_, device_;
};

TEST_F(StoragePoolList, NoPoolIsAnEmptyList) {
  EXPECT_TRUE(list().empty());
}

// Every field of a disk pool's record, and the storage kind by types.
TEST_F(StoragePoolList, RecordOfADiskPool) {
  addPool({10, "Disk O'Pool", 1, 3, 2, 4, 3, 7});
  addSpace(10, 5000, 1200);
  const auto pools = list();
  ASSERT_EQ(pools.size(), 1u);
  const VLMessageBase& r = pools[0];
  EXPECT_EQ(r.findObject(1)->getInt(0), 10);
  EXPECT_EQ(r.findObject(1)->getText(2), "Disk O'Pool");
  for (int field : {11, 17}) {
    EXPECT_EQ(r.findObject(field)->getInt(0), 10);
    EXPECT_EQ(r.findObject(field)->getText(1), "Disk O'Pool");
  }
  EXPECT_EQ(r.getText(2), "Online (1 of 4 MediaAgents are offline)");
  EXPECT_EQ(r.getInt(3), 1200);
  EXPECT_EQ(r.getInt(4), 5000);
  EXPECT_EQ(r.getInt(6), 2);
  EXPECT_EQ(r.getInt(7), 1);
  EXPECT_EQ(r.getInt(12), 1);
  EXPECT_EQ(r.getInt(13), 0);
  EXPECT_EQ(r.getInt(14), 9);
  EXPECT_EQ(r.getInt(15), 2);  // disk library, mount path type 7
  EXPECT_EQ(r.getInt(16), 2);
}

// A pool that is no disk pool reports -1 for its space, also after a disk
// pool whose space was read; two pools without controllers are both listed.
TEST_F(StoragePoolList, SpaceOnlyOfDiskPools) {
  addPool({10, "Disk", 1, 3, 1, 0, 0});
  addPool({30, "Tape", 3, 1, 1, 0, 0});
  addSpace(10, 5000, 1200);
  const auto pools = list();
  ASSERT_EQ(pools.size(), 2u);
  EXPECT_EQ(pools[0].getInt(3), 1200);
  EXPECT_EQ(pools[1].getInt(3), -1);
  EXPECT_EQ(pools[1].getInt(4), -1);
  EXPECT_EQ(pools[1].getInt(15), 4);
  EXPECT_EQ(pools[0].getText(2), "Offline");
  EXPECT_EQ(pools[0].getInt(7), 0);
}

// Exactly one pool and no controller: the empty spare answer.
TEST_F(StoragePoolList, OnePoolWithoutControllersGivesTheEmptyList) {
  addPool({30, "Tape", 3, 1, 1, 0, 0});
  mm::log::Capture capture;
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(capture.count(mm::log::Level::Error, "There is only one storage pool with no nodes. Sending empty response."),
            1);
}

// Scale-out pools: status 100 names the creation, 200 the hardware state
// from the first disk with a positive error code (66200 when none), 300
// when the scale-out pool is flagged; field 6 counts the controller nodes.
TEST_F(StoragePoolList, ScaleOutStatesAndNodeCount) {
  struct Case {
    int status;
    long long flags;
    std::vector<int> diskErrors;  // of device 9
    int statusCode;
    const char* text;
  };
  const Case cases[] = {
      {100, 0, {}, 100, "Scale out pool creation progress"},
      {200, 1, {0, 1230, 2}, 300, "The hardware of the storage pool is marked for attention: MediaAgent marked maintenance."},
      {200, 0, {0, 2}, 200, "The hardware of the storage pool reports: Failed to contact MediaAgent Service."},
      {200, 0, {0, -4}, 200, "The hardware of the storage pool reports: message 0x00000000"},  // 66200: no text
      {0, 1, {2}, 0, "Online"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    for (const char* table : {"PoolRows", "MMDiskHWInfo", "DeviceRows", "NodeCountRows"})
      db.exec(std::string("DELETE FROM ") + table);
    db.exec("UPDATE MMSDSStoragePool SET Flags = ?1", {c.flags});
    addPool({20, "Scale Pool", 4, 3, 5, 3, 3, 1, c.status});
    addSpace(20, 900, 300);
    db.insert("DeviceRows", {{"Id", 20}, {"DeviceId", 9}});
    int disk = 0;
    for (int code : c.diskErrors)
      db.insert("MMDiskHWInfo", {{"DiskId", ++disk}, {"DeviceId", 9}, {"HostId", 1}, {"ReplaceErrorCode", code}});
    for (int client : {300, 400, 500}) db.insert("NodeCountRows", {{"Name", std::string("Scale Pool")}, {"ClientId", client}});
    addPool({21, "Other", 1, 3, 1, 1, 1});
    addSpace(21, 1, 1);
    const auto pools = list();
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0].getInt(13), c.statusCode);
    EXPECT_EQ(pools[0].getText(2), c.text);
    EXPECT_EQ(pools[0].getInt(6), 3);
    EXPECT_EQ(pools[0].getInt(15), 3);
    EXPECT_EQ(pools[0].getInt(3), 300);
  }
}

// A scale-out pool without nodes keeps its media agent count, with the log
// line.
TEST_F(StoragePoolList, ScaleOutPoolWithoutNodes) {
  addPool({20, "Scale Pool", 4, 1, 5, 3, 3});
  addPool({21, "Other", 1, 1, 1, 1, 1});
  mm::log::Capture capture;
  const auto pools = list();
  ASSERT_EQ(pools.size(), 2u);
  EXPECT_EQ(pools[0].getInt(6), 5);
  EXPECT_TRUE(capture.contains("Returned 0 rows from MMGetControllerNodesForScaleOut stored proc for storagePool[20]"));
}

// Every failure answers the generic response alone.
TEST_F(StoragePoolList, FailuresGiveTheGenericResponseAlone) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* line;
  };
  const Case cases[] = {
      {"the third pool", [&] { addPool({12, "c", 1, 1, 1, 1, 1, 1, 0, true}); },
       "Error fetching Storage Pool list for . Error ["},
      {"no space row", [&] { addPool({12, "c", 1, 3}); }, "Error fetching space info for storage pool [12]. Error ["},
      {"no active device", [&] { addPool({12, "c", 4, 1, 1, 1, 1, 1, 200}); },
       "Error fetching active deviceId for storage pool [12]. Error ["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM PoolRows");
    db.exec("UPDATE MMSDSStoragePool SET GDSPId = 12");
    addPool({10, "a", 1, 1, 1, 1, 1});
    addPool({11, "b", 1, 1, 1, 1, 1});
    c.setUp();
    mm::log::Capture capture;
    EXPECT_EQ(failure(run(kList, "<Api_GetStoragePoolListReq/>")),
              "-1 The information could not be read from or written to the database.");
    EXPECT_EQ(capture.count(mm::log::Level::Error, c.line), 1);
  }
  EXPECT_EQ(failure(run(kList, "<Api_GetStoragePoolListReq storagePoolType=\"x\"/>")),
            "-1 The request could not be read.");
}

// The three filters reach the procedure as 32-bit numbers.
TEST_F(StoragePoolList, FiltersReachTheProcedure) {
  ScopedBody echo("MMGetStoragePools",
                  "SELECT 1, printf('%d/%d/%d/%s/%d', ?3, ?4, ?5, ?2, ?6), 1, 0, '', '', 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0;");
  struct Case {
    const char* request;
    const char* inputs;
  };
  const Case cases[] = {
      {"<Api_GetStoragePoolListReq/>", "0/0/0//0"},
      {"<Api_GetStoragePoolListReq storagePoolType=\"4\" storageKind=\"2\" librarySubType=\"7\"/>", "4/2/7//0"},
      {"<Api_GetStoragePoolListReq storagePoolType=\"4294967300\" librarySubType=\"-1\"/>", "4/0/-1//0"},
  };
  for (const Case& c : cases) {
    const auto pools = list(kAdmin, c.request);
    ASSERT_EQ(pools.size(), 1u) << c.request;
    EXPECT_EQ(pools[0].findObject(11)->getText(1), c.inputs) << c.request;
  }
}

// The real procedure lists the pools the user may see: all for the
// administrator, none for a user without rights (an empty list).
TEST_F(StoragePoolList, VisibilityOfTheRealProcedure) {
  pools_.reset();
  space_.reset();
  nodes_.reset();
  device_.reset();
  db.insert("archGroup", {{"id", 30}, {"name", std::string("Bare")}, {"flags", 256}, {"defaultCopy", 130}});
  db.insert("archGroupCopy", {{"id", 130}, {"archGroupId", 30}});
  db.insert("archGroup", {{"id", 31}, {"name", std::string("No pool")}, {"flags", 1}, {"defaultCopy", 131}});
  auto ids = [&](int user) {
    std::vector<int> out;
    for (const auto& r : list(user)) out.push_back(static_cast<int>(r.findObject(1)->getInt(0)));
    return out;
  };
  EXPECT_EQ(ids(kAdmin), (std::vector<int>{20, 30}));
  EXPECT_EQ(ids(kNobody), std::vector<int>{});
}

}  // namespace
