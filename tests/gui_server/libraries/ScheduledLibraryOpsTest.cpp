// The scheduled library operations request through the host's entry, on
// the library control fixture with drives 11 and 12 of library 1 (drive 11
// reached by controller 111 in drive pool 1 and controller 112 of media
// agent 11), drive 13 of disk library 2, and medium 21 with volume 210 on
// side 5: the tasks it stores (one Tasks row each, its entries in the
// arguments), the job manager notices and the one answer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "platform/effects/Effects.h"
#include "support/FaultSweep.h"

namespace {

namespace lc = mm::test::librarycontrol;
using mm::test::Element;
using mm::test::i32;

// The tests fill a fresh database, send one request of typed elements to the handler, then compare
// what it stored, notified and answered. Drives, values and texts are placed ahead of the
// operation element that uses them, so the order of a request matters. The table of cases compares
// tasks as short strings built by taskEntries; the next test reads single JSON members those
// strings leave out. The last test sends a two-drive request through a fault sweep with the same
// setup.
constexpr char kHandler[] = "EvMediaMgr::onMsgScheduledLibraryOperations";

// Drive 12 gets no controller row, which separates two outcomes of operation 38: with media agent
// 11 given, drive 12 is expected with controller 0, while without a media agent both drives are
// expected with -1.
void addDrives(mm::test::TestDb& db) {
  lc::addFixture(db);
  for (const auto& [drive, pool] : {std::pair{11, 1}, std::pair{12, 1}, std::pair{13, 2}})
    db.insert("MMDrive", {{"DriveId", drive}, {"MasterPoolId", pool}, {"AliasName", "D" + std::to_string(drive)}});
  // The two controllers of drive 11 differ in pool and client, so the controller in an entry shows
  // which lookup ran: 111 is expected for operation 50 without media, 112 for operation 38 with
  // media agent 11.
  db.insert("MMDriveController", {{"DriveControllerId", 111}, {"DriveId", 11}, {"DrivePoolId", 1}, {"ClientId", 0}});
  db.insert("MMDriveController", {{"DriveControllerId", 112}, {"DriveId", 11}, {"DrivePoolId", 0}, {"ClientId", 11}});
  // A second volume of the same medium, on side 4. A lookup by medium alone could return 209, so
  // the case that names side 5 and expects v210 proves that the side is used.
  db.insert("MMVolume", {{"VolumeId", 209}, {"MediaId", 21}, {"MediaSideId", 4}});
  db.insert("MMVolume", {{"VolumeId", 210}, {"MediaId", 21}, {"MediaSideId", 5}});
}

// The explicit NUL becomes part of the element's bytes, since std::string counts it in its size.
Element text(uint32_t type, const std::string& value) { return {type, value + '\0'}; }
const Element kLibrary1 = i32(4108, 1);
// Adding this element makes a request a scheduled one: the expected notice is then convertAllTask
// instead of convertToTask, and a request that stores no task gets a plain failure reply.
const Element kSchedule = {4060, std::string(84, '\0')};

// The entries of every stored task, each as the members a case looks at.
std::vector<std::vector<std::string>> taskEntries(mm::test::TestDb& db) {
  std::vector<std::vector<std::string>> out;
  // Ordering by id keeps the tasks in the order they were stored, which the expected lists rely on
  // when a request creates two.
  for (const auto& row : db.rows("SELECT arguments FROM Tasks ORDER BY id")) {
    std::vector<std::string> entries;
    const nlohmann::json arguments = nlohmann::json::parse(mm::db::asText(row[0]));
    for (const auto& e : arguments["entries"]) {
      // An entry reads as type, drive, controller, volume, value and [barcode|export location].
      // Operation 146 on drive 11 with value 7 gives "5 d11 c-1 v-1 x7 [|]": the leading 5 is the
      // stored operationType, not the requested code 146.
      entries.push_back(std::to_string(e["operationType"].get<int>()) + " d" + std::to_string(e["driveId"].get<int>()) +
                        " c" + std::to_string(e["driveControllerId"].get<int>()) + " v" +
                        std::to_string(e["volumeId"].get<int>()) + " x" + std::to_string(e["driveValue"].get<int>()) +
                        " [" + e["barcode"].get<std::string>() + "|" + e["exportLocation"].get<std::string>() + "]");
    }
    out.push_back(entries);
  }
  return out;
}

TEST(ScheduledLibraryOps, Cases) {
  using Entries = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    int user;
    std::vector<Element> elements;
    // A trailing '*' makes the text before it a prefix to match; the strings must not be empty,
    // because the check reads their last character.
    std::vector<std::string> replies;
    // One inner list per Tasks row, one string per drive. Two drives under one operation give one
    // list of two strings; two operations on one drive give two lists of one.
    Entries tasks;
    std::vector<std::string> calls;
    std::vector<std::string> alerts = {};
    std::function<void()> prepare = nullptr;  // answers beyond the fixture
  } cases[] = {
      {"146 on two drives with their values", lc::kOperator,
       {kLibrary1, i32(4115, 11), i32(4115, 12), i32(9278, 7), i32(9278, 9), lc::op(146)},
       {"146 1"}, {{"5 d11 c-1 v-1 x7 [|]", "5 d12 c-1 v-1 x9 [|]"}}, {"RemoteService convertToTask JobManager"}},
      {"50 without media", lc::kOperator, {kLibrary1, i32(8061, 1), i32(4115, 11), lc::op(50)}, {"50 1"},
       {{"1 d11 c111 v-1 x0 [|]"}}, {"RemoteService convertToTask JobManager"}},
      {"50 with media 0", lc::kOperator, {kLibrary1, i32(4114, 0), i32(4115, 11), lc::op(50)}, {"50 1"},
       {{"1 d11 c0 v-1 x0 [|]"}}, {"RemoteService convertToTask JobManager"}},
      {"50 with media and side", lc::kOperator,
       {kLibrary1, i32(4114, 21), {8221, mm::test::words({5}) + "B\0"}, i32(4115, 11), lc::op(50)}, {"50 1"},
       {{"1 d11 c0 v210 x0 [|]"}}, {"RemoteService convertToTask JobManager"}},
      {"38 without media agent", lc::kOperator, {kLibrary1, i32(4115, 11), i32(4115, 12), lc::op(38)}, {"38 1"},
       {{"2 d11 c-1 v-1 x0 [|]", "2 d12 c-1 v-1 x0 [|]"}}, {"RemoteService convertToTask JobManager"}},
      {"38 with media agent 11", lc::kOperator, {kLibrary1, i32(4107, 11), i32(4115, 11), i32(4115, 12), lc::op(38)},
       {"38 1"}, {{"2 d11 c112 v-1 x0 [|]", "2 d12 c0 v-1 x0 [|]"}}, {"RemoteService convertToTask JobManager"}},
      {"116 with barcode, without export location", lc::kOperator,
       {kLibrary1, i32(4115, 12), text(8398, "000001L8"), lc::op(116)}, {"116 1"}, {{"4 d12 c-1 v-1 x0 [000001L8|]"}},
       {"RemoteService convertToTask JobManager"}},
      {"two creating operations", lc::kOperator,
       {kLibrary1, i32(4115, 11), i32(9278, 3), lc::op(148), text(4118, "Vault"), lc::op(116)}, {"116 1"},
       {{"6 d11 c-1 v-1 x3 [|]"}, {"4 d11 c-1 v-1 x0 [|Vault]"}},
       {"RemoteService convertToTask JobManager", "RemoteService convertToTask JobManager"}},
      {"scheduled 77", lc::kOperator, {kLibrary1, kSchedule, lc::op(77)},
       {"plain 0 Could not schedule Library Operations"}, {}, {}},
      {"scheduled 146", lc::kOperator, {kLibrary1, kSchedule, i32(4115, 11), i32(9278, 1), lc::op(146)}, {"146 1"},
       {{"5 d11 c-1 v-1 x1 [|]"}}, {"RemoteService convertAllTask JobManager"}},
      {"scheduled: a failure after a stored task fails the closing reply", lc::kOperator,
       {kLibrary1, kSchedule, i32(4115, 11), i32(9278, 1), lc::op(146), lc::op(77)},
       {"77 0 Unsupported operation type [77] specified."}, {{"5 d11 c-1 v-1 x1 [|]"}},
       {"RemoteService convertAllTask JobManager"}},
      {"unsupported code after a task", lc::kOperator, {kLibrary1, i32(4115, 11), lc::op(50), lc::op(77), lc::op(50)},
       {"77 0 Unsupported operation type [77] specified."}, {{"1 d11 c0 v-1 x0 [|]"}},
       {"RemoteService convertToTask JobManager"}},
      {"fewer values than drives", lc::kOperator, {kLibrary1, i32(4115, 11), i32(4115, 12), i32(9278, 7), lc::op(146)},
       {"146 0 Library operation 146 has no value for drive [12]."}, {}, {}},
      {"no current drive", lc::kOperator, {kLibrary1, lc::op(116)}, {"116 0 Library operation 116 names no drive."},
       {}, {}},
      {"a user without the right", lc::kViewer, {kLibrary1, i32(4115, 11), lc::op(50)}, {"50 0 The user does not*"},
       {}, {}, {"2001/12/3: User [3] does not have the right to administer library [1]."}},
      {"a drive of another library", lc::kOperator, {kLibrary1, i32(4115, 13), lc::op(50)},
       {"50 0 The user does not*"}, {}, {}},
      {"a job manager that answers the notice with a failure: its answer is not examined, both tasks run",
       lc::kOperator, {kLibrary1, i32(4115, 11), lc::op(50), lc::op(50)}, {"50 1"},
       {{"1 d11 c0 v-1 x0 [|]"}, {"1 d11 c0 v-1 x0 [|]"}},
       {"RemoteService convertToTask JobManager", "RemoteService convertToTask JobManager"}, {},
       [] { mm::test::answer(mm::effects::Family::RemoteService, "convertToTask", "JobManager", 5); }},
      {"a drive id past 32 bits stores no task: never cut to drive 11", lc::kOperator,
       {kLibrary1, mm::test::i64(4115, (int64_t{1} << 32) + 11), lc::op(50)},
       {"0 0 The request names id [4294967307], which does not fit an id."}, {}, {}},
  };
  // Each case has its own database and manager, so no row or recorded call carries over to the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addDrives(db);
    // Must come before the call, so that a scripted answer is in place when the handler sends its
    // notice.
    if (c.prepare) c.prepare();
    EvMediaMgr mgr;
    const auto run = mm::test::callHost(mgr, kHandler, c.user, mm::test::request(c.elements), nullptr, 77);
    const auto replies = mm::test::repliesOf(run);
    // Fatal on purpose: the loop below indexes the expected replies by the position of the actual
    // ones.
    ASSERT_EQ(replies.size(), c.replies.size()) << testing::PrintToString(replies);
    for (size_t i = 0; i < replies.size(); ++i) {
      const std::string& want = c.replies[i];
      if (want.back() == '*')
        EXPECT_EQ(replies[i].substr(0, want.size() - 1), want.substr(0, want.size() - 1));
      else
        EXPECT_EQ(replies[i], want);
    }
    // mmhost's exit status follows the answer: 1 for a reply of failure.
    EXPECT_EQ(run.exitsFailed(), mm::test::anyFailureReply(run)) << "exit status";
    EXPECT_EQ(taskEntries(db), c.tasks);
    EXPECT_EQ(mm::test::callTexts(db), c.calls);
    EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  }
}

