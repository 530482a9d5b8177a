// Operation replies byte for byte, the reply stream's per-thread state on
// EvMediaMgr, and the plain reply.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/log/LogSink.h"
#include "platform/net/RecordingConnection.h"

namespace {

using mm::net::DecodedReply;

// The four bytes of the value as they lie in memory. The explicit length matters, since small
// values contain NUL bytes.
std::string i32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string z(size_t n) { return std::string(n, '\0'); }

struct Expected {
  uint32_t type;
  std::string bytes;
};

// One call of sendOperationResponse and the elements it must send, in order. extraValue works
// through the status, while extraType names an element of its own that carries extraElementValue.
struct OpCase {
  const char* name;
  unsigned long status;
  const char* text;
  int extraValue;
  unsigned long extraType, extraElementValue;
  std::vector<Expected> elements;
};

TEST(OperationReply, EachStatusAndExtraElement) {
  const unsigned long op = 77;
  const std::string opEl = i32(77);
  // Element 2051 is the status in four bytes, the text if that status keeps it, then four zero
  // bytes: status 0 with "abc" gives 4 + 3 + 4 = 11 bytes. Extra elements go before 4001 and 2051,
  // the one chosen by status first. Status 15 is sent as 1, and its text travels in 8462 only if
  // the extra value is positive.
  const std::vector<OpCase> cases = {
      {"status 0 sends the text", 0, "abc", 0, 0, 0, {{4001, opEl}, {2051, i32(0) + "abc" + z(4)}}},
      {"status 0 with null text", 0, nullptr, 0, 0, 0, {{4001, opEl}, {2051, i32(0) + z(4)}}},
      {"status 1 drops the text", 1, "abc", 0, 0, 0, {{4001, opEl}, {2051, i32(1) + z(4)}}},
      {"status 3 keeps the text", 3, "no", 0, 0, 0, {{4001, opEl}, {2051, i32(3) + "no" + z(4)}}},
      {"status 14 drops the text", 14, "abc", 0, 0, 0, {{4001, opEl}, {2051, i32(14) + z(4)}}},
      {"status 12 keeps the text", 12, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(12) + "t" + z(4)}}},
      {"status 5 keeps the text", 5, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(5) + "t" + z(4)}}},
      {"status 6 keeps the text", 6, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(6) + "t" + z(4)}}},
      {"status 7 drops the text", 7, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(7) + z(4)}}},
      {"status 8 keeps the text", 8, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(8) + "t" + z(4)}}},
      {"status 9 keeps the text", 9, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(9) + "t" + z(4)}}},
      {"status 10 keeps the text", 10, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(10) + "t" + z(4)}}},
      {"status 11 keeps the text", 11, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(11) + "t" + z(4)}}},
      {"status 16 drops the text", 16, "t", 0, 0, 0, {{4001, opEl}, {2051, i32(16) + z(4)}}},
      {"extra value on a status without an extra element", 1, nullptr, 6, 0, 0, {{4001, opEl}, {2051, i32(1) + z(4)}}},
      {"status 15 with extra 0 sends no 8462", 15, "ab", 0, 0, 0, {{4001, opEl}, {2051, i32(1) + z(4)}}},
      {"status above 15", 99, "abc", 0, 0, 0, {{4001, opEl}, {2051, i32(99) + z(4)}}},
      {"status 2 with extra", 2, "x", 3, 0, 0, {{4117, i32(3)}, {4001, opEl}, {2051, i32(2) + "x" + z(4)}}},
      {"status 4 with extra 7", 4, "x", 7, 0, 0, {{8049, i32(7)}, {4001, opEl}, {2051, i32(4) + z(4)}}},
      {"status 4 with extra 0", 4, "x", 0, 0, 0, {{4001, opEl}, {2051, i32(4) + z(4)}}},
      {"status 13 with extra 5", 13, "x", 5, 0, 0, {{8487, i32(5) + i32(0)}, {4001, opEl}, {2051, i32(13) + z(4)}}},
      {"status 15 with extra 12", 15, "ab", 12, 0, 0, {{8462, i32(12) + "ab"}, {4001, opEl}, {2051, i32(1) + z(4)}}},
      {"negative extra adds nothing", 2, "x", -1, 0, 0, {{4001, opEl}, {2051, i32(2) + "x" + z(4)}}},
      {"extra 8107 value 0 adds nothing", 1, nullptr, 0, 8107, 0, {{4001, opEl}, {2051, i32(1) + z(4)}}},
      {"extra 8107 value 4", 1, nullptr, 0, 8107, 4, {{8107, i32(4)}, {4001, opEl}, {2051, i32(1) + z(4)}}},
      {"extra 8464 value 9", 1, nullptr, 0, 8464, 9, {{8464, i32(9) + i32(0)}, {4001, opEl}, {2051, i32(1) + z(4)}}},
      {"other extra type adds nothing", 1, nullptr, 0, 9999, 9, {{4001, opEl}, {2051, i32(1) + z(4)}}},
      {"both extras in order", 4, nullptr, 2, 8464, 1,
       {{8049, i32(2)}, {8464, i32(1) + i32(0)}, {4001, opEl}, {2051, i32(4) + z(4)}}},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so that exactly one reply is decoded below.
    mm::net::RecordingSocket rec;
    ASSERT_TRUE(EvMediaMgr::sendOperationResponse(0x0409000000000021LL, rec.socket, op, c.status, c.text,
                                                  c.extraValue, c.extraType, c.extraElementValue));
    std::vector<DecodedReply> replies;
    std::string error;
    ASSERT_TRUE(rec.recorder->decode(&replies, &error)) << error;
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(1024u, replies[0].replyType);
    EXPECT_EQ(0x0409000000000021LL, replies[0].sequenceNumber);
    // Asserted before the loop, which indexes both lists by the same position.
    ASSERT_EQ(c.elements.size(), replies[0].elements.size());
    for (size_t i = 0; i < c.elements.size(); ++i) {
      EXPECT_EQ(c.elements[i].type, replies[0].elements[i].type) << i;
      EXPECT_EQ(c.elements[i].bytes, replies[0].elements[i].bytes) << i;
    }
  }
}

