// Tasks submitted through the task manager: a create-task request becomes a
// task row and a submitted job; a scheduled job also leaves its
// administrative row and job options; nothing of it stays when a statement
// fails.  Work-queue requests are rows too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/FaultHook.h"
#include "platform/jobs/CWorkQueueRequest.h"
#include "platform/jobs/EvTask.h"
#include "platform/jobs/EvTaskMgr.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/TestDb.h"

namespace {

using TaskSubmit = mm::test::DbTest;

// Submits tasks and work-queue requests and reads the resulting rows as text, each row with its
// columns joined by bars. CreateTask takes a serialized request and gives back job ids and a
// response, while createScheduleJob starts from an association list and options and also leaves an
// administrative row and job options. The Reconstruction fixture serves both the success test and
// the fault test, so the faults hit the same path that is shown to work. Failures are checked by
// return value, output arguments and row counts.
std::vector<std::string> lines(mm::test::TestDb& db, const std::string& sql) {
  std::vector<std::string> out;
  for (const auto& row : db.rows(sql)) {
    std::string line;
    for (const auto& v : row) line += (line.empty() ? "" : "|") + mm::db::asText(v);
    out.push_back(line);
  }
  return out;
}

// A create-task request with one sub-task of OPERATION.
std::string createTaskRequest(int operation) {
  // The tree is filled from the inside out, each message complete before it goes into its parent.
  // The operation in element 4 becomes the job's opType, so 14 gives the row 42|14|0.
  TMMsg::SubTask part;
  part.setInt(3, 1);
  part.setInt(4, operation);
  TMMsg::SubTaskInfo subTask;
  subTask.setObject(1, part);
  TMMsg::TaskInfo info;
  info.list(5)->append(subTask);
  TMMsg::CreateTaskReq request;
  request.setObject(2, info);
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

TEST_F(TaskSubmit, CreateTaskGivesTheJobsOrTheManagersError) {
  // A job in state 5 still counts for the numbering: 41 is taken, so the new job is 42.
  db.insert("JMJobInfo", {{"jobId", 41}, {"domionId", 2}, {"state", 5}});
  EvTask task(0, 0, nullptr, false);
  std::vector<long long> jobs;
  int count = -1;
  std::string response;
  ASSERT_EQ(task.CreateTask(createTaskRequest(14), jobs, count, 1, response, 0, 0, false, false), 0);
  EXPECT_EQ(jobs, std::vector<long long>{42});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(task.getErrorCode(), 0);
  EXPECT_EQ(lines(db, "SELECT jobId, opType, state FROM JMJobInfo WHERE jobId = 42"),
            std::vector<std::string>{"42|14|0"});
  EXPECT_EQ(db.count("Tasks"), 1);
  // A plain create-task request ends with the task and the job; the administrative row belongs to
  // the createScheduleJob path below.
  EXPECT_EQ(db.count("JMAdminJobInfoTable"), 0);

  mm::log::Capture log;
  EXPECT_EQ(task.CreateTask("<TMMsg_CreateTaskReq/>", jobs, count, 1, response, 0, 0, false, false),
            EvTaskMgr::kErrBadRequest);
  // The vector and the counter still held 42 and 1 from the good call, so this shows that a
  // failure clears them rather than leaving old results.
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(task.getErrorCode(), EvTaskMgr::kErrBadRequest);
  EXPECT_EQ(task.getErrorString(), "a task without sub-tasks");
  EXPECT_NE(response.find("TMMsg_GenericResp"), std::string::npos) << response;
  EXPECT_EQ(db.count("Tasks"), 1);
}

// What a deduplication database reconstruction submits: its copy in the
// first association, its store and option bits in the job options.
struct Reconstruction {
  TMMsg::TaskInfo holder;  // holds the association list
  TMMsg::JobOption options;
  Reconstruction() {
    KvEntities::GenericEntity copy;
    // The 31 set here is read back twice, as archGrpCopyID in the administrative row and as copyId
    // in the stored request.
    copy.setInt(100, 31);
    holder.list(3)->append(copy);
    // The 9 and the 1 set in these two messages return as rows of TM_JobOptions, 9 under option
    // 1777365717 and 1 under 93390483.
    TMMsg::DedupDBOption store;
    store.setInt(1, 9);
    TMMsg::DedupReconstructionOption recon;
    recon.setInt(4, 1);
    TMMsg::TaskOptions taskOptions;
    taskOptions.setObject(18, store);
    taskOptions.setObject(19, recon);
    options.setObject(3, taskOptions);
  }
  // The list can be dereferenced because the constructor has already appended to list 3. The
  // holder is a member so that the list is still there at each submit.
  int submit(EvTask& task, std::vector<long long>& jobs) {
    std::string response;
    TMMsg::Task noPattern;
    return task.createScheduleJob(1, EvTask::kOperationDedupReconstruction, jobs, response, 4, *holder.findList(3),
                                  noPattern, options, 0, 0, false, 1, "", "");
  }
};

TEST_F(TaskSubmit, ScheduledJobLeavesItsAdministrativeRowAndOptions) {
  EvTask task(0, 0, nullptr, false);
  Reconstruction r;
  std::vector<long long> jobs;
  ASSERT_EQ(r.submit(task, jobs), 0) << task.getErrorString();
  ASSERT_EQ(jobs, std::vector<long long>{1});
  EXPECT_EQ(lines(db, "SELECT opType, state FROM JMJobInfo"), std::vector<std::string>{"80|0"});
  EXPECT_EQ(lines(db, "SELECT opType, archGrpCopyID FROM JMAdminJobInfoTable WHERE jobId = 1 AND domionId = 2"),
            std::vector<std::string>{"80|31"});
  // The expected order has the ids sorted as numbers; sorted as text, 1777365717 would come first.
  EXPECT_EQ(lines(db, "SELECT optionId, value FROM TM_JobOptions WHERE jobId = 1 ORDER BY optionId"),
            (std::vector<std::string>{"93390483|1", "1777365717|9"}));
  // The reconstruction job of the copy, as the running-reconstruction check
  // looks for it.
  EXPECT_EQ(db.count("JMAdminJobInfoTable", "archGrpCopyID = 31 AND opType = 80"), 1);
  const std::string request = lines(db, "SELECT arguments FROM Tasks")[0];
  EXPECT_NE(request.find("copyId=\"31\""), std::string::npos) << request;
}

TEST_F(TaskSubmit, AScheduledJobFailingHalfWayLeavesNothing) {
  using mm::db::fault::FaultOn;
  // Six statements (task, next job id, job, administrative row, two
  // options) and the commit.
  const std::pair<FaultOn, int> faults[] = {{FaultOn::Statement, 1}, {FaultOn::Statement, 2},
                                            {FaultOn::Statement, 3}, {FaultOn::Statement, 4},
                                            {FaultOn::Statement, 5}, {FaultOn::Statement, 6},
                                            {FaultOn::Commit, 1}};
  // Each round has its own task, fixture and job list, while the database is shared, so a row left
  // by one fault would also fail the rounds after it. In the commit round the statements
  // themselves have all passed, and still nothing may remain.
  for (const auto& [on, nth] : faults) {
    SCOPED_TRACE(std::to_string(nth) + (on == FaultOn::Commit ? " commit" : " statement"));
    mm::log::Capture log;
    EvTask task(0, 0, nullptr, false);
    Reconstruction r;
    std::vector<long long> jobs;
    mm::db::fault::failNth(on, nth);
    EXPECT_NE(r.submit(task, jobs), 0);
    // Cleared before the counts, so that a fault not yet used up cannot hit the test's own reads.
    mm::db::fault::clearFaults();
    EXPECT_NE(task.getErrorCode(), 0);
    EXPECT_TRUE(jobs.empty());
    for (const char* table : {"Tasks", "JMJobInfo", "JMAdminJobInfoTable", "TM_JobOptions"})
      EXPECT_EQ(db.count(table), 0) << table;
  }
}

TEST_F(TaskSubmit, WorkQueueRequestsAreRows) {
  CWorkQueueRequest request;
  EXPECT_TRUE(request.SubmitWorkQueueRequest(CLIENT_UPDATE_WORK_TOKEN, 8, 0, "/cache/new", nullptr, false, false,
                                             false));
  // The token and the entity 8 get columns of their own, while the text, the third value and the
  // three flags are packed into the arguments.
  EXPECT_EQ(lines(db, "SELECT kind, entityId, state, arguments FROM WorkQueue"),
            std::vector<std::string>{"25|8|0|{\"flags\":[false,false,false],\"text\":\"/cache/new\",\"value3\":0}"});
  mm::log::Capture log;
  const int payload = 1;
  // A request with a payload is refused and logged. The next call passes none and fails through
  // the planted fault instead, so together they give two errors and no new row.
  EXPECT_FALSE(request.SubmitWorkQueueRequest(WORK_TOKEN_REGISTRY, 8, 0, "", &payload, false, false, false));
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_FALSE(request.SubmitWorkQueueRequest(WORK_TOKEN_REGISTRY, 8, 0, "", nullptr, false, false, false));
  EXPECT_EQ(db.count("WorkQueue"), 1);
  EXPECT_EQ(log.count(mm::log::Level::Error, "CWorkQueueRequest::SubmitWorkQueueRequest"), 2);
}

}  // namespace
