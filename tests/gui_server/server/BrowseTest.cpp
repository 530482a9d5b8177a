// The browse area through the host's entries: a browse request waits while a
// feeder delivers the job manager's result messages from another thread,
// one step per sleep (the sleep is replaced, so nothing waits); the
// document, the results of the result handlers and the number of sleeps are
// checked, and the binary request handed to the job manager byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostCallFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/effects/Effects.h"
#include "platform/net/ElementRequestWriter.h"
#include "platform/sys/ZuSleep.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace {

using mm::db::DbFile;

const std::string kOpening = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><browse_results>";
const std::string kClosing = "</browse_results>";
// Unless a test passes another number, both the browse and its messages carry this one. Messages
// sent under kSeq + 1 are refused, because the handlers take only those that name the pending
// browse.
constexpr long long kSeq = 0x0409000000000031LL;
// The size counts the terminating NUL, so the longest document a browse can return has 262,143
// characters.
constexpr size_t kDocumentSize = 262144;

// Numbers are passed as text so that a test can also send values that are no number, such as "6x",
// or that need more than 32 bits.
std::string browseRequest(const std::string& text3 = "/data/dir", const std::string& param6 = "6",
                          const std::string& number2 = "5") {
  return "<KVGui_BrowseReq f2=\"" + number2 + "\" f3=\"" + text3 +
         "\" f4=\"7\"><f1 f1=\"1\" f2=\"2\" f3=\"3\" f4=\"4\" f5=\"5\" f6=\"" + param6 + "\"/></KVGui_BrowseReq>";
}

// One result message as the host delivers it: the handler, the browse it
// names and, for a data message, its elements.
struct Delivery {
  const char* handler;  // "begin", "data" or "end"
  long long seq;
  std::vector<std::pair<uint32_t, std::string>> elements;
  // It is compared with whether the handler's result is nonzero. deliver() itself does not read
  // it, so a caller outside feed() must state its own expectation.
  bool taken;  // what the handler must return
};

Delivery begin(long long seq = kSeq, bool taken = true) { return {"begin", seq, {}, taken}; }
Delivery end(long long seq = kSeq, bool taken = true) { return {"end", seq, {}, taken}; }
// Each chunk becomes one element of the same message, in the order given. The vector is taken by
// value so that the chunks can be moved out of it.
Delivery data(std::vector<std::string> chunks, long long seq = kSeq, bool taken = true) {
  Delivery d{"data", seq, {}, taken};
  for (std::string& c : chunks) d.elements.emplace_back(22002, std::move(c));
  return d;
}

// Makes one host call as user 1 and returns whether the handler took the message. The elements are
// written into the request while callHost prepares it. A kind other than "begin" or "data" goes to
// the end handler.
bool deliver(EvMediaMgr& mgr, const Delivery& d) {
  const std::string kind = d.handler;
  const char* handler = kind == "begin" ? "EvMediaMgr::handleCDRBeginMsg"
                        : kind == "data" ? "EvMediaMgr::handleCDRDataMsg"
                                         : "EvMediaMgr::handleCDREndMsg";
  const auto run = mm::test::callHost(mgr, handler, 1, [&](MessageInfo& info) {
    ElementRequestWriter writer(info, d.seq, 0);
    for (const auto& [type, bytes] : d.elements) EXPECT_TRUE(writer.add(type, bytes.data(), bytes.size()));
  });
  EXPECT_TRUE(run.returned) << handler;
  return run.result != 0;
}

// The replaced sleep: counts the sleeps and, during sleep K, runs step K on
// another thread and waits for it.
struct Feeder {
  // Step K belongs to sleep K, counted from 0. An empty function stands for a sleep in which
  // nothing arrives.
  std::vector<std::function<void()>> steps;
  int sleeps = 0;
};
// The sleep is replaced through a plain function pointer, which can carry no state, so the running
// test's feeder is reached through this global.
Feeder* g_feeder = nullptr;

void feedingSleep(unsigned long milliseconds) {
  EXPECT_EQ(milliseconds, 1000u);
  // The count is read and raised before the step runs: the first sleep gets k = 0 and runs
  // steps[0], and the counter then stands at 1. After the last step, sleeps are still counted but
  // return at once.
  const size_t k = static_cast<size_t>(g_feeder->sleeps++);
  // The step runs on a thread of its own, as the host's messages do. Joining it here means that
  // all its messages are handled before the browse wakes up, which makes the number of sleeps
  // exact.
  if (k < g_feeder->steps.size() && g_feeder->steps[k]) std::thread(g_feeder->steps[k]).join();
}