TEST(OperationReply, LongTextsAreCutAtACharacterBoundary) {
  // 4,095 ASCII bytes then a 2-byte character: 4,097 bytes do not fit the
  // 4,096 allowed, and the character is not split.
  const std::string text = std::string(4095, 'a') + "\xC3\xA9";
  mm::net::RecordingSocket rec;
  ASSERT_TRUE(EvMediaMgr::sendOperationResponse(1, rec.socket, 5, 0, text.c_str(), 0, 0, 0));
  auto replies = rec.recorder->replies();
  ASSERT_EQ(1u, replies.size());
  const auto* status = replies[0].find(2051);
  ASSERT_NE(nullptr, status);
  // The 8 bytes besides the text are the status in front and the four zero bytes behind. text(4)
  // reads from after the status.
  EXPECT_EQ(4095u + 8, status->bytes.size());
  EXPECT_EQ(std::string(4095, 'a'), status->text(4));

  const std::string exact(4096, 'b');
  // Drops the earlier reply, so that index 0 below is the new one.
  rec.recorder->clear();
  ASSERT_TRUE(EvMediaMgr::sendOperationResponse(1, rec.socket, 5, 0, exact.c_str(), 0, 0, 0));
  // A text of exactly 4096 bytes is sent whole: 4 + 4096 + 4 = 4104.
  EXPECT_EQ(4104u, rec.recorder->replies()[0].find(2051)->bytes.size());

  // Windows-1252 bytes are cut where the room ends, not dropped as a whole.
  const std::string cp1252(5000, '\x92');
  rec.recorder->clear();
  ASSERT_TRUE(EvMediaMgr::sendOperationResponse(1, rec.socket, 5, 0, cp1252.c_str(), 0, 0, 0));
  // Byte 0x92 is a continuation byte in UTF-8, so this text has no character start to back up to.
  // A cut that kept searching for one would leave nothing; the first 4096 bytes are expected
  // instead.
  EXPECT_EQ(cp1252.substr(0, 4096), rec.recorder->replies()[0].find(2051)->text(4));

  const std::string policy(5000, 'p');
  rec.recorder->clear();
  // The extra value 1 is needed for 8462 to be sent at all. Its text has a different limit from
  // that of 2051: 4099 bytes after the four-byte value, with no zero bytes added, 4103 in total.
  ASSERT_TRUE(EvMediaMgr::sendOperationResponse(1, rec.socket, 5, 15, policy.c_str(), 1, 0, 0));
  EXPECT_EQ(4u + 4099, rec.recorder->replies()[0].find(8462)->bytes.size());
}

