// The schedule store: a scheduled request's schedule row and its task row,
// written on the request's transaction, naming each other, and gone with a
// rollback.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audit/EvAlertEx.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/jobs/EvAdminTask.h"
#include "platform/jobs/EvSchedAdminTask.h"
#include "platform/jobs/EvScheduleMgr.h"
#include "platform/log/LogSink.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/net/MessageInfo.h"
#include "support/TestDb.h"

namespace {

using ScheduleStore = mm::test::DbTest;

// Drives the schedule store inside a caller's transaction and reads the Schedules and Tasks rows
// back as text. The two rows refer to each other, so the schedule id is taken first, stored in the
// task, and the task id then given to the manager before commitScheduledEvent. That call finishes
// the schedule row, but the transaction's own commit or rollback decides whether both rows stay.
// This helper joins the columns of the first row with bars; a bar is added once there is text
// before it, so leading empty columns leave no trace.
std::string text(mm::test::TestDb& db, const std::string& sql, const std::vector<mm::db::SqlValue>& params = {}) {
  const auto rows = db.rows(sql, params);
  if (rows.empty()) return "(none)";
  std::string out;
  for (const auto& v : rows[0]) out += (out.empty() ? "" : "|") + mm::db::asText(v);
  return out;
}

// value2 keeps its default, which the stored schedule shows as 0 beside the -60 and CET set here.
TimeZoneItem cet() {
  TimeZoneItem zone;
  zone.value1 = -60;
  std::strcpy(zone.name, "CET");
  return zone;
}

// What a scheduled export stores: the manager's row first (its id goes into
// the task), then the task, then the schedule with the task attached.
struct Stored {
  long long scheduleId = 0;
  long long taskId = 0;
  // Result of commitScheduledEvent: 1 when the schedule was written with its task, 0 when a step
  // failed.
  int committed = 0;
};

// The transaction is left open for the caller to end, so one helper serves the stored, the rolled
// back and the failing case. It runs on after a failed step, and the caller judges by the returned
// values.
Stored storeExport(DBtran& tran) {
  Stored s;
  EvScheduleMgr manager(0, &tran);
  ScheduleViewSetItem record;
  int code = -1;
  // Success is the same manager handed back and the code set to 0; the -1 before the call shows
  // that it was written.
  EXPECT_EQ(createScheduledEvent(&manager, 0, 1, 1, 1, 1, false, &record, code), &manager);
  EXPECT_EQ(code, 0);
  EvSchedAdminTask task(0, false, &tran);
  // Parameters are stored in the order they are added, numbers bare and text quoted, so reordering
  // these lines changes the JSON expected below.
  task.addParameter(4114, 77UL);
  task.addParameter(4118, "Vault A");
  task.addParameter(4108, 5U);
  task.addParameter(8351, 1);
  task.addParameter(4001, 5);
  // The first getId call makes the schedule row, so it has to come before addTask, which records
  // the id in the task.
  s.scheduleId = manager.getId();
  // 0x10002 is stored as the sequence, 65538 in decimal; 9 and 5775 come back as the task's owner
  // and kind.
  s.taskId = task.addTask(0x10002, static_cast<long>(s.scheduleId), 9, 5775, 0, 0);
  const TimeZoneItem zone = cet();
  manager.setTimeZoneData(&zone);
  manager.setTaskDescription("weekly export");
  manager.setTask(4, s.taskId);
  s.committed = commitScheduledEvent(&manager);
  return s;
}

TEST_F(ScheduleStore, TaskAndScheduleNameEachOther) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  const Stored s = storeExport(tran);
  ASSERT_GT(s.scheduleId, 0);
  ASSERT_GT(s.taskId, 0);
  EXPECT_EQ(s.committed, 1);
  ASSERT_EQ(tran.commitTran(false), 0);

  EXPECT_EQ(text(db, "SELECT kind, ownerUserId, state, arguments FROM Tasks WHERE id = ?1", {s.taskId}),
            "5775|9|0|{\"parameters\":[{\"element\":4114,\"value\":77},{\"element\":4118,\"value\":\"Vault A\"},"
            "{\"element\":4108,\"value\":5},{\"element\":8351,\"value\":1},{\"element\":4001,\"value\":5}],"
            "\"scheduleId\":" +
                std::to_string(s.scheduleId) + ",\"sequence\":65538}");
  // Owner 9 was given only to addTask, so it reaches the schedule by way of the task.
  EXPECT_EQ(text(db,
                 "SELECT kind, taskType, type, status, flags, templateId, ownerUserId, description, arguments"
                 " FROM Schedules WHERE id = ?1",
                 {s.scheduleId}),
            "4|4|1|0|0|0|9|weekly export|{\"description\":\"weekly export\","
            "\"schedule\":[0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],\"taskId\":" +
                std::to_string(s.taskId) + ",\"timeZone\":{\"name\":\"CET\",\"value1\":-60,\"value2\":0}}");
}