class Browse : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // This must be set before the sleep is replaced, because feedingSleep uses the pointer without
    // a check.
    g_feeder = &feeder;
    previous_ = mm::sys::setSleepForTest(&feedingSleep);
    // The job manager accepts the request with result 0. Without this answer a browse fails before
    // its first sleep.
    mm::test::answer(mm::effects::Family::RemoteService, "browse", "JobManager", 0);
  }
  void TearDown() override {
    // The former sleep comes back first, so that feedingSleep is no longer installed when its
    // feeder pointer is cleared.
    mm::sys::setSleepForTest(previous_);
    g_feeder = nullptr;
  }

  // Each step delivers its messages in order, checking what each returns.
  void feed(const std::vector<std::vector<Delivery>>& steps) {
    for (const auto& step : steps) {
      // The step is copied into the function, since it runs later, during browse(), when the
      // argument of feed() may be gone.
      feeder.steps.push_back([this, step] {
        for (const Delivery& d : step) EXPECT_EQ(deliver(mgr, d), d.taken) << d.handler << " " << d.seq;
      });
    }
  }

  // Runs a whole browse on the calling thread and returns the text the host gets back: the
  // document, an error answer or the unchanged request. Messages must be queued with feed()
  // beforehand, because the call returns only when the browse is over.
  std::string browse(const std::string& text, long long seq = kSeq) {
    const auto run = mm::test::callHost(
        mgr, "EvMediaMgr::onMsgBrowseReq", 1,
        [seq](MessageInfo& info) {
          info.header.sequenceNumber = seq;
          // 0x77 is 119 in decimal, the form in which the byte-for-byte test finds it among the
          // arguments.
          info.header.messageType = 0x77;
          info.setUserName("admin");
        },
        nullptr, 0, &text);
    EXPECT_TRUE(run.returned);
    return run.text;
  }

  EvMediaMgr mgr;
  Feeder feeder;

 private:
  mm::sys::SleepFunction previous_ = nullptr;
};

struct BrowseCase {
  const char* what;
  std::vector<std::vector<Delivery>> steps;  // one per sleep
  std::string document;
  int sleeps;
};

TEST_F(Browse, DocumentFromTheResultMessages) {
  // The three bytes of "<c>" are dropped from the chunk, which leaves 4,101 characters in the
  // document.
  const std::string big = "<c>" + std::string(4101, 'x');  // 4,104 bytes: no NUL in the copy buffer
  // Of each chunk, only what follows its first '>' enters the document: "<r>x<item n=\"3\"/>" adds
  // "x<item n=\"3\"/>". This is why the test data starts with a throwaway tag.
  const BrowseCase cases[] = {
      {"three chunks, ended after three sleeps",
       {{begin(), data({"<?xml version=\"1.0\"?><item n=\"1\"/>"})},
        {data({"<r><item n=\"2\"/>", "<r>x<item n=\"3\"/>"})},
        {end()}},
       kOpening + "<item n=\"1\"/><item n=\"2\"/>x<item n=\"3\"/>" + kClosing, 3},
      {"a chunk without '>' and other elements add nothing",
       {{begin(), data({"no tag here"}), end()}}, kOpening + kClosing, 1},
      {"another sequence number is refused",
       {{begin(kSeq + 1, false), begin(), data({"<a>1"}, kSeq + 1, false), data({"<a>2"}), end(kSeq + 1, false)},
        {end()}},
       kOpening + "2" + kClosing, 2},
      {"a second begin restarts the document",
       {{begin(), data({"<a>lost"}), begin(), data({"<a>kept"}), end()}}, kOpening + "kept" + kClosing, 1},
      {"an end without a begin", {{data({"<a>only"}), end()}}, "only" + kClosing, 1},
      {"a second end adds nothing", {{begin(), end(), end()}}, kOpening + kClosing, 1},
      {"data after the end is refused until a begin restarts the document",
       {{begin(), data({"<a>1"}), end(), data({"<a>late"}, kSeq, false)}}, kOpening + "1" + kClosing, 1},
      {"a begin after the end takes data again",
       {{begin(), end(), data({"<a>late"}, kSeq, false), begin(), data({"<a>2"}), end()}}, kOpening + "2" + kClosing,
       1},
      {"a chunk of 4,104 bytes", {{begin(), data({big}), end()}}, kOpening + std::string(4101, 'x') + kClosing, 1},
      {"no message: sixty sleeps, an empty text", {}, "", 60},
      {"begun, never ended: the document as it came", {{begin(), data({"<a>part"})}}, kOpening + "part", 60},
  };
  for (const BrowseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning in place empties the steps and the counter but keeps the address, so g_feeder
    // stays valid.
    feeder = Feeder{};
    feed(c.steps);
    EXPECT_EQ(browse(browseRequest()), c.document);
    // The browse looks for the end after each sleep: an end delivered in the third step gives 3
    // sleeps, and a browse that never sees one gives up after 60.
    EXPECT_EQ(feeder.sleeps, c.sleeps);
    // The browse is over: a late message is refused.
    EXPECT_FALSE(deliver(mgr, end()));
    EXPECT_FALSE(deliver(mgr, data({"<a>late"})));
  }
}

