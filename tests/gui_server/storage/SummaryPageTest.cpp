// The summary page: which procedure each summary type runs with which
// inputs (through recording bodies put in place of the seventeen), the two
// elements it adds to the open reply, what a failed, empty or unknown run
// adds, the once-only start of the message framework, and the XML variant
// over the real bodies.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_SummaryPage.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/RecordingConnection.h"
#include "support/TestDb.h"

namespace {

using mm::log::Level;

constexpr char kDeclaration[] = "<?xml version='1.0' encoding='utf-8' ?>";
constexpr int kUser = 5;
constexpr long long kLocale = 3;
// The locale sits from bit 48 upwards and the low part is 77. The recorded calls begin with "5,3",
// which shows that user 5 and the locale taken out of this number are passed on.
constexpr long long kSequence = (kLocale << 48) | 77;

// The position in this array ties things together: it is the K of the recording body and the index
// of the saved original, so both follow from this order.
const char* const kProcedures[] = {
    "MMSummPageGetMA",           "MMSummPageGetMADetails",      "MMSummPageGetLibraries",
    "MMSummPageGetTapeLibrary",  "MMSummPageGetMediaInLibrary", "MMSummPageGetMagLibrary",
    "MMSummPageGetDrivePool",    "MMSummPageGetDrive",          "MMSummPageGetMediaByGroup",
    "MMSummPageGetHMActions",    "MMSummPageGetHMPolicies",     "MMSummPageGetContainer",
    "MMSummPageGetShelfLibraries", "MMSummPageGetExportsInProgress", "MMSummPageGetSlots",
    "MMSummPageGetAssignedMedia", "MMSummPageGetExportedMedia",
};
constexpr size_t kProcedureCount = sizeof kProcedures / sizeof kProcedures[0];

// What the recording bodies saw, and the text they answer with ("" gives no
// row, so no text).
std::vector<std::string> g_calls;  // "name(inputs)"
// Both globals outlive a test; RecordingBodies sets them afresh when it is built.
std::string g_answer;

// There is one instantiation per procedure, so each function knows its name at compile time and
// needs no state of its own. It notes the call before answering, so a call that gives no row is
// recorded too.
template <size_t K>
int recordingBody(mm::db::NativeCall& call) {
  std::string inputs;
  for (const mm::db::SqlValue& v : call.inputs) inputs += (inputs.empty() ? "" : ",") + mm::db::asText(v);
  g_calls.push_back(std::string(kProcedures[K]) + "(" + inputs + ")");
  if (!g_answer.empty()) call.rows.push_back({mm::db::SqlValue(g_answer)});
  return mm::db::kOk;
}

// Expands the index sequence into the list of function pointers, recordingBody<0>,
// recordingBody<1> and so on, in the order of kProcedures.
template <size_t... K>
constexpr std::array<mm::db::NativeBody, sizeof...(K)> recorders(std::index_sequence<K...>) {
  return {&recordingBody<K>...};
}

// Puts the recording bodies in place of the summary bodies for its lifetime.
class RecordingBodies {
 public:
  RecordingBodies() {
    const auto bodies = recorders(std::make_index_sequence<kProcedureCount>());
    for (size_t k = 0; k < kProcedureCount; ++k) {
      // The original is fetched before it is replaced, both to put it back later and because the
      // recording body is registered with the same access value.
      mm::db::Body original;
      EXPECT_TRUE(mm::db::findBody(kProcedures[k], original)) << kProcedures[k];
      originals_.push_back(original);
      mm::db::registerNativeBody(kProcedures[k], bodies[k], original.access);
    }
    g_calls.clear();
    g_answer = "<summary a=\"1\"/>";
  }
  // The registry is shared by the whole program, so the originals must return here or later tests
  // would still meet the recording bodies.
  ~RecordingBodies() {
    for (size_t k = 0; k < originals_.size(); ++k) mm::db::registerBody(kProcedures[k], originals_[k]);
  }
  // A copy would restore the originals a second time when it is destroyed, perhaps while the other
  // object still records.
  RecordingBodies(const RecordingBodies&) = delete;
  RecordingBodies& operator=(const RecordingBodies&) = delete;

