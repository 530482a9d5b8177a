// The catalog migration task: the create-task request it submits, the task
// and job the task manager stores for it, the job id read from the reply,
// and each failure with its log line and nothing stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/FaultHook.h"
#include "platform/jobs/CatalogMigrationTask.h"
#include "platform/jobs/EvTaskMgr.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/TestDb.h"

namespace {

using mm::log::Level;
using mm::test::DbTest;

// Follows a catalog migration request from the call down to the stored rows. The first test parses
// the text kept in the Tasks row back into message objects and walks it by element number, so
// submission and serialization are checked together. The failure tests break the call at message
// setup and at a database statement, then hand refused requests straight to controlTaskManager and
// count rows. The reply parser is tested alone, without a database.
const char kConfiguration[] = R"(<Indexing_IdxDirectoryConfiguration f1="/idx/new/" f6="1"/>)";

TEST_F(DbTest, CatalogMigrationSubmitsTheCreateTaskTree) {
  // With job 41 in place the new job must be 42, so the test can name the row it looks for.
  db.insert("JMJobInfo", {{"jobId", 41}, {"domionId", 2}, {"opType", 3}, {"state", 5}});
  long long jobId = 0;
  ASSERT_EQ(CreateCatalogMigrationTaskForJob(7, kConfiguration, jobId), 0);
  EXPECT_EQ(jobId, 42);
  const auto job = db.rows("SELECT opType, state FROM JMJobInfo WHERE jobId = 42 AND domionId = 2");
  ASSERT_EQ(job.size(), 1u);
  EXPECT_EQ(mm::db::asInt(job[0][0]), 5018);
  EXPECT_EQ(mm::db::asInt(job[0][1]), 0);

  // The task row keeps the request as it was submitted.
  const auto task = db.rows("SELECT kind, arguments FROM Tasks");
  ASSERT_EQ(task.size(), 1u);
  EXPECT_EQ(mm::db::asInt(task[0][0]), 5018);
  TMMsg::CreateTaskReq request;
  // The stored text must parse again before its elements can be read. Each pointer below is
  // asserted before use, since going on with a null one would crash the test.
  ASSERT_EQ(request.unserialize(mm::db::asText(task[0][1])), 0);
  const VLMessageBase* info = request.findObject(2);
  ASSERT_NE(info, nullptr);
  const VLMessageBase* part = info->findObject(1);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getInt(9), 3);
  EXPECT_EQ(part->getInt(5), 1);
  ASSERT_NE(part->findObject(3), nullptr);
  // isSet is checked beside the value, so that a 0 that was submitted is told from an element
  // never set.
  EXPECT_TRUE(part->findObject(3)->isSet(1));
  EXPECT_EQ(part->findObject(3)->getInt(1), 0);
  const MessageList* subTasks = info->findList(5);
  ASSERT_NE(subTasks, nullptr);
  ASSERT_EQ(subTasks->size(), 1u);
  const VLMessageBase& subTask = subTasks->at(0);
  ASSERT_NE(subTask.findObject(1), nullptr);
  EXPECT_EQ(subTask.findObject(1)->getInt(3), 1);
  EXPECT_EQ(subTask.findObject(1)->getInt(4), 5018);
  // A missing element 4 gives a null pointer here, which the next assertion reports instead of a
  // crash.
  const VLMessageBase* options = subTask.findObject(4) ? subTask.findObject(4)->findObject(3) : nullptr;
  ASSERT_NE(options, nullptr);
  const VLMessageBase* migration = options->findObject(27);
  ASSERT_NE(migration, nullptr);
  EXPECT_EQ(migration->findObject(1)->className(), "KvEntities::MediaAgentEntity");
  EXPECT_EQ(migration->findObject(1)->getInt(0), 7);
  EXPECT_EQ(migration->getText(2), kConfiguration);
  EXPECT_EQ(request.typeCode(), 0x0ce5b41du);
}