// A default-constructed socket has no connection, and the call reports this by returning false.
TEST(OperationReply, NoConnectionSendsNothing) {
  CZuSocket none;
  EXPECT_FALSE(EvMediaMgr::sendOperationResponse(1, none, 5, 1, nullptr, 0, 0, 0));
}

TEST(ReplyStream, StreamedReplyOnTheRequestThread) {
  EvMediaMgr mgr;
  mm::net::RecordingSocket rec;
  auto info = std::make_unique<MessageInfo>();
  info->connection = rec.socket;
  info->userId = 42;
  info->header.sequenceNumber = (0x0409LL << 48) | 7;
  {
    // Ties the request's user id and sequence number to this thread until the block ends. begin,
    // add and end must happen inside it.
    EvMediaMgr::RequestScope scope(mgr, *info);
    EXPECT_EQ(42, mgr.getUserId());
    EXPECT_EQ(info->header.sequenceNumber, mgr.getSequenceNumber());
    ASSERT_TRUE(mgr.begin(1046, info->header.sequenceNumber, &info->connection, true));
    int32_t v = 5;
    EXPECT_TRUE(mgr.add(4108, &v, 4));
    v = 6;  // the element was taken at add
    const int32_t one = 1;
    EXPECT_TRUE(mgr.add(2052, &one, 4));
    EXPECT_TRUE(mgr.end(0));
    // After end the reply is closed, so add returns false; the type list checked below confirms
    // that no third element was sent.
    EXPECT_FALSE(mgr.add(4108, &v, 4));  // no reply open any more
  }
  EXPECT_EQ(0, mgr.getUserId());  // the request is over
  auto replies = rec.recorder->replies();
  ASSERT_EQ(1u, replies.size());
  EXPECT_EQ(1046u, replies[0].replyType);
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<uint32_t>{4108, 2052}), replies[0].types());
  // The value is 5, not 6: add copies the bytes, so callers may reuse their variable for the next
  // row.
  EXPECT_EQ(5, replies[0].elements[0].i32());
}

TEST(ReplyStream, UnfinishedReplyIsDroppedWithAnErrorLine) {
  EvMediaMgr mgr;
  mm::net::RecordingSocket rec;
  // Must exist before finishRequest, whose error line it is there to catch.
  mm::log::Capture capture;
  mgr.startRequest(1, 2, rec.socket);
  ASSERT_TRUE(mgr.begin(1046, 1, &rec.socket, true));
  // Finishing with a reply still open discards it. No frame has reached the connection, so the
  // requester never sees half a reply.
  mgr.finishRequest();
  EXPECT_TRUE(rec.recorder->frames().empty());
  EXPECT_EQ(1, capture.count(mm::log::Level::Error, "never ended"));
}

TEST(ReplyStream, StreamWithoutConnectionChangesNothing) {
  EvReturnData base(0, 0, nullptr, false, nullptr);  // as a security check builds it
  EXPECT_FALSE(base.isOpen());
  CZuSocket none;
  // A failed begin must not leave the stream open, or later adds would collect elements for a
  // reply that has nowhere to go.
  EXPECT_FALSE(base.begin(1046, 0, &none, true));
  EXPECT_FALSE(base.isOpen());
}

