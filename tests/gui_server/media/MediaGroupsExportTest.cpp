// The media export views through the host's entry: the media of export
// criteria, the scheduled export with its task parameters, its failures
// and rights, and the media export jobs left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MediaGroupsFixture.h"
#include "support/PlatformRecords.h"
#include "support/RequestUser.h"

namespace {

using mm::test::Element;
using mm::test::i32;
using mm::test::TestDb;
using mm::test::words;

constexpr int kOperator = mm::test::kGroupsOperator;
constexpr int kNobody = mm::test::kGroupsNobody;

const Element kRowEnd = i32(2052, 1);
Element library64(int64_t id) { return {2049, std::string(reinterpret_cast<const char*>(&id), 8)}; }

// Job JOB's archive file on each medium of MEDIA.
void jobOn(TestDb& db, int job, const std::vector<int>& media) {
  for (int medium : media) {
    const int id = job * 1000 + medium;
    db.insert("MMVolume", {{"VolumeId", id}, {"MediaId", medium}});
    db.insert("archChunk", {{"id", id}, {"domionId", 2}, {"volumeId", id}});
    db.insert("archFile", {{"id", id}, {"domionId", 2}, {"jobId", job}});
    db.insert("archChunkMapping", {{"archFileId", id}, {"domionId", 2}, {"archCopyId", 7}, {"archChunkId", id},
                                   {"chunkDomionId", 2}, {"physicalsize", 10}});
  }
}

class MediaExportViews : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addMediaGroupsFixture(db); }

  mm::test::HostCallRun criteria(int user, const std::vector<Element>& elements) {
    return mm::test::callHost(mgr, "EvMediaMgr::onMsgGetMediaList", user, mm::test::request(elements));
  }
  std::vector<std::string> barcodes(const mm::test::HostCallRun& run, uint32_t reply) {
    std::vector<std::string> out;
    for (const auto& e : mm::test::elementsOf(run, reply))
      if (e.first == 2250) out.push_back(e.second.substr(4));
    return out;
  }

  EvMediaMgr mgr;
};

TEST_F(MediaExportViews, MediaOfTheCriteria) {
  const auto run = criteria(kOperator, {library64(12), kRowEnd});
  EXPECT_TRUE(run.result);
  // 203 is exported already.
  EXPECT_EQ(barcodes(run, 5771), (std::vector<std::string>{"B201", "B202"}));
  EXPECT_EQ(mm::test::replyTypes(run, 5771),
            (std::vector<uint32_t>{2250, 8217, 2254, 8274, 8262, 2052, 2250, 8217, 2254, 8274, 8262, 2052}));
  // A storage policy no medium holds data of: no match.
  const auto none = criteria(kOperator, {library64(12), i32(7746, 6), kRowEnd});
  EXPECT_FALSE(none.result);
  EXPECT_EQ(mm::test::repliesOf(none).size(), 1u);
  EXPECT_EQ(mm::test::repliesOf(none)[0].rfind("plain 0 ", 0), 0u);
}

