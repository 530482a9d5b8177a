// What the library control request gathers from its elements, read from
// the request state after the walk (operations of later issues read these
// values); the whole table of operation codes; the closing alert; and the
// handler's registration with its job context.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;
using mm::librarycontrol::RequestState;

// Walks ELEMENTS as USER and gives the state the walk left.
class Walk : public testing::Test {
 protected:
  const RequestState& walk(const std::vector<Element>& elements, int user = kOperator) {
    TearDown();
    socket_.recorder->clear();
    info_ = std::make_unique<MessageInfo>();
    info_->connection = socket_.socket;
    info_->userId = user;
    request(elements)(*info_);
    scope_ = std::make_unique<EvMediaMgr::RequestScope>(mgr_, *info_);
    request_ = std::make_unique<mm::librarycontrol::Request>(mgr_, info_.get(), 0);
    result_ = request_->run();
    return request_->state();
  }
  std::vector<std::string> replies() {
    mm::test::HostCallRun run;
    run.replies = socket_.recorder->replies();
    return repliesOf(run);
  }

  TestDb db_;
  EvMediaMgr mgr_;
  mm::net::RecordingSocket socket_;
  std::unique_ptr<MessageInfo> info_;
  std::unique_ptr<EvMediaMgr::RequestScope> scope_;
  std::unique_ptr<mm::librarycontrol::Request> request_;
  int result_ = -1;

  void SetUp() override { addFixture(db_); }
  void TearDown() override {
    request_.reset();
    scope_.reset();
  }
};

// A 32-bit value sent in fewer bytes keeps its missing high bytes zero; one
// sent in more keeps its value when the bytes past the fourth are its sign,
// and is refused, never cut to its first four bytes, when they are not.
TEST_F(Walk, ShortAndLongIntegersKeepTheirValueWholeOrAreRefused) {
  const RequestState& s = walk({{4109, std::string("\x34\x12", 2)}, {4117, words({7, 0})}, {8122, words({-1, -1})}});
  EXPECT_EQ(s.word(4109), 0x1234);
  EXPECT_EQ(s.word(4117), 7);
  EXPECT_EQ(s.word(8122), -1) << "-1 in eight bytes is -1";
  EXPECT_TRUE(s.given(4109) && s.given(4117) && s.given(8122));
  EXPECT_FALSE(s.walkFailed);

  const RequestState& wide = walk({{4117, words({7}) + "\x01\x02"}, i32(4109, 3)});
  EXPECT_TRUE(wide.walkFailed);
  EXPECT_FALSE(wide.given(4117)) << "a value that does not fit is not stored";
  EXPECT_FALSE(wide.given(4109)) << "elements after the refusal are not read";
}

TEST_F(Walk, MediaIdsAreListedInArrivalOrder) {
  const RequestState& two = walk({i32(4114, 21), i32(4114, 22)});
  EXPECT_EQ(two.lists.at(4114), (std::vector<long long>{21, 22}));
  EXPECT_EQ(walk({i32(4114, 22)}).lists.at(4114), (std::vector<long long>{22}));
}

TEST_F(Walk, LibraryDescriptionIsAppendedInArrivalOrder) {
  const RequestState& s = walk({{8154, "first "}, {8154, std::string("second ") + '\0'}, {8154, "third"}});
  EXPECT_EQ(s.value(8154), "first second third");
}

TEST_F(Walk, DestinationLocationRules) {
  // An id with either kind bit, a source without id, or a destination to
  // create by its name; anything else ends the walk.
  for (const std::string& valid : {words({5, 3}) + "loc" + '\0', words({6, 1}) + '\0', words({0, 1}) + '\0',
                                   words({0, 2}) + "new vault" + '\0'})
    EXPECT_FALSE(walk({{8464, valid}}).walkFailed);
  const RequestState& bad = walk({{8464, words({0, 2}) + '\0'}, i32(4109, 3)});
  EXPECT_TRUE(bad.walkFailed);
  EXPECT_FALSE(bad.given(4109)) << "elements after the failure are not read";
  EXPECT_TRUE(walk({{8464, words({7, 0}) + '\0'}}).walkFailed);
}