// Both threads use one manager and one connection. The open reply, user and sequence number belong
// to the thread, so rows must not cross over, and whole frames must not mix on the shared
// connection.
TEST(ReplyStream, TwoThreadsAnswerAtOnceIntact) {
  EvMediaMgr mgr;
  mm::net::RecordingSocket rec;  // one connection shared by both requesters
  constexpr int kRows = 300;
  auto serve = [&](int user, long long seq) {
    mgr.startRequest(seq, user, rec.socket);
    // Takes the sequence number back from the manager instead of using seq, so a number leaking
    // over from the other thread would show up in the reply.
    mgr.begin(1046, mgr.getSequenceNumber(), &rec.socket, true);
    for (int row = 0; row < kRows; ++row) {
      // The value tells both user and row: row 7 of user 2 is 200007. With only 300 rows the
      // ranges of the two users cannot overlap.
      const int32_t value = user * 100000 + row;
      mgr.add(4108, &value, 4);
      const int32_t one = 1;
      mgr.add(2052, &one, 4);
      // Gives up the processor every 50 rows, to make it likelier that the two replies are built
      // at the same time.
      if (row % 50 == 0) std::this_thread::yield();
    }
    mgr.end(0);
    EvMediaMgr::sendOperationResponse(seq, rec.socket, 4001, 1, nullptr, 0, 0, 0);
    mgr.finishRequest();
  };
  std::thread a(serve, 1, 1001), b(serve, 2, 2002);
  a.join();
  b.join();
  std::vector<DecodedReply> replies;
  std::string error;
  ASSERT_TRUE(rec.recorder->decode(&replies, &error)) << error;
  // Each thread sends one list and one operation reply. Their order on the connection is not
  // fixed, so the loop below recognises the lists by type and their user by sequence number.
  ASSERT_EQ(4u, replies.size());
  int lists = 0;
  for (const DecodedReply& r : replies) {
    if (r.replyType != 1046) continue;
    ++lists;
    const int user = r.sequenceNumber == 1001 ? 1 : 2;
    // Two elements per row, 600 in all: the value of a row is at 2 * row and its 2052 directly
    // after it.
    ASSERT_EQ(2u * kRows, r.elements.size());
    for (int row = 0; row < kRows; ++row) {
      EXPECT_EQ(user * 100000 + row, r.elements[2 * row].i32());
      EXPECT_EQ(2052u, r.elements[2 * row + 1].type);
    }
  }
  // Without this count the test would pass even if no reply had the list's type, since the loop
  // skips the others.
  EXPECT_EQ(2, lists);
}

TEST(PlainReply, SuccessAndText) {
  mm::net::RecordingSocket rec;
  ASSERT_TRUE(sendResponse(9, &rec.socket, 0, "failed", nullptr));
  // A null text still sends the text element, only empty, so a reader finds both elements in
  // either reply.
  ASSERT_TRUE(sendResponse(10, &rec.socket, 1, nullptr, nullptr));
  auto replies = rec.recorder->replies();
  ASSERT_EQ(2u, replies.size());
  EXPECT_EQ(mm::net::kPlainReplyType, replies[0].replyType);
  EXPECT_EQ(0, replies[0].find(mm::net::kPlainSuccessElement)->i32());
  EXPECT_EQ("failed", replies[0].find(mm::net::kPlainTextElement)->text());
  EXPECT_EQ(1, replies[1].find(mm::net::kPlainSuccessElement)->i32());
  EXPECT_EQ("", replies[1].find(mm::net::kPlainTextElement)->text());
  // A null socket pointer is refused with false, like the unconnected socket of the operation
  // reply.
  EXPECT_FALSE(sendResponse(1, nullptr, 1, "x", nullptr));
}

TEST(ReplyFrame, DecoderReportsMalformedStreams) {
  mm::net::FrameBuilder b(5, 6);
  b.appendElement(1, "ab", 2);
  const std::string frame = b.finish();
  std::vector<DecodedReply> out;
  std::string error;
  EXPECT_TRUE(mm::net::decodeFrames(frame, &out, &error));
  // Cuts the frame at each length from 1 byte to one short of the whole. None of these may pass as
  // a complete stream; the empty stream is left out.
  for (size_t cut = 1; cut < frame.size(); ++cut) {
    std::vector<DecodedReply> partial;
    EXPECT_FALSE(mm::net::decodeFrames(frame.substr(0, cut), &partial, &error)) << cut;
  }
  std::string badEnd = frame;
  // The length is still right here and only the last byte differs, so the decoder has to check how
  // a frame ends and not just its size.
  badEnd[badEnd.size() - 1] = 0;
  EXPECT_FALSE(mm::net::decodeFrames(badEnd, &out, &error));
}

