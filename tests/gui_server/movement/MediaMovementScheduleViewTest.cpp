// The schedule view of media movement policies through the host's entry:
// the Domion's time zone, then each visible schedule (its time zone, view
// record, template record when it names one above 10, row end), byte for
// byte; schedules deleted (status -2), hidden (flag 0x80) or running tasks
// of type 8 are left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaMovementControlFixture.h"

namespace {

using namespace mm::test::movement;

constexpr char kView[] = "EvMediaMgr::onGetScheduleViewForPolicy";
constexpr unsigned int kReplyType = 1128;

std::string zeros(size_t n) { return std::string(n, '\0'); }

class ScheduleView : public MovementControlTest {
 protected:
  void schedule(int id, int type, int taskType, int status, int flags, int templateId, const std::string& description,
                const std::string& arguments = "") {
    db.insert("Schedules", {{"id", id}, {"kind", taskType}, {"type", type}, {"taskType", taskType},
                            {"status", status}, {"flags", flags}, {"templateId", templateId},
                            {"description", description}, {"arguments", arguments}, {"time", 1000}});
  }
};

TEST_F(ScheduleView, VisibleSchedulesByteForByte) {
  db.insert("OxGlobalParam", {{"Name", std::string("DomionTimeZone")}, {"Value", std::string("Atlantic")}});
  db.insert("SchedTimeZone", {{"TimeZoneID", 6}, {"TimeZoneStdName", std::string("Atlantic")}});
  schedule(1, 1, 14, 0, 0, 0, "nightly", R"({"timeZone":{"value1":5,"value2":60,"name":"Pacific"}})");
  schedule(2, 1, 14, -2, 0, 0, "deleted");
  schedule(3, 1, 14, 0, 0x80, 0, "hidden");
  schedule(4, 1, 14, 0, 0, 11, "weekly");
  schedule(5, 1, 8, 0, 0, 0, "a task of type 8");
  schedule(11, 0, 14, 0, 0, 0, "template eleven");

  const HostCallRun run = mm::test::callHost(mgr, kView, kMover, [](MessageInfo& info) {
    info.header.sequenceNumber = 1;
    info.setParameterWord(1, kReplyType);
  });
  EXPECT_EQ(run.result, 1);
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].replyType, kReplyType);
  // A view record: fields 0 to 7 the row's words (id, type, taskType,
  // status, kind, owner, entity), field 8 the time with 0x200000, then the
  // description and four zero bytes.
  const auto viewOf = [](int id, const std::string& description) {
    return words({id, 1, 14, 0, 14, 0, 0, 0, 1000 | 0x200000}) + zeros(13 * 4) + description + zeros(4);
  };
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {2627, words({6, 0}) + "Atlantic"},
      {2626, words({5, 60}) + "Pacific"},
      {2332, viewOf(1, "nightly")},
      {2052, words({1})},
      {2626, words({0, 0})},
      {2332, viewOf(4, "weekly")},
      {3809, words({11, 14, 14, 0, 0}) + zeros(15 * 4) + "template eleven"},
      {2052, words({11})},
  };
  std::vector<std::pair<uint32_t, std::string>> got;
  for (const auto& e : run.replies[0].elements) got.emplace_back(e.type, e.bytes);
  EXPECT_EQ(got, expected);
}

// A schedule whose task row is gone is marked deleted before the view is
// read, and so left out.
TEST_F(ScheduleView, SchedulesOfTasksThatAreGoneAreLeftOut) {
  schedule(1, 1, 14, 0, 0, 0, "orphan", R"({"taskId":99})");
  const HostCallRun run = mm::test::callHost(mgr, kView, kMover, [](MessageInfo& info) {
    info.header.sequenceNumber = 1;
    info.setParameterWord(1, kReplyType);
  });
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].types(), std::vector<uint32_t>{2627});
  EXPECT_EQ(lines("SELECT status FROM Schedules"), std::vector<std::string>{"-2"});
}

}  // namespace
