// How engine calls treat the transaction object they are given, the
// commands that go to the media movement service as recorded requests, and
// the task rows of media movement tasks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MovementFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/movement/CTMEngine.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/movement/MovementErrors.h"
#include "platform/net/MessageInfo.h"

namespace {

using mm::db::fault::FaultOn;
using mm::test::MovementTest;
namespace errors = mm::movement;

constexpr int kOpen = 4;

// One engine call (a policy with its rule link and two copies: several
// statements) on the transaction object each case hands it.
TEST(EngineCalls, AndTheTransactionTheyAreGiven) {
  using W = MovementTest;
  const struct {
    const char* what;
    bool outer;           // a transaction of the thread is open around the call
    bool startGiven;      // the given DBtran is started by its owner first
    bool passNull;        // no DBtran is given
    int failStatement;    // 0: none; else the Nth statement of the call fails
    bool ownerCommits;    // how the owner ends what it opened (outer, or the given one)
    bool givenOpenAfter;  // the given DBtran after the call
    int64_t policies;     // committed at the end
  } cases[] = {
      {"not open, none around", false, false, false, 0, true, false, 1},
      {"not open, inside an outer committed", true, false, false, 0, true, false, 1},
      {"not open, inside an outer rolled back", true, false, false, 0, false, false, 0},
      {"open, owner commits", false, true, false, 0, true, true, 1},
      {"open, owner rolls back", false, true, false, 0, false, true, 0},
      {"null, inside an outer rolled back", true, false, true, 0, false, false, 0},
      {"null, none around", false, false, true, 0, true, false, 1},
      {"not open, the call fails", false, false, false, 9, true, false, 0},
      {"open, the call fails, owner commits", false, true, false, 9, true, true, 0},
  };
  for (const auto& c : cases) {
    mm::test::TestDb fresh;
    SCOPED_TRACE(c.what);
    fresh.insert("MMExportLocation", {{"ExportLocationId", W::kVault}, {"ExportLocation", "Vault"}});
    fresh.insert("MMExportLocation", {{"ExportLocationId", W::kTransit}, {"ExportLocation", "Truck"}});
    fresh.insert("archGroupCopy", {{"id", W::kCopyA}, {"archGroupId", W::kStoragePolicy}});
    fresh.insert("archGroupCopy", {{"id", W::kCopyB}, {"archGroupId", W::kStoragePolicy}});
    fresh.insert("MMContainer", {{"ContainerId", W::kBoxA}});
    {
      DBtran outer;
      if (c.outer) {
        ASSERT_EQ(outer.startTran(), 0);
      }
      DBtran given;
      if (c.startGiven) {
        ASSERT_EQ(given.startTran(), 0);
      }
      MMDebug debug;
      CTMPolicy policies(debug);
      tPolicyInfo info = W::policy("P", -1);
      if (c.failStatement) mm::db::fault::failNth(FaultOn::Statement, c.failStatement);
      const int code = policies.Create(info, c.passNull ? nullptr : &given);
      mm::db::fault::clearFaults();
      EXPECT_EQ(code == 0, c.failStatement == 0) << policies.getErrorText();
      EXPECT_EQ((given.getState() & kOpen) != 0, c.givenOpenAfter);
      DBtran& owner = c.startGiven ? given : outer;
      if (c.outer || c.startGiven) {
        if (c.ownerCommits) {
          EXPECT_EQ(owner.commitTran(), 0);
        } else {
          EXPECT_EQ(owner.rollbackTran(), 0);
        }
      }
      EXPECT_EQ(mm::db::openTranCount(), 0u);
    }
    EXPECT_EQ(fresh.committedCount("HMPolicy"), c.policies);
    EXPECT_EQ(fresh.committedCount("HMPolicyToCopy"), 2 * c.policies);
    EXPECT_EQ(fresh.committedCount("HMLocation"), 2 * c.policies);
  }
}

// A command on one medium goes to that medium; the others to the service.
TEST_F(MovementTest, CommandsGoToTheMediaMovementServiceAsRecordedRequests) {
  MMDebug debug;
  CTMEngine engine(debug);
  db.insert("HMAction", {{"ActionId", 7}, {"PolicyId", 1}, {"ActionState", 1}});
  const auto actionsBefore = lines("SELECT * FROM HMAction");

  EXPECT_EQ(engine.RunActionCommand(0x4, 7, 41, kBoxA, nullptr), errors::kErrActionCommand);
  EXPECT_EQ(engine.getErrorCode(), errors::kErrActionCommand);
  char text[1024];
  EXPECT_STREQ(engine.getLastError(text, sizeof text), "not reachable");
  EXPECT_EQ(engine.RunHistoryCommand(0x8, 2, 7, 0, nullptr), errors::kErrHistoryCommand);
  // Only informs: the service's silence is not the caller's failure.
  EXPECT_EQ(engine.UpdateMediaMovement(2, nullptr), 0);

  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "RunActionCommand", "media:41", 0,
                                         ""),
            0);
  EXPECT_EQ(engine.RunActionCommand(0x4, 7, 41, kBoxA, nullptr), 0);
  EXPECT_EQ(engine.getErrorCode(), 0);
  EXPECT_EQ(requests(),
            (std::vector<std::string>{
                R"(RemoteService RunActionCommand media:41 ["command=4","action=7","media=41","container=31"] not reachable)",
                R"(RemoteService RunHistoryCommand MediaMovement ["command=8","domain=2","action=7","history=0"] not reachable)",
                R"(RemoteService UpdateMediaMovement MediaMovement ["mode=2"] not reachable)",
                R"(RemoteService RunActionCommand media:41 ["command=4","action=7","media=41","container=31"] answered)"}));
  EXPECT_EQ(lines("SELECT * FROM HMAction"), actionsBefore);
  EXPECT_EQ(db.count("HMHistory"), 0);
}