TEST_F(Browse, ResultsPastTheBufferAreCutWithTheClosingTagInside) {
  std::vector<Delivery> step{begin()};
  // Fifteen chunks of 4,000 bytes per message, 5 messages: 300,000 bytes.
  for (int m = 0; m < 5; ++m) step.push_back(data(std::vector<std::string>(15, "<c>" + std::string(3997, 'a' + m))));
  step.push_back(end());
  // A repeated end must not disturb a document that is already full, so the size and the closing
  // tag are checked after both.
  step.push_back(end());
  feed({step});
  const std::string document = browse(browseRequest());
  // The 75 chunks bring 3,997 characters each, 299,775 in all, which is more than the 262,143 that
  // fit.
  EXPECT_EQ(document.size(), kDocumentSize - 1);  // its NUL is the buffer's last byte
  EXPECT_EQ(document.substr(0, kOpening.size()), kOpening);
  EXPECT_EQ(document.substr(document.size() - kClosing.size()), kClosing);
  EXPECT_EQ(document.find('\0'), std::string::npos);
}

TEST_F(Browse, ABrowseWhileOneIsPendingReturnsItsTextUnchanged) {
  std::string second;
  // This step runs while the outer browse is in its first sleep, so the inner browse surely meets
  // a pending one.
  feeder.steps.push_back([&] {
    second = browse(browseRequest("/other"), kSeq + 5);
    EXPECT_TRUE(deliver(mgr, begin()));
    // The browse turned away must not have replaced the pending sequence number, so a begin that
    // names it is refused.
    EXPECT_FALSE(deliver(mgr, begin(kSeq + 5, false)));
    EXPECT_TRUE(deliver(mgr, end()));
  });
  EXPECT_EQ(browse(browseRequest()), kOpening + kClosing);
  EXPECT_EQ(second, browseRequest("/other"));
  // The second browse returned without sleeping; the single sleep is the first one's.
  EXPECT_EQ(feeder.sleeps, 1);
}