// The six values are all different, so a value stored under the wrong member fails: element 8169
// carries 5 and must arrive as value17, 9705 carries 6 and must arrive as value37.
TEST(ScheduledLibraryOps, TheTaskCarriesTheValuesOfOperation50AndTheJobContext) {
  mm::test::TestDb db;
  addDrives(db);
  EvMediaMgr mgr;
  mm::test::callHost(mgr, kHandler, lc::kOperator,
                     mm::test::request({kLibrary1, i32(4107, 11), i32(8165, 1), i32(8166, 2), i32(8167, 3),
                                        i32(8168, 4), i32(8169, 5), i32(9705, 6), i32(4115, 11), lc::op(50)}),
                     nullptr, 77);
  const auto rows = db.rows("SELECT arguments FROM Tasks");
  // Stops the test before rows[0] is read if no task was stored.
  ASSERT_EQ(rows.size(), 1u);
  const nlohmann::json arguments = nlohmann::json::parse(mm::db::asText(rows[0][0]));
  const nlohmann::json& e = arguments["entries"][0];
  EXPECT_EQ(e["value5"], 1);
  EXPECT_EQ(e["value6"], 2);
  EXPECT_EQ(e["value7"], 3);
  EXPECT_EQ(e["value8"], 4);
  EXPECT_EQ(e["value17"], 5);
  EXPECT_EQ(e["value37"], 6);
  EXPECT_EQ(e["mediaAgentId"], 11);
  // The 77 is the last argument of callHost, not an element of the request.
  EXPECT_EQ(e["jobContext"], 77);
  EXPECT_EQ(e["libraryId"], 1);
}

TEST(ScheduledLibraryOpsFaultSweep, TasksOfTwoDrives) {
  mm::test::SweepRequest request;
  request.hostCall = kHandler;
  request.userId = lc::kOperator;
  request.jobContext = 77;
  // Values pair with drives by position: 7 goes to drive 11 and 9 to drive 12, both in one task.
  request.binary = mm::test::request({kLibrary1, i32(4115, 11), i32(4115, 12), i32(9278, 7), i32(9278, 9), lc::op(146)});
  mm::test::SweepChecks checks;
  checks.normalize = [](mm::test::Snapshot snapshot) {
    // Cuts the last '|' separated field from each Tasks row, so a difference in that field alone
    // does not count: "a|b|c" becomes "a|b". A row without '|' stays whole, as rfind then returns
    // npos.
    for (std::string& row : snapshot["Tasks"]) row = row.substr(0, row.rfind('|'));
    return snapshot;
  };
  // Requires at least one statement to have been swept; otherwise a sweep that reached nothing
  // would pass.
  EXPECT_GT(mm::test::faultSweep({{}, addDrives}, request, checks).statements, 0);
}

}  // namespace
