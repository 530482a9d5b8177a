// The smaller media agent replies: children (1043), compatible media agents
// (1106) of a drive pool and of a storage policy, the media agents of a
// library (1108, and the shared mount path variant), the retired reply from
// the client (8093) and the index cache profiles (9429 and the lists the
// properties block uses).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaAgentInfoFixture.h"
#include "platform/log/LogSink.h"

namespace mm::test {
namespace {

class MediaAgentChildren : public MediaAgentInfoTest {
 protected:
  // Library ID (type TYPE, barcode reader BARCODE) with drive pool ID of
  // media agent CLIENT in master pool ID, and drive ID of DRIVETYPE in it
  // (none when DRIVETYPE is 0).
  void addPool(int id, int type, int barcode, int client, int driveType) {
    db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", "lib" + std::to_string(id)},
                            {"AliasName", "lib" + std::to_string(id)}, {"LibraryTypeId", type},
                            {"BarCodeReaderPresent", barcode}, {"LibraryEnabled", 1}, {"LibrarySoftState", 1}});
    db.insert("MMMasterPool", {{"MasterPoolId", id}, {"LibraryId", id}, {"MasterPoolName", "master" + std::to_string(id)}});
    db.insert("MMDrivePool", {{"DrivePoolId", id}, {"MasterPoolId", id}, {"ClientId", client},
                              {"DrivePoolName", "pool" + std::to_string(id)}});
    if (driveType == 0) return;
    db.insert("MMDrive", {{"DriveId", id}, {"DriveName", "drive" + std::to_string(id)}, {"MasterPoolId", id},
                          {"DriveTypeId", driveType}});
    db.insert("MMDriveController", {{"DriveControllerId", id}, {"DriveId", id}, {"DrivePoolId", id}, {"ClientId", client}});
  }
  // A shared mount path (type 2) of LIBRARY.
  void addSharedMountPath(int id, int library) {
    db.insert("MMMountPath", {{"MountPathId", id}, {"MountPathName", "/mp" + std::to_string(id)}, {"MediaSideId", id},
                              {"UserName", std::string()}, {"UserPassword", std::string()}, {"IsEnabled", 1},
                              {"MountPathTypeId", 2}, {"LibraryId", library}});
    db.insert("MMMediaSide", {{"MediaSideId", id}, {"TotalSpaceMB", 0}, {"FreeBytesMB", 0}});
  }
  // Drive type 9 records formats 100 and 10001; drive type 8 format 200.
  void addFormats() {
    db.insert("MMRecordingFormats", {{"RecordingFormatId", 100}, {"RecordingFormatName", std::string("LTO")}});
    db.insert("MMRecordingFormats", {{"RecordingFormatId", 200}, {"RecordingFormatName", std::string("DLT")}});
    db.insert("MMRecordingFormats", {{"RecordingFormatId", 10001}, {"RecordingFormatName", std::string("any")}});
    db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 100}, {"DriveTypeId", 9}});
    db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 10001}, {"DriveTypeId", 9}});
    db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 200}, {"DriveTypeId", 8}});
  }
  // The drive pool ids of the compatible pools of a 1106 reply, each with
  // its element 8408.
  static std::vector<std::pair<int, int>> admitted(const std::vector<Element>& e) {
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i + 3 < e.size(); i += 4) {
      EXPECT_EQ(e[i].first, 2048u);
      EXPECT_EQ(e[i + 1].first, 2049u);
      EXPECT_EQ(e[i + 2].first, 8061u);
      EXPECT_EQ(e[i + 3].first, 8408u);
      out.emplace_back(i32(e[i + 2].second), i32(e[i + 3].second));
    }
    EXPECT_EQ(e.size() % 4, 0u);
    return out;
  }
  std::vector<Element> compatible(unsigned int pool, unsigned int policy, bool* result = nullptr) {
    const HostCallRun run = call("EvMediaMgr::onMsgGetCompatMediaAgentList", {2, pool, policy});
    if (result) *result = run.returned && run.result != 0;
    return elements(run, 1106);
  }
};

