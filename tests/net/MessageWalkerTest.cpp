// The element walker over request bodies: limits, NUL rule, byte order and
// the endedByLimit signal.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ElementRequestWriter.h"
#include "platform/net/EvReturnData.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/MessageWalker.h"

namespace {

// Serves both as the input written into a body and as the result read back. The data is a
// std::string so that bytes after a NUL count in comparisons.
struct Element {
  uint32_t type;
  std::string data;
};

// One finished walk, held in copies, since the walker may reuse its copy buffer for each element.
// lastType and lastLength are what the final call left behind, the one that returned null.
struct Walked {
  std::vector<Element> elements;  // as returned (data up to the reported length)
  std::vector<bool> nulAfter;     // a NUL directly after the data in the copy
  std::vector<std::string> texts; // text() of each element
  unsigned int lastType = 0, lastLength = 0;
  bool endedByLimit = false;
};

// Walks up to count elements through a 4104-byte copy buffer, with header words in host order (the
// last setBuffer argument is false). The same pair of variables goes to every call, so an element
// that is refused can still be seen in lastType and lastLength.
Walked walk(MessageInfo& info, unsigned long count) {
  static char buffer[4104];
  Walked w;
  MessageWalker walker;
  walker.setBuffer(info.body, MessageInfo::kBodyCapacity, buffer, 4104, count, false);
  unsigned int type = 0, length = 0;
  for (char* data = walker.getFirst(&type, &length); data; data = walker.getNext(&type, &length)) {
    w.elements.push_back({type, std::string(data, length)});
    // The length test comes first: data of exactly 4104 bytes fills the buffer, and data[4104]
    // would lie past its end. Such an element is recorded as having no NUL.
    w.nulAfter.push_back(length < 4104 && data[length] == '\0');
    w.texts.emplace_back(walker.text());
  }
  EXPECT_TRUE(walker.text().empty()) << "nothing after the walk ended";
  w.lastType = type;
  w.lastLength = length;
  w.endedByLimit = walker.endedByLimit();
  return w;
}

struct WalkCase {
  const char* name;
  std::vector<Element> body;      // elements written into the body
  long countOverride;             // -1: the number written
  size_t expectReturned;
  bool expectLimit;
  std::vector<std::string> expectTexts;  // text() of each element returned
};

// The long texts bracket the 4104-byte copy buffer: 4103 bytes leave room for a NUL, 4104 fill it
// exactly, and 4105 are one too many. Strings with inner NULs are built with an explicit length,
// as a plain literal would stop at the first one.
TEST(MessageWalker, EdgeCases) {
  const std::string text4103(4103, 'a'), text4104(4104, 'b'), text4105(4105, 'c');
  const std::vector<WalkCase> cases = {
      {"count 0 returns nothing", {{4001, "xxxx"}}, 0, 0, false, {}},
      {"count 3 returns three then ends", {{1, "aaaa"}, {2, "bb"}, {3, "c"}}, -1, 3, false, {"aaaa", "bb", "c"}},
      {"length 4103 fits with NUL", {{7, text4103}}, -1, 1, false, {text4103}},
      {"length 4104 fits without NUL", {{7, text4104}}, -1, 1, false, {text4104}},
      {"full-length text with its NUL as last byte", {{7, text4103 + '\0'}}, -1, 1, false, {text4103}},
      {"length 4105 ends the walk", {{7, text4105}, {8, "x"}}, -1, 0, true, {}},
      {"text without NUL", {{8, "abc"}}, -1, 1, false, {"abc"}},
      {"text cut at its first NUL", {{8, std::string("ab\0cd\0", 6)}}, -1, 1, false, {"ab"}},
      {"short text after a longer one gets its NUL", {{1, "aaaaaa"}, {2, "abc"}}, -1, 2, false, {"aaaaaa", "abc"}},
      {"empty element", {{8, ""}}, -1, 1, false, {""}},
      {"2-byte integer", {{9, std::string("\x05\x01", 2)}}, -1, 1, false, {"\x05\x01"}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = std::make_unique<MessageInfo>();
    ElementRequestWriter writer(*info, 1, 100);
    // Asserted so that an element the writer refuses is not mistaken for one the walker lost.
    for (const Element& e : c.body) ASSERT_TRUE(writer.add(e.type, e.data.data(), e.data.size()));
    // An override of 0 is a real count: the body then holds one element, yet none may be returned.
    // Only a negative value means the number written.
    const unsigned long count = c.countOverride >= 0 ? c.countOverride : c.body.size();
    Walked w = walk(*info, count);
    // Must stop the test on a mismatch, because the loop below indexes c.body by the position of
    // each returned element.
    ASSERT_EQ(c.expectReturned, w.elements.size());
    EXPECT_EQ(c.expectLimit, w.endedByLimit);
    for (size_t i = 0; i < w.elements.size(); ++i) {
      EXPECT_EQ(c.body[i].type, w.elements[i].type);
      EXPECT_EQ(c.body[i].data, w.elements[i].data);
      // The NUL depends on the length alone: 4103 bytes get one, 4104 do not. The case whose own
      // last byte is a NUL has size 4104, so false is expected there although its text ends
      // properly.
      EXPECT_EQ(c.body[i].data.size() < 4104, w.nulAfter[i]);
    }
    EXPECT_EQ(c.expectTexts, w.texts);
  }
}

// An element one byte over the copy buffer yields no data, but its type and length are still
// filled in, so a caller can tell which element ended the walk.
TEST(MessageWalker, OverlongElementStillReportsTypeAndLength) {
  auto info = std::make_unique<MessageInfo>();
  ElementRequestWriter writer(*info, 1, 100);
  const std::string big(4105, 'z');
  ASSERT_TRUE(writer.add(4108, big.data(), big.size()));
  Walked w = walk(*info, 1);
  EXPECT_TRUE(w.elements.empty());
  EXPECT_EQ(4108u, w.lastType);
  EXPECT_EQ(4105u, w.lastLength);
}

TEST(MessageWalker, CountLargerThanBodyStopsAtBodyEnd) {
  // A body packed with elements up to its last byte, and a count that
  // claims more: the walk ends at the body's end, cut short.
  auto info = std::make_unique<MessageInfo>();
  ElementRequestWriter writer(*info, 1, 100);
  const std::string chunk(4000, 'q');
  // Adds elements until one is refused. Each takes 4008 bytes, 8 for type and length and 4000 of
  // data, so fewer than 4008 bytes are left afterwards.
  while (writer.add(5, chunk.data(), chunk.size())) {
  }
  const size_t left = MessageInfo::kBodyCapacity - writer.bytesUsed();
  // left is unsigned, so with less than the 8 header bytes left - 8 would wrap to a huge length.
  ASSERT_GE(left, 8u);
  // Fills the body exactly: with 1000 bytes left, the element carries 992 bytes of data after its
  // 8-byte header. The length stays below the 4000 bytes chunk holds, because the loop stopped.
  ASSERT_TRUE(writer.add(6, chunk.data(), left - 8));
  const size_t written = info->header.elementCount;
  Walked w = walk(*info, written + 50);
  EXPECT_EQ(written, w.elements.size());
  EXPECT_TRUE(w.endedByLimit);
}

TEST(MessageWalker, LengthBeyondBodyIsRefusedWithoutOverflow) {
  // A length near 2^32 must not wrap the bounds test.
  auto info = std::make_unique<MessageInfo>();
  // In 32 bits 0xFFFFFFF8 + 8 is 0, so a bounds test that adds the header size to the length would
  // let this element through.
  const uint32_t header[2] = {77, 0xFFFFFFF8u};
  std::memcpy(info->body, header, 8);
  char buffer[4104];
  MessageWalker walker;
  // The element limit 0xFFFFFFFF is above the claimed length, so only the body's bound can refuse
  // it.
  walker.setBuffer(info->body, MessageInfo::kBodyCapacity, nullptr, 0xFFFFFFFFul, 1, false);
  unsigned int type = 0, length = 0;
  EXPECT_EQ(nullptr, walker.getFirst(&type, &length));
  EXPECT_TRUE(walker.endedByLimit());
  // Same with a small body and a length just past its end.
  char small[16] = {};
  // The 16-byte body has 8 bytes left after the header and the length claims 9. The copy buffer is
  // far larger, so again the body's bound must decide.
  const uint32_t h2[2] = {1, 9};
  std::memcpy(small, h2, 8);
  walker.setBuffer(small, sizeof small, buffer, sizeof buffer, 1, false);
  EXPECT_EQ(nullptr, walker.getFirst(&type, &length));
  EXPECT_TRUE(walker.endedByLimit());
}

TEST(MessageWalker, TwoByteIntegerFillsOnlyLowBytesOfZeroedField) {
  auto info = std::make_unique<MessageInfo>();
  ElementRequestWriter writer(*info, 1, 100);
  const uint16_t two = 0x0105;
  ASSERT_TRUE(writer.add(4108, &two, 2));
  char buffer[4104];
  MessageWalker walker;
  walker.setBuffer(info->body, MessageInfo::kBodyCapacity, buffer, 4104, 1, false);
  unsigned int type, length;
  char* data = walker.getFirst(&type, &length);
  ASSERT_NE(nullptr, data);
  int32_t field = 0;
  // Copies at most the field's four bytes. Here two are copied, and the upper two keep the zero
  // they were set to; with 05 01 in the low bytes the field reads 0x0105, or 261.
  std::memcpy(&field, data, length < 4 ? length : 4);
  EXPECT_EQ(0x0105, field);
}

TEST(MessageWalker, NetworkOrderAndNoCopyBuffer) {
  char body[32] = {};
  // Only type and length are in network order. The data stays in host order, as the walker
  // converts the two header words and hands the data over untouched.
  const uint32_t t = htonl(4001), l = htonl(4), v = 42;
  std::memcpy(body, &t, 4);
  std::memcpy(body + 4, &l, 4);
  std::memcpy(body + 8, &v, 4);
  MessageWalker walker;
  walker.setBuffer(body, sizeof body, nullptr, 4104, 1, true);
  unsigned int type = 0, length = 0;
  char* data = walker.getFirst(&type, &length);
  ASSERT_EQ(body + 8, data);  // the data in place
  EXPECT_EQ(4001u, type);
  EXPECT_EQ(4u, length);
  EXPECT_EQ(std::string_view("*", 1), walker.text());  // 42, then the NUL of its high bytes
  // The count of 1 ends this walk while the 32-byte body still has room, so it does not count as
  // ended by a limit.
  EXPECT_EQ(nullptr, walker.getNext(&type, &length));
  EXPECT_FALSE(walker.endedByLimit());
}

TEST(MessageWalker, NothingBeforeGetFirstAndRestart) {
  auto info = std::make_unique<MessageInfo>();
  ElementRequestWriter writer(*info, 1, 100);
  writer.addInt32(1, 10);
  writer.addInt32(2, 20);
  char buffer[4104];
  // Filled with a nonzero byte so that a zero found later can only come from setBuffer.
  std::memset(buffer, 'x', sizeof buffer);
  MessageWalker walker;
  walker.setBuffer(info->body, MessageInfo::kBodyCapacity, buffer, 4104, 2, false);
  EXPECT_EQ(0, buffer[4103]);  // zeroed by setBuffer
  unsigned int type, length;
  EXPECT_EQ(nullptr, walker.getNext(&type, &length));
  ASSERT_NE(nullptr, walker.getFirst(&type, &length));
  ASSERT_NE(nullptr, walker.getNext(&type, &length));
  EXPECT_EQ(2u, type);
  // getFirst starts over at element 1 even after the walk has moved on to element 2.
  ASSERT_NE(nullptr, walker.getFirst(&type, &length));
  EXPECT_EQ(1u, type);
}

TEST(MessageInfo, LocaleAndParameterWords) {
  // The locale sits in the top 16 bits: shifting this number right by 48 gives 0x0409, whatever
  // the lower 48 bits hold.
  const long long seq = (0x0409LL << 48) | 0x0000123456789ALL;
  EXPECT_EQ(0x0409u, EvReturnData::returnLocaleId(seq));
  EXPECT_EQ(0xFFFFu, EvReturnData::returnLocaleId(-1));  // unsigned, not sign-extended

  auto info = std::make_unique<MessageInfo>();
  info->header.sequenceNumber = seq;
  EXPECT_EQ(0x0409u, info->localeId());
  // Words are numbered from 1 across header and body: 1 is the message type, 2 the element count,
  // and 3 the first four bytes of the body.
  ASSERT_TRUE(info->setParameterWord(1, 11));
  ASSERT_TRUE(info->setParameterWord(2, 22));
  ASSERT_TRUE(info->setParameterWord(3, 33));
  EXPECT_EQ(11u, info->header.messageType);
  EXPECT_EQ(22u, info->header.elementCount);
  uint32_t first;
  std::memcpy(&first, info->body, 4);
  EXPECT_EQ(33u, first);  // word 3 is where the first element begins
  // The last word of the body is number 2 + kBodyCapacity / 4. One further reads as 0 instead of
  // memory past the body, and word 0 does not exist.
  EXPECT_EQ(0u, info->parameterWord(2 + MessageInfo::kBodyCapacity / 4 + 1));
  EXPECT_FALSE(info->setParameterWord(0, 1));
}

TEST(MessageInfo, WriterRefusesWhatDoesNotFitAndClearsTheRequest) {
  auto info = std::make_unique<MessageInfo>();
  info->body[100] = 'x';
  ElementRequestWriter writer(*info, 5, 58);
  EXPECT_EQ(0, info->body[100]);
  // The largest element a body can take: its capacity less the 8 bytes of type and length. One
  // byte more is refused and must leave the element count unchanged.
  const std::string big(MessageInfo::kBodyCapacity - 8, 'a');
  EXPECT_FALSE(writer.add(1, big.data(), big.size() + 1));
  EXPECT_EQ(0u, info->header.elementCount);
  EXPECT_TRUE(writer.add(1, big.data(), big.size()));
  // The body is full to its last byte, so even a small integer is refused and the count stays at
  // 1.
  EXPECT_FALSE(writer.addInt32(2, 1));
  EXPECT_EQ(1u, info->header.elementCount);
}

}  // namespace