 private:
  std::vector<mm::db::Body> originals_;
};

struct PageRun {
  bool result = false;
  std::vector<mm::net::DecodedElement> elements;
};

class SummaryPage : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // The two started flags outlive a test, so they are reset here; otherwise the start test would
    // depend on which tests ran before it.
    mm::summary::isVLMsgbaseInit().resetForTest();
    mm::summary::isVLMsgbaseInit_XML().resetForTest();
    info_.userId = kUser;
    info_.header.sequenceNumber = kSequence;
  }
  // Runs even when a test stops at a fatal assertion, so an armed fault does not reach the next
  // test.
  void TearDown() override { mm::db::fault::clearFaults(); }

  // GetMMSummaryPage inside a reply of type 1000 that the test begins and ends.
  PageRun page(unsigned int type, unsigned int id, unsigned int flag) {
    // Each call has its own socket, so exactly one reply is expected in the recorder. With any
    // other number the expectation fails and the elements stay empty.
    mm::net::RecordingSocket socket;
    info_.connection = socket.socket;
    PageRun run;
    {
      // The inner block ends the request scope, with the reply already closed, before the recorded
      // reply is read.
      EvMediaMgr::RequestScope scope(mgr_, info_);
      EXPECT_TRUE(mgr_.begin(1000, kSequence, &info_.connection, true));
      run.result = mgr_.GetMMSummaryPage(&info_, type, id, flag);
      EXPECT_TRUE(mgr_.end(0));
    }
    const auto replies = socket.recorder->replies();
    EXPECT_EQ(replies.size(), 1u);
    if (replies.size() == 1) run.elements = replies[0].elements;
    return run;
  }

  bool xmlSummary(unsigned int type, std::string& xml, unsigned int id) {
    EvMediaMgr::RequestScope scope(mgr_, info_);
    return mgr_.GetMMSummaryPageXML(&info_, type, xml, id, 0);
  }

  EvMediaMgr mgr_;
  MessageInfo info_;
};

struct TypeCase {
  unsigned int type, id, flag;
  std::string call;
};

TEST_F(SummaryPage, EachTypeRunsItsProcedureWithItsInputsAndAddsTheTwoElements) {
  RecordingBodies bodies;
  // Some types choose by more than their number: 1043 lists libraries for id 0 but gives media
  // agent details for id 5, and 1044 gives the tape library for flag 0 and its media for 1 or 7.
  // Types 1021, 1115 and 1139 drop the id, while 1144 passes the flag on as a fourth input.
  const TypeCase cases[] = {
      {1021, 9, 1, "MMSummPageGetMA(5,3)"},
      {1043, 0, 1, "MMSummPageGetLibraries(5,3)"},
      {1043, 5, 1, "MMSummPageGetMADetails(5,3,5)"},
      {1044, 12, 0, "MMSummPageGetTapeLibrary(5,3,12)"},
      {1044, 12, 1, "MMSummPageGetMediaInLibrary(5,3,12)"},
      {1044, 12, 7, "MMSummPageGetMediaInLibrary(5,3,12)"},
      {1046, 40, 1, "MMSummPageGetDrivePool(5,3,40)"},
      {1090, 100, 1, "MMSummPageGetDrive(5,3,100)"},
      {1091, 7, 1, "MMSummPageGetMediaByGroup(5,3,7)"},
      {1114, 8, 1, "MMSummPageGetHMActions(5,3,8)"},
      {1115, 8, 1, "MMSummPageGetHMPolicies(5,3)"},
      {1129, 6, 1, "MMSummPageGetContainer(5,3,6)"},
      {1139, 4, 1, "MMSummPageGetShelfLibraries(5,3)"},
      {1143, 12, 1, "MMSummPageGetExportsInProgress(5,3,12)"},
      {1144, 12, 2, "MMSummPageGetSlots(5,3,12,2)"},
      {8054, 12, 1, "MMSummPageGetAssignedMedia(5,3,12)"},
      {8084, 3, 1, "MMSummPageGetMagLibrary(5,3,3)"},
      {8245, 12, 1, "MMSummPageGetExportedMedia(5,3,12)"},
  };
  const std::string expected = std::string(kDeclaration) + "<summary a=\"1\"/>";
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.call);
    // The comparison below is with the whole list of calls, so it also proves that no second
    // procedure ran.
    g_calls.clear();
    const PageRun run = page(c.type, c.id, c.flag);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(g_calls, std::vector<std::string>{c.call});
    ASSERT_EQ(run.elements.size(), 2u);
    EXPECT_EQ(run.elements[0].type, 9310u);
    EXPECT_EQ(run.elements[0].bytes, expected);  // no NUL: the length is the text's
    EXPECT_EQ(run.elements[1].type, 9311u);
    EXPECT_EQ(run.elements[1].bytes, std::string(4, '\0'));
  }
}