TEST_F(MovementTest, MediaMovementTasksAreTaskRows) {
  db.insert("HMPolicy", {{"PolicyId", 5}, {"PolicyName", "p"}});
  MMDebug debug;
  EvMediaMovement tasks(debug);
  const long long plain = tasks.addTaskToDB(5, 0, 0, 0x10001, 9);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(lines("SELECT kind, ownerUserId, entityType, entityId, arguments FROM Tasks WHERE id = ?1", {plain}),
            std::vector<std::string>{
                R"(14|9|21|5|{"policyId":5,"sequenceNumber":65537,"userId":9,"value2":0,"value3":0})"});
  EXPECT_EQ(tasks.addTaskToDB(6, 0, 0, 1, 9), 0);  // no such policy
  EXPECT_EQ(db.count("Tasks"), 1);

  MessageInfo request;
  request.userId = 4;
  ScheduleViewSetItem schedule;
  schedule.word[1] = 1;
  TimeZoneItem zone;
  zone.value1 = -60;
  std::strcpy(zone.name, "CET");
  char description[] = "nightly";
  EXPECT_FALSE(tasks.setScheduleInfo(&request, nullptr, &zone, description));
  ASSERT_TRUE(tasks.setScheduleInfo(&request, &schedule, &zone, description));
  const long long scheduled = tasks.addTaskToDB(5, 0, 0, 2, 9);
  ASSERT_GT(scheduled, plain);
  const auto scheduleId = number("SELECT id FROM Schedules WHERE entityType = 21 AND entityId = 5");
  ASSERT_GT(scheduleId, 0);
  EXPECT_NE(lines("SELECT arguments FROM Tasks WHERE id = ?1", {scheduled})[0].find(
                "\"scheduleId\":" + std::to_string(scheduleId)),
            std::string::npos);
  EXPECT_EQ(lines("SELECT ownerUserId, arguments FROM Schedules")[0],
            "4|{\"description\":\"nightly\",\"schedule\":[0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
            "\"timeZone\":{\"name\":\"CET\",\"value1\":-60,\"value2\":0}}");

  // An export task: the schedule was used once, the media list is kept whole.
  const long long exported = tasks.addTaskToDB(11, 12, {41, 42}, 0, 0, 3, 1, 3, 9, 0, "BOX-%d", 50, 122, 1, "Vault",
                                               1, 0, 0, nullptr);
  ASSERT_GT(exported, scheduled);
  EXPECT_EQ(db.count("Schedules"), 1);
  const std::string arguments = lines("SELECT arguments FROM Tasks WHERE id = ?1", {exported})[0];
  for (const char* part : {"\"mediaIds\":[41,42]", "\"operation\":122", "\"containerPattern\":\"BOX-%d\"",
                           "\"containerCapacity\":50", "\"text19\":null", "\"destinationName\":\"Vault\""}) {
    EXPECT_NE(arguments.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(number("SELECT entityType FROM Tasks WHERE id = ?1", {exported}), 0);
}

}  // namespace