TEST_F(MediaAgentChildren, CompatibleMediaAgentsOfADrivePool) {
  addFormats();
  addPool(50, 1, 1, kMediaAgent, 9);          // the pool asked about
  addPool(60, 1, 1, kDisabledMediaAgent, 9);  // same barcode reader, same formats
  addPool(70, 1, 0, kDisabledMediaAgent, 9);  // another barcode reader
  addPool(71, 4, 0, kDisabledMediaAgent, 9);  // library type 4: a candidate whatever its reader
  addPool(80, 1, 1, kDisabledMediaAgent, 8);  // other formats
  const auto e = compatible(50, 0);
  EXPECT_EQ(admitted(e), (std::vector<std::pair<int, int>>{{50, 1}, {60, 0}, {71, 0}}));
  EXPECT_EQ(e[0].second, idText(11, "ma11"));
  EXPECT_EQ(e[1].second, idText(50, "lib50"));
  EXPECT_EQ(e[2].second, idText(50, "pool50"));
  EXPECT_EQ(countOf(e, 2052), 0u);

  // A pool without drives has no formats: nothing is admitted.
  addPool(90, 1, 1, kMediaAgent, 0);
  bool result = false;
  EXPECT_TRUE(compatible(90, 0, &result).empty());
  EXPECT_TRUE(result);
}

TEST_F(MediaAgentChildren, CompatibleMediaAgentsOfAStoragePolicy) {
  addFormats();
  addPool(50, 1, 1, kMediaAgent, 9);
  addPool(60, 1, 0, kDisabledMediaAgent, 9);  // any reader: storage policy mode takes every pool
  addPool(61, 1, 1, kDisabledMediaAgent, 9);  // no shared mount path
  addPool(80, 1, 1, kDisabledMediaAgent, 8);
  for (int library : {50, 60, 80}) addSharedMountPath(library, library);
  db.insert("archGroup", {{"id", 9}, {"name", std::string("SP9")}, {"defaultCopy", 90}});
  db.insert("MMDataPath", {{"DataPathId", 1}, {"CopyId", 90}, {"Flag", 1}, {"DrivePoolId", 50}, {"HostClientId", 11}});
  EXPECT_EQ(admitted(compatible(0, 9)), (std::vector<std::pair<int, int>>{{50, 1}, {60, 0}}));

  // 10001 is required like any format: without its link no pool takes it.
  db.exec("DELETE FROM MMRecFmtMedTyp WHERE RecordingFormatId = 10001");
  EXPECT_TRUE(compatible(0, 9).empty());

  // An unknown storage policy fails the lookup.
  mm::log::Capture log;
  bool result = true;
  EXPECT_TRUE(compatible(0, 77, &result).empty());
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.contains("Error retrieving the Storage Policy Properties for the Storage policy [77]"));
}

TEST_F(MediaAgentChildren, MediaAgentsOfALibrary) {
  addPool(50, 3, 0, kMediaAgent, 0);
  db.insert("MMDrivePool", {{"DrivePoolId", 51}, {"MasterPoolId", 50}, {"ClientId", kDisabledMediaAgent},
                            {"DrivePoolName", std::string("pool51")}});
  const HostCallRun run = call("EvMediaMgr::onMsgGetMediaAgentsForMagLib", {0, 50});
  EXPECT_TRUE(run.returned && run.result != 0);
  const auto e = elements(run, 1108);
  EXPECT_EQ(types(e), (std::vector<uint32_t>{8070, 8235, 8061, 2052, 8070, 8235, 8061, 2052}));
  EXPECT_EQ(e[0].second, idText(11, "ma11"));
  EXPECT_EQ(e[1].second, idText(50, "master50"));
  EXPECT_EQ(e[2].second, idText(50, "pool50"));
  EXPECT_TRUE(elements(call("EvMediaMgr::onMsgGetMediaAgentsForMagLib", {0, 99}), 1108).empty());
}