TEST_F(SummaryPage, AnEmptyTextOrAnUnknownTypeAddsNothing) {
  RecordingBodies bodies;
  g_answer = "";
  mm::log::Capture capture;
  PageRun run = page(1090, 100, 0);
  EXPECT_TRUE(run.result);
  EXPECT_TRUE(run.elements.empty());
  // The procedure did run; it was the missing text that kept both elements out.
  EXPECT_EQ(g_calls.size(), 1u);

  g_calls.clear();
  // An answer is ready again, so the empty reply for type 1045 is due to the type and not to an
  // empty text. An unknown type still counts as success and leaves a debug line.
  g_answer = "<summary/>";
  run = page(1045, 100, 0);
  EXPECT_TRUE(run.result);
  EXPECT_TRUE(run.elements.empty());
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(capture.count(Level::Debug, "Unknown type [1045]"), 1);
  EXPECT_FALSE(capture.contains("Failed to get DB data"));
}

TEST_F(SummaryPage, AFailedRunAddsNothingAndLogsTheDatabaseError) {
  db.insert("MMDrive", {{"DriveId", 100}, {"DriveName", "drive0"}});
  // This first call also gets the framework start out of the way, and it shows that the drive has
  // a summary, so the empty reply further down is the work of the fault.
  ASSERT_EQ(page(1090, 100, 0).elements.size(), 2u);  // the real body answers
  mm::log::Capture capture;
  // Armed after the good run, so that the next statement, the one of the second page call, is hit.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  const PageRun run = page(1090, 100, 0);
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(run.elements.empty());
  const auto lines = capture.lines();
  ASSERT_EQ(capture.count(Level::Error, "Failed to get DB data: "), 1);
  for (const auto& line : lines)
    if (line.text.rfind("Failed to get DB data: ", 0) == 0) {
      EXPECT_EQ(line.tag, "EvMediaMgr::GetMMSummaryPage");
      EXPECT_GT(line.text.size(), std::strlen("Failed to get DB data: "));  // the database's text follows
    }
}

// A failed start adds nothing and is tried again by the next call; once
// started, the framework is not started again (the armed test hook stays
// armed).
TEST_F(SummaryPage, TheMessageFrameworkStartsOnceAndAFailedStartIsRetried) {
  RecordingBodies bodies;
  mm::log::Capture capture;
  // Makes the next start fail. The page must then stop before it runs a procedure, which the empty
  // call list confirms.
  VLMessageBase::failNextInitializeForTest();
  PageRun run = page(1021, 0, 0);
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(run.elements.empty());
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(capture.count(Level::Debug, "VLMessageBase init failed"), 1);

  run = page(1021, 0, 0);
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.elements.size(), 2u);

  // The framework is already started for the page, so this call does not use up the armed failure.
  // It is still waiting when the XML variant makes its own first start below, which therefore
  // fails and succeeds on the second try.
  VLMessageBase::failNextInitializeForTest();
  EXPECT_TRUE(page(1021, 0, 0).result);
  // The XML variant has a flag of its own: it starts the framework now.
  std::string xml = "caller";
  EXPECT_FALSE(xmlSummary(1090, xml, 100));
  EXPECT_EQ(xml, "caller");
  EXPECT_EQ(capture.count(Level::Debug, "VLMessageBase init failed"), 2);
  EXPECT_TRUE(xmlSummary(1090, xml, 100));
  // A direct start succeeds, so the armed failure has been used; had the XML variant skipped its
  // own start, it would strike here.
  EXPECT_EQ(VLMessageBase::Initialize(), 0);  // the hook was used by the XML variant alone
}