TEST_F(Walk, MediaTypeNamesBecomeIds) {
  const RequestState& s = walk({idText(2225, 0, "lto7"), idText(8179, 9, "LTO7")});
  EXPECT_EQ(s.word(2225), 4);
  EXPECT_EQ(s.word(8179), 9) << "a given id is kept";
  EXPECT_EQ(walk({idText(2225, 0, "unknown")}).word(2225), 0);
}

TEST_F(Walk, MarksSetOnlyByTheValueOne) {
  EXPECT_TRUE(walk({i32(8351, 1)}).given(8351));
  EXPECT_FALSE(walk({i32(8562, 1), i32(8562, 2)}).given(8562));
  EXPECT_FALSE(walk({idText(9819, 0, "none")}).given(9819));
  EXPECT_TRUE(walk({idText(9819, 3, "cred")}).given(9819));
}

TEST_F(Walk, PatternReferenceOverwritesTheStartOfThePattern) {
  const std::string pattern = words({1, 2, 3}) + "name";
  const RequestState& s = walk({{8486, pattern}, {8487, words({9})}, {8487, words({11})}});
  EXPECT_EQ(s.value(8486).substr(0, pattern.size()), words({11, 2, 3}) + "name");
  EXPECT_EQ(s.lists.at(8487), (std::vector<long long>{9, 11}));
}

TEST_F(Walk, LibraryNameIsCutToItsBuffer) {
  const RequestState& s = walk({idText(2049, 1, std::string(2000, 'n'))});
  EXPECT_EQ(std::string(s.libraryName), std::string(1023, 'n'));
  EXPECT_TRUE(s.scope.granted());
}

TEST_F(Walk, TimeZoneNameWithoutNulIsLoggedBounded) {
  mm::log::Capture capture;
  walk({{2626, words({-300, 1}) + std::string(128, 'z') + "tail"}});
  EXPECT_TRUE(capture.contains("TIME_ZONE_ITEM [-300], [1], [" + std::string(128, 'z') + "]"));
}

TEST_F(Walk, TwoRenamesAfterOneDrivePoolRenameOnce) {
  const RequestState& s = walk({i32(4108, 1), idText(8061, 1, "pool X"), i32(8118, 0), i32(8118, 0)});
  EXPECT_FALSE(s.given(8061));
  EXPECT_EQ(mm::db::asText(db_.rows("SELECT DrivePoolName FROM MMDrivePool WHERE DrivePoolId = 1")[0][0]), "pool X");
}

TEST_F(Walk, UnknownElementTypesAreLoggedAndSkipped) {
  mm::log::Capture capture;
  const RequestState& s = walk({i32(5555, 1), i32(2052, 0), i32(4109, 2)});
  EXPECT_TRUE(s.given(4109));
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Has received an unprocessed element type [5555-5555]"), 1);
  EXPECT_FALSE(capture.contains("[2052-"));
}

TEST_F(Walk, OperationWithoutLibraryElementTakesTheLibraryIdValue) {
  const RequestState& s = walk({i32(4108, 1), op(8)});
  EXPECT_EQ(s.word(2049), 1);
  EXPECT_EQ(std::string(s.libraryName), "Tape library one");
  EXPECT_EQ(replies(), (std::vector<std::string>{"8 1"}));
}

// The schedule service may change the schedule item it is handed; the
// request keeps that change in its schedule copy, while its job copy stays
// as received.  A stand-in service writes word 5 and tells which manager and
// time zone it was handed.
struct ScheduleStandIn {
  static inline int handedZone = 0;
  static inline bool handedManager = false;
  static EvScheduleMgr* service(MessageInfo*, int, ScheduleViewSetItem* item, EvScheduleMgr* manager, EvAlertEx&) {
    item->word[5] = 77;
    handedManager = manager != nullptr;
    handedZone = manager ? manager->timeZone().value1 : 0;
    return manager;
  }
};

