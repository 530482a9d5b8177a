// Running-job questions over the job service's tables: which jobs run on a
// media agent (named by client id, client name or network host name, or
// by an index cache it serves), which run for an application or a media
// movement policy; a failed read never answers "no jobs".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/FaultHook.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

namespace {

// Clients 7 (ma7 / ma7.example.com) and 8 (ma8 / ma8.net); index cache 3
// has an access path on client 8, index cache 4 has client 7 as catalog
// server.  Jobs:
//   100 running, shortMediaAgent "MA7" (another case), type 4, no
//       administrative row
//   101 completed (state 5), shortMediaAgent ma7
//   102 running, type 11, administrative row with srcMediaAgent ma8.net
//   103 running, type 14 (media movement) of policy 6, administrative row
//       with destMediaAgent "ghost" (no client) and application 55
//   104 killed (state 2), application 56
class JobQueries : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("APP_Client", {{"id", 7}, {"name", "ma7"}, {"net_hostname", "ma7.example.com"}});
    db.insert("APP_Client", {{"id", 8}, {"name", "ma8"}, {"net_hostname", "ma8.net"}});
    db.insert("IdxAccessPath", {{"IdxAccessPathId", 1}, {"IdxCacheId", 3}, {"ClientId", 8}});
    db.insert("IdxCache", {{"IdxCacheId", 4}, {"CatalogServerClientId", 7}});
    job(100, 1, 4, "MA7");
    job(101, 5, 4, "ma7");
    job(102, 1, 11, "");
    admin(102, {{"srcMediaAgent", "ma8.net"}});
    job(103, 0, 14, "");
    admin(103, {{"destMediaAgent", "ghost"}, {"archGrpID", 6}, {"appID", 55}});
    job(104, 2, 14, "");
    admin(104, {{"appID", 56}});
  }
  void job(long long id, int state, int opType, const std::string& mediaAgent) {
    db.insert("JMJobInfo", {{"jobId", id}, {"domionId", 2}, {"state", int64_t{state}}, {"opType", int64_t{opType}},
                            {"shortMediaAgent", mediaAgent}});
  }
  void admin(long long id, std::vector<std::pair<std::string, mm::db::SqlValue>> values) {
    values.push_back({"jobId", int64_t{id}});
    values.push_back({"domionId", int64_t{2}});
    db.insert("JMAdminJobInfoTable", values);
  }
};

TEST_F(JobQueries, RunningJobsOfAMediaAgent) {
  struct Case {
    int client;
    std::vector<long long> jobs;
  } cases[] = {{7, {100}}, {8, {102}}, {9, {}}};
  for (const Case& c : cases) {
    std::vector<long long> jobs{-1};
    EXPECT_TRUE(KVManageDBForJM::getRunningJobsForMa(c.client, jobs, nullptr)) << c.client;
    EXPECT_EQ(jobs, c.jobs) << c.client;
  }
}

TEST_F(JobQueries, AdministrativeJobsApplicationsAndJobTypes) {
  struct Case {
    int opType;
    const char* name;
    bool running;
  } cases[] = {
      {11, "ma8", true},      {11, "MA8.NET", true},  // by client name or host name, any case
      {11, "ma7", false},     {4, "ma7", false},      // job 100 has no administrative row
      {14, "ghost", true},                            // a name no client answers to
      {14, "ma8", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KVManageDBForJM::areAdminTypeJobsRunningForMediaAgent(c.opType, c.name, 0, true), c.running)
        << c.opType << " " << c.name;

  EXPECT_EQ(KVManageDBForJM::areJobsRunningForAppId(55), 1);
  EXPECT_EQ(KVManageDBForJM::areJobsRunningForAppId(56), 0);  // killed
  EXPECT_EQ(KVManageDBForJM::getDefaultDomionID(), 2);
  int type = -1;
  EXPECT_EQ(KVManageDBForJM::GetJobTypeForJobID(102, type, 2, nullptr, nullptr), 0);
  EXPECT_EQ(type, 11);
  EXPECT_EQ(KVManageDBForJM::GetJobTypeForJobID(102, type, 3, nullptr, nullptr), 100);  // another Domion
}

TEST_F(JobQueries, JobQueryClient) {
  KVJobQuery query;
  bool running = false;
  {
    mm::log::Capture log;
    EXPECT_FALSE(query.areJobsRunningOnMediaAgent("ma7", running, true));  // not open
    EXPECT_FALSE(running);
  }
  ASSERT_TRUE(query.init(nullptr));
  using Ask = std::function<bool(bool&)>;
  struct Case {
    const char* what;
    Ask ask;
    bool running;
  } cases[] = {
      {"host name", [&](bool& r) { return query.areJobsRunningOnMediaAgent("ma7.example.com", r, true); }, true},
      {"idle media agent", [&](bool& r) { return query.areJobsRunningOnMediaAgent("ma9", r, true); }, false},
      {"cache with an access path", [&](bool& r) { return query.areJobsUsingIndexCache(3, r, false); }, true},
      {"cache of a catalog server", [&](bool& r) { return query.areJobsUsingIndexCache(4, r, true); }, true},
      {"unused cache", [&](bool& r) { return query.areJobsUsingIndexCache(5, r, true); }, false},
      {"policy with a movement job", [&](bool& r) { return query.areHaulMarkJobsRunningForArchGroup(6, r, false); },
       true},
      {"policy without", [&](bool& r) { return query.areHaulMarkJobsRunningForArchGroup(7, r, false); }, false},
  };
  for (const Case& c : cases) {
    bool r = !c.running;
    EXPECT_TRUE(c.ask(r)) << c.what;
    EXPECT_EQ(r, c.running) << c.what;
  }
  mm::log::Capture log;
  running = false;
  EXPECT_FALSE(query.areHaulMarkJobsRunningForArchGroup(0x100000006LL, running, false));  // no policy id
  EXPECT_TRUE(query.closeConnection());
}

// A failed read never reads as "no jobs": the list fails, the questions
// that guard changes answer "running", the query client says it failed.
TEST_F(JobQueries, AFailedReadIsNeverNoJobs) {
  mm::log::Capture log;
  using mm::db::fault::FaultOn;
  std::vector<long long> jobs;
  mm::db::fault::failNth(FaultOn::Statement, 1);
  EXPECT_FALSE(KVManageDBForJM::getRunningJobsForMa(9, jobs, nullptr));
  mm::db::fault::failNth(FaultOn::Statement, 1);
  EXPECT_TRUE(KVManageDBForJM::areAdminTypeJobsRunningForMediaAgent(11, "ma7", 0, true));
  mm::db::fault::failNth(FaultOn::Statement, 1);
  EXPECT_EQ(KVManageDBForJM::areJobsRunningForAppId(56), 1);
  KVJobQuery query;
  ASSERT_TRUE(query.init(nullptr));
  bool running = false;
  mm::db::fault::failNth(FaultOn::Statement, 1);
  EXPECT_FALSE(query.areJobsRunningOnMediaAgent("ma9", running, true));
  EXPECT_EQ(log.count(mm::log::Level::Error, "not read"), 3);
}

}  // namespace