TEST(SummaryFrameworkStart, TwoFirstCallsAtOnceStartItOnce) {
  // Static, so the lambda can count without capturing anything; atomic, because several threads
  // may get there.
  static std::atomic<int> starts{0};
  auto slowStart = []() -> int {
    ++starts;
    // Keeps the start running long enough for the other threads to arrive in the middle of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
  };
  mm::summary::FrameworkStart start;
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&] {
      // Each thread reports in and waits until all four are there, so the calls to ensure come as
      // close together as possible. The threads that do not run the start must get true as well.
      ++ready;
      while (ready < 4) std::this_thread::yield();
      EXPECT_TRUE(start.ensure("test", slowStart));
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(starts, 1);
}

// The XML variant over the real bodies: its four types fill the caller's
// text with the declaration and the document; other types, an empty text
// and a failed run leave it.
TEST_F(SummaryPage, TheXmlVariantFillsTheTextForItsFourTypesOnly) {
  db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", "tape"}, {"LibraryTypeId", 1}});
  db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", "disk"}, {"LibraryTypeId", 3}});
  db.insert("MMDrivePool", {{"DrivePoolId", 40}, {"DrivePoolName", "pool"}});
  db.insert("MMDrive", {{"DriveId", 100}, {"DriveName", "drive0"}});
  struct Known {
    unsigned int type, id;
    const char* root;
  };
  // One row of each kind was inserted above, so each of the four types finds its object under the
  // given id.
  for (const Known& k : {Known{1044, 1, "EVGui_SummPageGetTapeLibraries"}, Known{1046, 40, "EVGui_SummPageGetDrivePool"},
                         Known{1090, 100, "EVGui_SummPageGetDrive"}, Known{8084, 3, "EVGui_SummPageGetMagLibraries"}}) {
    SCOPED_TRACE(k.root);
    std::string xml = "caller";
    EXPECT_TRUE(xmlSummary(k.type, xml, k.id));
    // rfind with position 0 tests for a prefix. The blank after the root name matters: without it,
    // a drive pool document would also pass as SummPageGetDrive.
    EXPECT_EQ(xml.rfind(std::string(kDeclaration) + "<" + k.root + " ", 0), 0u) << xml;
  }
  EVGui::SummPageGetDrivePool pool;
  std::string xml;
  ASSERT_TRUE(xmlSummary(1046, xml, 40));
  // sizeof counts the closing NUL, so one less is the length of the declaration; what remains is
  // the document alone.
  ASSERT_EQ(pool.unserialize(xml.substr(sizeof kDeclaration - 1)), 0);
  EXPECT_EQ(pool.getText(2), "pool");

  mm::log::Capture capture;
  // Both types have a procedure in the page variant, yet here they are unknown: the call succeeds,
  // logs a debug line and leaves the text alone.
  for (unsigned int type : {1021u, 8245u}) {
    xml = "caller";
    EXPECT_TRUE(xmlSummary(type, xml, 40));
    EXPECT_EQ(xml, "caller");
  }
  EXPECT_EQ(capture.count(Level::Debug, "Cannot fetch summary. Unknown type [1021] passed."), 1);
  EXPECT_EQ(capture.count(Level::Debug, "Cannot fetch summary. Unknown type [8245] passed."), 1);
  EXPECT_TRUE(xmlSummary(1046, xml, 41));  // no such pool: no text
  EXPECT_EQ(xml, "caller");
  // Pool 40 gave a document above, so the false result comes from the failed statement. Pool 41,
  // which does not exist, is no failure and returns true.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_FALSE(xmlSummary(1046, xml, 40));
  EXPECT_EQ(xml, "caller");
  EXPECT_EQ(capture.count(Level::Error, "Failed to get DB data: "), 1);
}

}  // namespace