TEST_F(DbTest, CatalogMigrationFailuresStoreNothing) {
  // The 5 is a marker: neither failing call may write the job id, so it must still be 5
  // afterwards.
  long long jobId = 5;
  VLMessageBase::failNextInitializeForTest();
  EXPECT_EQ(CreateCatalogMigrationTaskForJob(7, kConfiguration, jobId), 0xb0001);

  {
    mm::log::Capture capture;
    // Failing the second statement lets the first one through, so the empty tables below cover a
    // request that broke partway.
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 2);
    EXPECT_NE(CreateCatalogMigrationTaskForJob(7, kConfiguration, jobId), 0);
    mm::db::fault::clearFaults();
    EXPECT_EQ(capture.count(Level::Error, "Create Task Request failed <TMMsg_GenericResp"), 1);
  }
  EXPECT_EQ(jobId, 5);
  EXPECT_EQ(db.count("Tasks"), 0);
  EXPECT_EQ(db.count("JMJobInfo"), 0);

  // The first two cases carry the same empty request as the third yet give kErrUnsupported, so
  // operation and type are judged before the content. The last text is cut off before its closing
  // bracket.
  const struct {
    int operation;
    unsigned int type;
    std::string text;
    int code;
  } refused[] = {{3, EvTaskMgr::kCreateTaskReqType, "<TMMsg_CreateTaskReq/>", EvTaskMgr::kErrUnsupported},
                 {2, 0x0c000001, "<TMMsg_CreateTaskReq/>", EvTaskMgr::kErrUnsupported},
                 {2, EvTaskMgr::kCreateTaskReqType, "<TMMsg_CreateTaskReq/>", EvTaskMgr::kErrBadRequest},
                 {2, EvTaskMgr::kCreateTaskReqType, "<TMMsg_CreateTaskReq", EvTaskMgr::kErrBadRequest}};
  for (const auto& r : refused) {
    // The call replaces the request in this string with its response, so each case works on a
    // copy.
    std::string text = r.text;
    EXPECT_EQ(EvTaskMgr::controlTaskManager(r.operation, 0, 0, 0, r.type, text, false, nullptr, false, "", true), r.code);
    TMMsg::GenericResp response;
    ASSERT_EQ(response.unserialize(text), 0) << text;
    EXPECT_EQ(response.getInt(1), r.code);
  }
  EXPECT_EQ(db.count("Tasks"), 0);
}

TEST(CatalogMigration, JobIdOfTheCreateTaskReply) {
  const struct {
    std::string reply;
    int result;
    // Of several job ids the first is taken, 123 and not 124. Without one the result is -1 and the
    // id is overwritten with -1 too.
    long long jobId;
  } cases[] = {{R"(<TMMsg_CreateTaskResp><jobIds val="123"/><jobIds val="124"/></TMMsg_CreateTaskResp>)", 0, 123},
               {"<TMMsg_CreateTaskResp/>", -1, -1},
               {"<TMMsg_GenericResp errorCode=\"3\"/>", -1, -1}};
  for (const auto& c : cases) {
    mm::log::Capture capture;
    long long jobId = 0;
    EXPECT_EQ(mm::jobs::jobIdOfCreateTaskReply(c.reply, jobId), c.result) << c.reply;
    EXPECT_EQ(jobId, c.jobId) << c.reply;
    EXPECT_EQ(capture.contains("CreateExportTaskForJob isjobIdsSet not set"), c.result != 0) << c.reply;
  }
}

TEST_F(DbTest, CatalogMigrationShortFormLogsTheJob) {
  mm::log::Capture capture;
  // No job row was inserted beforehand, so the launched job is number 1.
  EXPECT_EQ(CreateCatalogMigrationTaskForJob(9, kConfiguration), 0);
  EXPECT_EQ(capture.count(Level::Debug, "CatalogMigration job launched with id [1]"), 1);
}

}  // namespace