// Both start together; the one that proceeds waits in its first sleep until
// the other has returned, so that they overlap whatever the scheduling.
TEST_F(Browse, OfTwoRacingBrowsesExactlyOneProceeds) {
  for (int round = 0; round < 20; ++round) {
    feeder = Feeder{};
    std::atomic<int> ready{0};
    std::atomic<int> returned{0};
    feeder.steps.push_back([&] {
      // The wait is bounded to 5,000 turns of a millisecond each, so that the test fails instead
      // of hanging if the other browse does not return.
      for (int spin = 0; spin < 5000 && returned.load() == 0; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::string texts[2] = {browseRequest("/a"), browseRequest("/b")};
    auto run = [&](int k) {
      // Each thread counts itself in and then spins until both are there, so that the two browses
      // start as close together as possible.
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      // Each thread writes only its own entry, and the entries are read after both joins, so they
      // need no lock.
      texts[k] = browse(texts[k], kSeq + k);
      ++returned;
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    const int unchanged = (texts[0] == browseRequest("/a")) + (texts[1] == browseRequest("/b"));
    EXPECT_EQ(unchanged, 1) << round;
    EXPECT_EQ(texts[0].empty() + texts[1].empty(), 1) << round;  // the one that ran got no result
    // Only the browse that proceeded slept. Had both waited to the limit, the count would be 120.
    EXPECT_EQ(feeder.sleeps, 60);
  }
}

// Requests refused before anything is sent leave no browse pending.
TEST_F(Browse, UnreadableRequestsAreAnsweredWithAnErrorAndEndTheBrowse) {
  const struct {
    const char* what;
    std::string text;
    long long seq;
    const char* reason;
  } cases[] = {
      {"not XML", "<KVGui_BrowseReq", kSeq, "does not read"},
      {"a parameter not a number", browseRequest("/d", "6x"), kSeq, "field 1.6 is not a decimal number"},
      {"a negative number", browseRequest("/d", "6", "-5"), kSeq, "field 2 is not a decimal number"},
      {"a missing parameter", "<KVGui_BrowseReq f2=\"5\" f4=\"7\"/>", kSeq, "field 1.1 is not a decimal number"},
      {"a text past the peer's element buffer", browseRequest(std::string(4104, 'p')), kSeq,
       "field 3 is longer than 4103 bytes"},
      {"no sequence number", browseRequest(), 0, "needs a sequence number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    feeder = Feeder{};
    const std::string answer = browse(c.text, c.seq);
    long long code = 0;
    std::string message;
    ASSERT_TRUE(mm::xmlfailure::isGenericError(answer, &code, &message)) << answer;
    EXPECT_NE(answer.find("<KVGui_GenericResp"), std::string::npos) << answer;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(feeder.sleeps, 0);
    // The refused request must have given up its place: had it stayed pending, a begin with its
    // sequence number would be taken.
    EXPECT_FALSE(deliver(mgr, begin()));
  }
  // None of the refused requests reached the job manager.
  EXPECT_EQ(db.count("PlatformRequests", "", {}, DbFile::Platform), 0);
  // The longest text that fits is sent, and the next browse runs.
  feeder = Feeder{};
  feed({{begin(), end()}});
  // The text is sent with a terminating NUL, so 4,103 characters fill 4,104 bytes; one character
  // more is refused above.
  EXPECT_EQ(browse(browseRequest(std::string(4103, 'p'))), kOpening + kClosing);
}

TEST_F(Browse, AJobManagerThatDoesNotAnswerFailsTheBrowseAtOnce) {
  // Removes the answer that SetUp configured, so that the call to the job manager fails.
  db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
  const std::string answer = browse(browseRequest());
  long long code = 0;
  std::string message;
  ASSERT_TRUE(mm::xmlfailure::isGenericError(answer, &code, &message)) << answer;
  EXPECT_NE(message.find("not reachable"), std::string::npos) << message;
  EXPECT_EQ(feeder.sleeps, 0);
  EXPECT_FALSE(deliver(mgr, end()));
}

void put32(std::string& bytes, uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
// An element is its type, the length of its data and the data, with no padding. The length leaves
// out the eight bytes before the data, so an empty element is eight bytes long.
std::string element(uint32_t type, const std::string& data) {
  std::string e;
  put32(e, type);
  put32(e, static_cast<uint32_t>(data.size()));
  return e + data;
}
std::string word(uint32_t v) {
  std::string s;
  put32(s, v);
  return s;
}
// The bytes are read as unsigned char because a negative char would be widened with leading ff
// digits, and the three-byte buffer would keep those: 0x80 would come out as "ff".
std::string hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

TEST_F(Browse, TheJobManagerGetsTheRequestByteForByte) {
  // A lone end finishes the browse in its first sleep; only the recorded request matters here.
  feed({{end()}});
  // Parameter 6 passes 32 bits: its low 32 bits are sent.
  browse(browseRequest("/data/dir", "4294967297", "4294967295"));
  const auto rows = db.rows("SELECT family, operation, target, userName, arguments FROM PlatformRequests", {},
                            DbFile::Platform);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(mm::db::asText(rows[0][0]), "RemoteService");
  EXPECT_EQ(mm::db::asText(rows[0][1]), "browse");
  EXPECT_EQ(mm::db::asText(rows[0][2]), "JobManager");
  EXPECT_EQ(mm::db::asText(rows[0][3]), "admin");
  const auto arguments = nlohmann::json::parse(mm::db::asText(rows[0][4]));
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0], std::to_string(kSeq));
  EXPECT_EQ(arguments[1], "119");  // the caller's message type
  EXPECT_EQ(arguments[2], "7");

  // The record starts as zeros, so each byte not set below is also expected to be zero, gaps
  // between the fields included.
  std::string record(1096, '\0');
  const uint64_t one = 1;
  std::memcpy(&record[0], &one, 8);
  // Each pair is a byte offset in the record and the 32-bit value expected there. Parameter 6 was
  // sent as 4294967297, which is 2^32 + 1, so 1 is what remains of it.
  const uint32_t words[][2] = {{8, 2},  {12, 1}, {16, 2}, {24, 3},   {28, 4},
                               {32, 5}, {36, 1}, {40, 1}, {1072, 3}, {1084, 1000}};
  for (const auto& w : words) std::memcpy(&record[w[0]], &w[1], 4);
  // The comparison covers the whole string, so the order of the elements counts as much as their
  // contents. The request's 4294967295 appears as 0xffffffff, and the path carries its NUL.
  const std::string expected = element(3322, record) + element(2597, word(0xffffffffu)) +
                               element(2321, std::string("/data/dir") + '\0') + element(7942, word(1)) +
                               element(4092, word(0)) + element(9415, word(7)) + element(2052, "");
  EXPECT_EQ(arguments[3], hex(expected));
}

}  // namespace