TEST_F(Walk, ScheduleItemKeepsWhatTheScheduleServiceChanged) {
  const std::string received = words({0, 1, 0, 0, 0, 5});
  struct Case {
    const char* what;
    mm::jobs::ScheduleService service;
    int word5;
  };
  for (const Case& c : {Case{"the schedule service", nullptr, 5}, Case{"a service that changes the item",
                                                                        &ScheduleStandIn::service, 77}}) {
    SCOPED_TRACE(c.what);
    const mm::jobs::ScheduleService saved = mm::jobs::setScheduleServiceForTest(c.service);
    const RequestState& s = walk({{2626, words({-60, 0}) + "CET" + '\0'}, {4060, received}}, kDomainAdmin);
    mm::jobs::setScheduleServiceForTest(saved);
    EXPECT_TRUE(s.scheduled);
    EXPECT_EQ(s.scheduleCopy.word[1], 1);
    EXPECT_EQ(s.scheduleCopy.word[5], c.word5);
    EXPECT_EQ(s.value(4060).substr(0, received.size()), received) << "the job copy stays as received";
  }
  EXPECT_TRUE(ScheduleStandIn::handedManager);
  EXPECT_EQ(ScheduleStandIn::handedZone, -60) << "the time zone is set before the item is handed over";
}

// Every operation code from 0 to 130, by a user whose guard passed: each is
// built, does nothing, asks a right of its own (which refuses with code 15;
// 15 itself refuses the library id 0 that the library element alone
// leaves), or is unknown.
TEST_F(Walk, EveryOperationCode) {
  const std::vector<unsigned> nothing = {8, 9, 10, 11, 14};
  // Without their elements (the library type among them): nothing to do.
  const std::vector<unsigned> built = {1, 2, 4, 5, 12, 16, 35, 40, 45, 71, 72, 73, 75, 77, 86, 87};
  const std::vector<unsigned> ownRight = {15, 100, 101, 122};
  auto in = [](const std::vector<unsigned>& list, unsigned code) {
    return std::find(list.begin(), list.end(), code) != list.end();
  };
  for (unsigned code = 0; code <= 130; ++code) {
    SCOPED_TRACE(code);
    walk({idText(2049, 1, "TapeLib1"), op(static_cast<int>(code))});
    const std::vector<std::string> got = replies();
    ASSERT_EQ(got.size(), 1u);
    const std::string prefix = std::to_string(code) + " ";
    if (in(nothing, code) || in(built, code)) {
      EXPECT_EQ(got[0], prefix + "1");
    } else if (in(ownRight, code)) {
      EXPECT_EQ(got[0].rfind("15 0 ", 0), 0u) << got[0];
    } else {
      EXPECT_EQ(got[0], prefix + "0 Unknown library operation [" + std::to_string(code) + "].");
    }
  }
  EXPECT_EQ(mm::db::asInt(db_.rows("SELECT LibraryBroken FROM MMLibrary WHERE LibraryId = 1")[0][0]), 1);
}

TEST(LibraryControlClosingAlert, OnlyWithACommentAndTheAuditLineOnlyWhenAudited) {
  TestDb db;
  EvAlertEx alert;
  alert.setAlert(2001);
  mm::librarycontrol::sendClosingAlert(alert, "", true, 0);
  EXPECT_EQ(db.count("Alerts", "", {}, mm::db::DbFile::Platform), 0);
  mm::librarycontrol::sendClosingAlert(alert, "imported 3", false, 0);
  mm::librarycontrol::sendClosingAlert(alert, "imported 3", true, 0);
  const auto comments = db.rows("SELECT comment FROM Alerts ORDER BY id", {}, mm::db::DbFile::Platform);
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(mm::db::asText(comments[0][0]), "imported 3");
  EXPECT_EQ(mm::db::asText(comments[1][0]), "imported 3\nThe changes are recorded in the audit trail.\n");
}

TEST(LibraryControlRegistration, HostCallWithJobContext) {
  mm::hostcalls::Entry entry;
  ASSERT_TRUE(mm::hostcalls::processTable().find("onMsgLibraryControl", &entry));
  EXPECT_EQ(entry.kind, mm::hostcalls::CallKind::Binary);
  EXPECT_TRUE(entry.takesJobContext);
}

}  // namespace
