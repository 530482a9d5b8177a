// The mount path move requests: the media agents that reach a mount path
// and the prerequisite checks of a move; and the move-running question.
#include <functional>
#include <string>
#include <vector>

#include "MoveChecksFixture.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestTexts.h"

namespace mm::test {
namespace {

using mm::request::locText;

// The id is taken as a 64-bit number so that a case can send one that does not fit 32 bits.
std::string mediaAgentsRequest(long long mountPathId) {
  EVGui::MountPathMoveGetMAPathInfoReq request;
  request.setInt(1, mountPathId);
  return xml(request);
}

// One requested move. The defaults describe a source that the fixture rows bear out: ma11 has
// folder "/data" and mount path 1 is named "MP1", so it sees the path at "/data/MP1". Cases change
// only the fields they are about.
struct Move {
  long long mountPathId = 1;
  long long source = MoveChecksTest::kMa11;
  long long target = MoveChecksTest::kMa12;
  std::string sourcePath = "/data/MP1";
  std::string targetFolder = "/new";
};

// Packs the moves into the list inside object 1, one entity per move in the order given. An empty
// vector still sends an empty list, which the EmptyMoveList case depends on.
std::string moveRequest(const std::vector<Move>& moves) {
  TMMsg::canMountPathMoveRunReq request;
  VLMessageBase* list = request.object(1);
  list->list(1);  // present even when empty
  for (const Move& m : moves) {
    TMMsg::MountPathMoveEntity entity;
    entity.setInt(1, m.mountPathId);
    entity.setInt(3, m.source);
    entity.setInt(4, m.target);
    entity.setText(6, m.sourcePath);
    entity.setText(7, m.targetFolder);
    list->list(1)->append(entity);
  }
  return xml(request);
}

// The fixture gives ma12's controller the lower id (1, before ma11's 2), so the expected order
// cannot come from the order of the rows. Each expected path is the controller's folder joined to
// the mount path's name.
TEST_F(MoveChecksTest, MediaAgentsOfAMountPathInControllerOrderWithoutDataServers) {
  const std::string answer = call("EvMediaMgr::onMsgGetMountPathMoveMediaAgentInfo", mediaAgentsRequest(1));
  const auto response = read<EVGui::MountPathMoveGetMAPathInfoResp>(answer);
  EXPECT_EQ(response.findObject(2)->getInt(0), 1);
  EXPECT_EQ(response.findObject(2)->getText(1), "Disk Lib");
  const MessageList* paths = response.findList(1);
  ASSERT_NE(paths, nullptr);
  ASSERT_EQ(paths->size(), 2u);
  // All access bits first (ma11), then write access (ma12); the data server is left out.
  EXPECT_EQ(paths->at(0).findObject(1)->getInt(0), kMa11);
  EXPECT_EQ(paths->at(0).findObject(1)->getText(6), "ma11 display");
  EXPECT_EQ(paths->at(0).findObject(2)->getText(2), "/data/MP1");
  EXPECT_EQ(paths->at(0).getInt(3), 2);
  EXPECT_EQ(paths->at(0).getInt(4), 16);
  EXPECT_EQ(paths->at(1).findObject(1)->getInt(0), kMa12);
  EXPECT_EQ(paths->at(1).findObject(2)->getText(2), "/mnt/x/MP1");

  // A Windows media agent sees the path with "\".
  db.exec("UPDATE APP_Client SET simOperatingSystemId = 1 WHERE id = 11");
  // Only the joining separator follows the operating system; the folder "/data" keeps its own
  // slash, which gives "/data\MP1".
  const auto windows = read<EVGui::MountPathMoveGetMAPathInfoResp>(
      call("EvMediaMgr::onMsgGetMountPathMoveMediaAgentInfo", mediaAgentsRequest(1)));
  EXPECT_EQ(windows.findList(1)->at(0).findObject(2)->getText(2), "/data\\MP1");
}

TEST_F(MoveChecksTest, MediaAgentsOfAMountPathFailures) {
  struct Case {
    const char* name;
    std::string request;
    long long code;
    std::string text;
  };
  // Mount path 3 has only ds14's controller, so the request succeeds with the library but no path
  // list, while mount path 2, with no controller at all, is an error. The id 2^32 + 1 would become
  // the existing mount path 1 if cut to 32 bits, so it has to be refused with its full value in
  // the text.
  const Case cases[] = {
      {"only data-server controllers", mediaAgentsRequest(3), 0, ""},
      {"no controller", mediaAgentsRequest(2), -1, locText(0x3e000bb2, 0)},
      {"no such mount path", mediaAgentsRequest(9), -1, locText(0x3e000040, 0)},
      {"unreadable", "<nonsense", -1, locText(0x23000452, 0)},
      {"id too wide", mediaAgentsRequest((1LL << 32) + 1), -1, locText(mm::request::kMsgIdDoesNotFit, 0, (1LL << 32) + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at 1 so that the 0 expected below must come from the call. Failures return 0 too: the
    // error is carried only in the reply.
    long long result = 1;
    const std::string answer = call("EvMediaMgr::onMsgGetMountPathMoveMediaAgentInfo", c.request, &result);
    EXPECT_EQ(result, 0);
    if (c.code == 0) {
      const auto response = read<EVGui::MountPathMoveGetMAPathInfoResp>(answer);
      EXPECT_EQ(response.findList(1), nullptr);
      EXPECT_EQ(response.findObject(2)->getText(1), "Disk Lib");
    } else {
      // A failure is answered in a different message class from a success, so the expected code
      // decides how the reply is read.
      const auto failure = read<EVGui::GenericResp>(answer);
      EXPECT_EQ(failure.getInt(1), c.code);
      EXPECT_EQ(failure.getText(2), c.text);
    }
  }
}

// One prerequisite check: setUp changes the fixture's rows before the request is sent, then code
// and text are the expected fields 1 and 2 of the reply.
struct PrerequisiteCase {
  const char* name;
  std::function<void(TestDb&)> setUp;
  std::vector<Move> moves;
  long long code;
  std::string text;
};

// The unchanged move is itself refused on the fixture rows, because ma12 already has a controller
// on the mount path's device. A case meant to succeed therefore either removes that controller or
// targets ma11.
std::vector<PrerequisiteCase> prerequisiteCases() {
  const Move plain;
  Move toWindows = plain;
  toWindows.target = MoveChecksTest::kWin13;
  Move quoted = plain;
  // The quote would end a string literal if the folder were pasted into an SQL statement; the move
  // is expected to pass like one to a plain folder.
  quoted.targetFolder = "/new' OR '1'='1";
  Move sameFolder = plain;
  sameFolder.target = MoveChecksTest::kMa11;
  // "/data" is the parent of the source path "/data/MP1", so on the same media agent the move
  // would lead nowhere new.
  sameFolder.targetFolder = "/data";
  Move sameAgent = plain;
  sameAgent.target = MoveChecksTest::kMa11;
  Move targetHosts = plain;
  targetHosts.targetFolder = "/mnt/x";
  Move noSeparator = plain;
  // With no separator there is no parent folder to cut off. Source and target are both "MP1", and
  // the answer expected is the same as for an unchanged folder.
  noSeparator.sourcePath = "MP1";
  noSeparator.target = MoveChecksTest::kMa11;
  noSeparator.targetFolder = "MP1";
  auto none = [](TestDb&) {};
  auto notShared = [](TestDb& db) { db.exec("DELETE FROM MMDeviceController WHERE ClientId = 12"); };
  // Ties mount path 1 to job 42 through reservation 7; the job number appears in the refusal text.
  auto reserved = [](TestDb& db) {
    db.insert("MMResource", {{"ReservationId", 7}, {"MountPathId", 1}});
    db.insert("MMResourceToJob", {{"ReservationId", 7}, {"JobId_l", 42}});
  };
  return {
      {"WindowsToUnix", none, {toWindows}, -1, locText(0x3e000a21, 0)},
      {"NoBackupVolume", [](TestDb& db) { db.exec("UPDATE MMVolume SET Attributes = 512"); }, {plain}, -1,
       locText(0x4200007d, 0, std::string("/data/MP1"))},
      {"CachedVolumeHoldsData",
       [](TestDb& db) {
         // With media side 0 the mount path no longer leads to volume 1000 through side 100. The
         // cache row added next links them instead, and the volume's data must still be found.
         db.exec("UPDATE MMMountPath SET MediaSideId = 0 WHERE MountPathId = 1");
         db.insert("MMCloudVolCacheMountPath", {{"volumeId", 1000}, {"cacheMountPathId", 1}});
         db.exec("DELETE FROM MMDeviceController WHERE ClientId = 12");
       },
       {plain}, 0, ""},
      {"TargetFolderWithAQuote", notShared, {quoted}, 0, ""},
      {"SharedWithTarget", none, {plain}, -1, locText(0x4200007f, 0, std::string("/data/MP1"), std::string("ma12"))},
      {"SameFolderSameMediaAgent", none, {sameFolder}, -1, locText(0x3e0009df, 0)},
      {"SameMediaAgentAnotherFolder", none, {sameAgent}, 0, ""},
      {"TargetAlreadyHostsTheMountPath", none, {targetHosts}, -1, locText(0x3e0009e9, 0)},
      {"NoSeparatorInTheSourcePath", none, {noSeparator}, -1, locText(0x3e0009df, 0)},
      {"ReservedAtRelease15",
       [reserved](TestDb& db) {
         // The fixture's clients are at release 16, where the same reservation does not stop the
         // move, as the next case shows.
         db.exec("UPDATE APP_Client SET releaseId = 15");
         reserved(db);
       },
       {sameAgent}, -1, locText(0x4200007a, 0, std::string("/data/MP1"), std::string("42"))},
      {"ReservedAtRelease16IsNotChecked", reserved, {sameAgent}, 0, ""},
      {"SpaceReclamationRunning",
       [](TestDb& db) {
         // The job's cloudId 5 equals the SIDBStoreId of volume 1000, which lies on the mount path
         // being moved.
         db.insert("JMAdminJobInfoTable", {{"jobId", 77}, {"opType", 31}, {"ER_BkpLevel", 32}, {"cloudId", 5}});
       },
       {sameAgent}, -1, locText(0x3e0101f7, 0)},
      {"EmptyMoveList", none, {}, -1, locText(0x23000452, 0)},
  };
}

class MountPathMovePrerequisites : public MoveChecksTest,
                                   public ::testing::WithParamInterface<PrerequisiteCase> {};

// Each case gets freshly added fixture rows, so the changes of one setUp do not reach another. A
// refusal comes in the same message class as a success and also leaves the call's result at 0.
TEST_P(MountPathMovePrerequisites, Answer) {
  const PrerequisiteCase& c = GetParam();
  c.setUp(db);
  long long result = 1;
  const auto response = read<TMMsg::canMountPathMoveRunResp>(
      call("EvMediaMgr::onMsgMountPathMovePrerequisiteChecks", moveRequest(c.moves), &result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(response.getInt(1), c.code);
  EXPECT_EQ(response.getText(2), c.text);
}

// The case name becomes part of the test's name, so it must be unique and free of spaces, unlike
// the names used with SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Cases, MountPathMovePrerequisites, ::testing::ValuesIn(prerequisiteCases()),
                         [](const ::testing::TestParamInfo<PrerequisiteCase>& info) { return info.param.name; });

// The fixture's basic rows hold no store, so the test adds its own. The stream row marks a move of
// store 5, and copy 8 reaches that store through archCopySIDBStore.
TEST_F(MoveChecksTest, MoveRunningQuestion) {
  db.insert("IdxSIDBStore", {{"SIDBStoreId", 5}});
  db.insert("archCopySIDBStore", {{"SIDBStoreId", 5}, {"CopyId", 8}});
  db.insert("MMSIDBSubStoreToTransferStream", {{"SubStoreId", 50}, {"SIDBStoreID", 5}, {"ddbJobStatus", 0}});
  struct Case {
    const char* name;
    long long type;
    // The number of the message field that receives the id, since a store and a copy are named in
    // different fields.
    int field;
    long long id;
    long long result;
    long long running;
    std::string text;
  };
  // Entity type 2 is refused even though its id names the store with a move. The id 2^32 + 5 would
  // turn into store 5 if cut to 32 bits and wrongly report a running move.
  const Case cases[] = {
      {"store with a move", 115, 264, 5, 0, 1, ""},
      {"copy with a move", 18, 100, 8, 0, 1, ""},
      {"other store", 115, 264, 6, 0, 0, ""},
      {"entity type 2", 2, 264, 5, -1, 0, locText(0x3e000004, 0)},
      {"store id 2^32 + 5", 115, 264, (1LL << 32) + 5, -1, 0,
       locText(mm::request::kMsgIdDoesNotFit, 0, std::to_string((1LL << 32) + 5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaManager::checkIsDDBMoveJobRunningReq request;
    request.object(2)->setInt(0, c.type);
    request.object(2)->setInt(c.field, c.id);
    long long result = 1;
    const auto response =
        read<MediaManager::checkIsDDBMoveJobRunningResp>(call("EvMediaMgr::onMsgIsDDBMoveJobRunning", xml(request), &result));
    // Here a failure shows in the call's own result as well, unlike the mount path requests above,
    // and the running field stays 0.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(response.getInt(3), c.running);
    if (c.result != 0) {
      EXPECT_EQ(response.findObject(2)->getInt(1), -1);
      EXPECT_EQ(response.findObject(2)->getText(2), c.text);
    }
  }
}

}  // namespace
}  // namespace mm::test