TEST_F(ScheduleStore, ARollbackLeavesNeitherScheduleNorTask) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  const Stored s = storeExport(tran);
  // The commit call still reports 1 here: it speaks for the schedule's own steps, not for the
  // transaction, which is undone next.
  EXPECT_EQ(s.committed, 1);
  ASSERT_EQ(tran.rollbackTran(), 0);
  EXPECT_EQ(db.count("Schedules"), 0);
  EXPECT_EQ(db.count("Tasks"), 0);
}

// A statement that fails anywhere on the way leaves the request nothing it
// can commit as a whole: the step that failed says so.
TEST_F(ScheduleStore, EachFailedStatementIsReported) {
  // Each round fails a different statement in a new transaction and rolls it back, so the counts
  // after the loop cover all three rounds. createScheduledEvent is expected to succeed even when
  // the first statement fails, so that fault shows at a later step.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    mm::log::Capture log;
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, nth);
    const Stored s = storeExport(tran);
    mm::db::fault::clearFaults();
    EXPECT_EQ(s.committed, 0);
    EXPECT_GE(log.count(mm::log::Level::Error, ""), 1);
    ASSERT_EQ(tran.rollbackTran(), 0);
  }
  EXPECT_EQ(db.count("Schedules"), 0);
  EXPECT_EQ(db.count("Tasks"), 0);
}

TEST_F(ScheduleStore, CommitNeedsTheRowAndAnExistingTask) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  mm::log::Capture log;
  EXPECT_EQ(commitScheduledEvent(nullptr), 0);
  EvScheduleMgr noRow(0, &tran);
  noRow.setTask(4, 1);
  EXPECT_EQ(commitScheduledEvent(&noRow), 0);  // getId never asked: no row
  EvScheduleMgr noTask(0, &tran);
  ASSERT_GT(noTask.getId(), 0);
  EXPECT_EQ(commitScheduledEvent(&noTask), 0);
  noTask.setTask(4, 999);  // no such Tasks row
  EXPECT_EQ(commitScheduledEvent(&noTask), 0);
  // One error for each refusal: no manager, no schedule row, no task set, and task 999, which has
  // no row.
  EXPECT_EQ(log.count(mm::log::Level::Error, "commitScheduledEvent"), 4);
  // The row made by getId is still there, but a refused commit must not leave it pointing at a
  // task that does not exist.
  EXPECT_EQ(text(db, "SELECT kind, arguments FROM Schedules WHERE id = ?1", {noTask.getId()}).find("taskId"),
            std::string::npos);
  EXPECT_EQ(db.count("Schedules"), 1);
}

TEST_F(ScheduleStore, ScheduleIdIsOneRowAndUpdateWritesTheDescription) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  EvScheduleMgr manager(0, &tran);
  EXPECT_EQ(manager.getDomionId(), 2);
  ScheduleViewSetItem item;
  item.word[1] = 1;
  item.word[5] = 300;
  EvAlertEx alert;
  ASSERT_EQ(scheduleViewSetItem(nullptr, 0, &item, &manager, alert), &manager);
  const long long id = manager.getId();
  ASSERT_GT(id, 0);
  // Asking again gives the same id, and the count of 1 below shows that no second row was made.
  EXPECT_EQ(manager.getId(), id);
  manager.setTaskDescription("renamed");
  EXPECT_EQ(manager.SMupdate(), 0);
  EXPECT_EQ(db.count("Schedules"), 1);
  // Type 1 comes from word 1 of the item. Kind stays 0 because no task was set on this manager.
  EXPECT_EQ(text(db, "SELECT type, kind, description FROM Schedules WHERE id = ?1", {id}), "1|0|renamed");

  int code = 0;
  EXPECT_EQ(createScheduledEvent(nullptr, 0, 1, 1, 1, 1, false, &item, code), nullptr);
  EXPECT_NE(code, 0);
}

// The media movement engine's schedules are rows of the same form, so the
// schedule view lists them alike.
TEST_F(ScheduleStore, MediaMovementSchedulesAreListedAlike) {
  db.insert("HMPolicy", {{"PolicyId", 5}, {"PolicyName", "p"}});
  MMDebug debug;
  EvMediaMovement movement(debug);
  auto request = std::make_unique<MessageInfo>();
  request->userId = 4;
  ScheduleViewSetItem schedule;
  schedule.word[1] = 1;
  TimeZoneItem zone = cet();
  char description[] = "nightly";
  // The request's user, the schedule and the description are handed over first, and addTaskToDB
  // then writes them to the row, with user 4 as its owner.
  ASSERT_TRUE(movement.setScheduleInfo(request.get(), &schedule, &zone, description));
  ASSERT_GT(movement.addTaskToDB(5, 0, 0, 2, 9), 0);
  EXPECT_EQ(text(db, "SELECT type, kind, taskType, status, ownerUserId, description FROM Schedules"),
            "1|14|14|0|4|nightly");
}

}  // namespace