TEST_F(MediaAgentChildren, MediaAgentsOfALibraryWithSharedMountPaths) {
  addPool(50, 3, 0, kMediaAgent, 0);
  struct Case {
    const char* name;
    std::vector<int> sharedMountPaths;
    bool listAll;
    size_t rows;
  };
  const Case cases[] = {{"two shared mount paths", {1, 2}, false, 2},
                        {"none, list all", {}, true, 1},
                        {"none", {}, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMMountPath");
    for (int mountPath : c.sharedMountPaths) addSharedMountPath(mountPath, 50);
    mm::net::RecordingSocket socket;
    auto info = std::make_unique<MessageInfo>();
    info->connection = socket.socket;
    setRequestUser(*info, kAdmin);
    {
      EvMediaMgr::RequestScope scope(mgr, *info);
      mgr.begin(1108, 1, &info->connection, true);
      EXPECT_TRUE(mgr.lookupMediaAgentsForMagLib(50, 0, c.listAll));
      mgr.end(0);
    }
    const auto replies = socket.recorder->replies();
    ASSERT_EQ(replies.size(), 1u);
    size_t rows = 0;
    for (const auto& element : replies[0].elements) rows += element.type == 8070 ? 1 : 0;
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(MediaAgentChildren, ChildrenAreTheLibrariesOfTheMediaAgent) {
  addPool(50, 1, 0, kMediaAgent, 0);
  db.insert("MMLibraryController", {{"LibraryControllerId", 1}, {"LibraryId", 50}, {"ClientId", kMediaAgent},
                                    {"LibraryControllerActive", 1}});
  const HostCallRun run = call("EvMediaMgr::onMsgGetMediaAgentChildren", {0, kMediaAgent});
  EXPECT_TRUE(run.returned && run.result != 0);
  EXPECT_EQ(first(elements(run, 1043), 2049), idText(50, "lib50"));
}

TEST_F(MediaAgentChildren, PropertiesFromTheClientAnswerAnEmptyReply) {
  const HostCallRun run = call("EvMediaMgr::onMsgGetMediaAgentPropertyFromClient", {0, kMediaAgent});
  EXPECT_TRUE(run.returned && run.result != 0);
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].replyType, 8093u);
  EXPECT_TRUE(run.replies[0].elements.empty());
}

TEST_F(MediaAgentChildren, IndexCacheProfiles) {
  db.insert("IdxPool", {{"IdxPoolId", 1}, {"Description", std::string("shared")}, {"isShared", 1}});
  db.insert("IdxPool", {{"IdxPoolId", 2}, {"Description", std::string("private")}, {"isShared", 0}});
  db.insert("IdxCache", {{"IdxCacheId", 4}, {"IdxPoolId", 1}, {"IdxCacheType", 1},
                         {"Description", std::string("server profile")}, {"CatalogServerClientId", kMediaAgent}});
  db.insert("IdxCache", {{"IdxCacheId", 5}, {"IdxPoolId", 1}, {"IdxCacheType", 1},
                         {"Description", std::string("share profile")}});
  db.insert("IdxCache", {{"IdxCacheId", 6}, {"IdxPoolId", 2}, {"IdxCacheType", 1}, {"Description", std::string("own")}});
  const auto e = elements(call("EvMediaMgr::onMsgGetCatalogServers", {0}), 9429);
  EXPECT_EQ(e, (std::vector<Element>{{9430, idText(11, "ma11")},
                                     {9433, idText(4, "server profile")},
                                     {9097, idText(4, "server profile")},
                                     {2052, words({1})},
                                     {9430, idText(0, "")},
                                     {9433, idText(5, "share profile")},
                                     {9097, idText(5, "share profile")},
                                     {2052, words({1})}}));
  // The properties block lists every server profile, with its row end.
  const auto block = properties(kDisabledMediaAgent);
  EXPECT_EQ(all(block, 9433), std::vector<std::string>{idText(4, "server profile")});
}

}  // namespace
}  // namespace mm::test