// The handler does nothing but log an error and return 0, and it can be called with no message at
// all.
TEST(EvMediaMgr, PrintersRequestIsRetired) {
  EvMediaMgr mgr;
  mm::log::Capture capture;
  EXPECT_EQ(0, mgr.onMsgGetServerPrinters(nullptr));
  EXPECT_EQ(1, capture.count(mm::log::Level::Error, "onMsgGetServerPrinters is deprecated"));
}

TEST(EvMediaMgr, TextConversionsKeepOneTextPerFunction) {
  const char* first = EvMediaMgr::MyLocalText("first");
  // The argument is a temporary that is gone after this line, so the function must keep its own
  // copy of the text.
  const char* second = EvMediaMgr::MyLocalText(std::string("second text"));
  // Compares addresses, whereas EXPECT_STREQ compares contents. The first pointer therefore shows
  // the second text, and a caller who needs both must copy the first.
  EXPECT_EQ(first, second);
  EXPECT_STREQ("second text", first);
  std::string name = "host-\xC3\xA9";
  EXPECT_STREQ("host-\xC3\xA9", EvMediaMgr::MyUTF8Text(name));
  EXPECT_EQ("host-\xC3\xA9", name);
  EXPECT_STREQ("second text", first);  // the other function's text is its own
}

// A pointer handed out earlier on the thread stays valid whatever comes
// after it: it shows each newer text, a long one whole, one past the buffer
// cut on a character boundary (and the cut logged).
TEST(EvMediaMgr, TextConversionsKeepTheirPointerForLongTexts) {
  const std::string twoByte = "\xC3\xA9";
  // After kHeldTextSize - 2 letters one byte is left besides the closing NUL. The two-byte
  // character does not fit there, so the cut falls before it and the text shown is kHeldTextSize -
  // 2 bytes long.
  const std::string pastBuffer = std::string(EvMediaMgr::kHeldTextSize - 2, 'x') + twoByte + "tail";
  const struct {
    const char* what;
    std::string text;
    std::string shown;
    int cutLines;
  } cases[] = {
      {"longer than the first buffers were", std::string(5000, 'a') + twoByte, std::string(5000, 'a') + twoByte, 0},
      {"the largest that fits", std::string(EvMediaMgr::kHeldTextSize - 1, 'b'),
       std::string(EvMediaMgr::kHeldTextSize - 1, 'b'), 0},
      {"past the buffer, cut before a split character", pastBuffer, pastBuffer.substr(0, EvMediaMgr::kHeldTextSize - 2),
       1},
      {"short again", "short", "short", 0},
  };
  std::string firstName = "n";
  // Both pointers are fetched once, before the loop, and each case checks that the functions still
  // return them. A buffer that moved to grow would fail here.
  const char* local = EvMediaMgr::MyLocalText("s");
  const char* utf8 = EvMediaMgr::MyUTF8Text(firstName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture per case, so that the count covers this text's cut alone.
    mm::log::Capture capture;
    std::string text = c.text;
    EXPECT_EQ(local, EvMediaMgr::MyLocalText(text));
    EXPECT_EQ(utf8, EvMediaMgr::MyUTF8Text(text));
    // One side is a std::string, so this compares the text and not the address. In the last case
    // it also shows that nothing of the long text remains behind "short".
    EXPECT_EQ(c.shown, local);
    EXPECT_EQ(c.shown, utf8);
    EXPECT_EQ(c.cutLines, capture.count(mm::log::Level::Error, "EvMediaMgr::MyLocalText"));
    EXPECT_EQ(c.cutLines, capture.count(mm::log::Level::Error, "EvMediaMgr::MyUTF8Text"));
  }
}

}  // namespace