TEST_F(MediaExportViews, ScheduledExportAndItsFailures) {
  const std::string notScheduled = "plain 0 The scheduled request was not completed: nothing was scheduled.";
  // The operator manages export location 5, "Vault", which the task stores by its name.
  const auto manageVault = [](TestDb& db) {
    mm::test::grantRight(db, kOperator, mm::security::kRightManage, mm::security::kEntityExportLocation, 5);
  };
  const struct {
    const char* name;
    int user;
    std::vector<Element> elements;
    std::string reply;
    int64_t tasks;
    size_t alerts;
    std::function<void(TestDb&)> prepare = nullptr;  // rights beyond the fixture
    const char* policyParameter = "{\"element\":7746,\"value\":6}";  // the task's storage policy
  } cases[] = {
      {"scheduled: later elements become parameters", kOperator,
       {i32(7746, 9), {4060, words({0, 1, 0, 0})}, library64(12), i32(7746, 6), {4118, std::string("Vault") + '\0'},
        kRowEnd},
       "plain 1 ", 1, 1, manageVault},
      // The storage policy element as the views give it, {id; name}, is
      // read by its first word whatever the name holds.
      {"scheduled: the storage policy {6; name} as the views give it", kOperator,
       {{4060, words({0, 1, 0, 0})}, library64(12), {7746, words({6}) + "Gold\x1b" + '\0'},
        {4118, std::string("Vault") + '\0'}, kRowEnd},
       "plain 1 ", 1, 1, manageVault},
      {"a negative storage policy id is refused: nothing stored", kOperator,
       {{4060, words({0, 1, 0, 0})}, library64(12), {7746, words({-1}) + "Gold" + '\0'}, kRowEnd},
       "plain 0 The request names id [-1], which does not fit an id.", 0, 0},
      // The task stores the export location by its name: the user must
      // manage the location it names.
      {"a task storing a location the user does not manage: refused, nothing stored", kOperator,
       {{4060, words({0, 1, 0, 0})}, library64(12), {4118, std::string("vault") + '\0'}, kRowEnd},
       "plain 0 User [2] does not have the required right on entity [5].", 0, 0},
      // The library before the schedule item only fills the criteria: the
      // task would export the media of every library.
      {"a task that names no library needs the right on every library", kOperator,
       {library64(12), {4060, words({0, 1, 0, 0})}, i32(7746, 6), kRowEnd},
       "plain 0 User [2] does not have the right to administer library [0].", 0, 0},
      {"a schedule item of value 0 fails before any task", kOperator, {library64(12), {4060, words({0, 0})}, kRowEnd},
       notScheduled, 0, 1},
      {"elements that end without a row end", kOperator, {library64(12), {4060, words({0, 1})}}, notScheduled, 0, 1},
      {"a second schedule item fails: nothing stored", kOperator,
       {library64(12), {4060, words({0, 1, 0, 0})}, {4060, words({0, 1, 0, 0})}, kRowEnd}, notScheduled, 0, 1},
      {"no right on the library: refused, nothing stored, no alert", kNobody,
       {{4060, words({0, 1})}, library64(12), kRowEnd},
       "plain 0 User [3] does not have the right to administer library [12].", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    mm::test::addMediaGroupsFixture(fresh);
    if (c.prepare) c.prepare(fresh);
    EvMediaMgr own;
    const auto run = mm::test::callHost(own, "EvMediaMgr::onMsgGetMediaList", c.user, mm::test::request(c.elements));
    ASSERT_EQ(mm::test::repliesOf(run).size(), 1u);
    EXPECT_EQ(mm::test::repliesOf(run)[0], c.reply);
    EXPECT_EQ(run.exitsFailed(), c.tasks == 0) << "exit status";
    EXPECT_EQ(fresh.count("Tasks"), c.tasks);
    EXPECT_EQ(fresh.count("Schedules"), c.tasks);
    EXPECT_EQ(mm::test::alertTexts(fresh).size(), c.alerts);
    if (c.tasks == 1 && fresh.count("Tasks") == 1) {
      const std::string arguments = mm::db::asText(fresh.rows("SELECT arguments FROM Tasks")[0][0]);
      // 7746 of policy 6 came after the item; policy 9 only filled the criteria.
      EXPECT_NE(arguments.find(c.policyParameter), std::string::npos) << arguments;
      EXPECT_EQ(arguments.find("\"value\":9"), std::string::npos) << arguments;
      EXPECT_NE(arguments.find("Vault"), std::string::npos);
    }
  }
  // The failure alert of a schedule item of value 0 carries its own text.
  TestDb fresh;
  mm::test::addMediaGroupsFixture(fresh);
  EvMediaMgr own;
  mm::test::callHost(own, "EvMediaMgr::onMsgGetMediaList", kOperator,
                     mm::test::request({{4060, words({0, 0})}, kRowEnd}));
  const auto alerts = mm::test::alertTexts(fresh);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].rfind("1001/1007/2: \n\n", 0), 0u) << alerts[0];
}

TEST_F(MediaExportViews, MediaOfExportJobs) {
  jobOn(db, 11, {201, 202});
  jobOn(db, 1, {202, 203});
  jobOn(db, 12, {201, 203});
  const struct {
    std::string text;
    std::vector<std::string> barcodes;
  } cases[] = {
      {"11,12", {"B201", "B202"}},   // the last character dropped: jobs 11 and 1
      {"11,12,", {"B201", "B201"}},  // jobs 11 and 12
  };
  for (const auto& c : cases) {
    const auto run = mm::test::lookup(mgr, "EvMediaMgr::onMsgGetMediaListForExportJob", {}, [&](MessageInfo& info) {
      std::memcpy(info.body + 264, c.text.c_str(), c.text.size() + 1);
    });
    EXPECT_TRUE(run.result) << c.text;
    EXPECT_EQ(barcodes(run, 8254), c.barcodes) << c.text;
  }
  // A job with a single medium contributes none.
  jobOn(db, 99, {201});
  const auto none = mm::test::lookup(mgr, "EvMediaMgr::onMsgGetMediaListForExportJob", {},
                                     [](MessageInfo& info) { std::memcpy(info.body + 264, "99,", 4); });
  EXPECT_FALSE(none.result);
}

}  // namespace
