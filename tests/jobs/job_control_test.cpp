// Job control: each stop, wake-up and kill is one recorded request to the job
// manager, for the added jobs or those its settings select, and no job row
// changes here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/effects/Effects.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "support/TestDb.h"

namespace {

using mm::db::DbFile;
using mm::effects::Family;
using mm::test::DbTest;

std::vector<std::string> asked(mm::test::TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row :
       db.rows("SELECT operation, target, result FROM PlatformRequests ORDER BY id", {}, DbFile::Platform)) {
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]));
  }
  return out;
}

TEST_F(DbTest, JobControlAsksTheJobManagerPerJob) {
  db.insert("JMJobInfo", {{"jobId", 3}, {"domionId", 2}, {"opType", 14}, {"state", 1}});
  db.insert("JMAdminJobInfoTable", {{"jobId", 3}, {"domionId", 2}, {"archGrpID", 6}});
  const auto jobsBefore = db.rows("SELECT * FROM JMJobInfo");

  KVJobCtrlGUIAPI control;
  EXPECT_FALSE(control.kill(3));  // before init: nothing asked
  EXPECT_FALSE(control.init(""));
  ASSERT_TRUE(control.init("central"));
  EXPECT_EQ(control.stopAndSetNonResumeableFlag(8), 0);
  EXPECT_EQ(control.lastError(), "not reachable");
  ASSERT_EQ(mm::effects::configureAnswer(Family::RemoteService, "stop", "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(Family::RemoteService, "kill", "", 0, ""), 0);
  control.add(8);
  control.add(9);
  EXPECT_TRUE(control.stop(0));
  EXPECT_FALSE(control.wakeup(0));  // stops at the first the manager does not take

  KVJobCtrlGUIAPI screened;
  ASSERT_TRUE(screened.init("central"));
  screened.setJobType(14);
  screened.setArchGroupId(6);
  EXPECT_TRUE(screened.kill(0));
  EXPECT_TRUE(screened.done());
  EXPECT_EQ(asked(db), (std::vector<std::string>{"stopAndSetNonResumeableFlag 8 not reachable", "stop 8 answered",
                                                 "stop 9 answered", "wakeup 8 not reachable", "kill 3 answered"}));
  EXPECT_EQ(db.rows("SELECT * FROM JMJobInfo"), jobsBefore);
}

}  // namespace
