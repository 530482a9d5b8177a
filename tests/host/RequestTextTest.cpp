// The readable form of binary requests: each kind of element as it lands in
// the request body, lookup words, and the items refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/NumberText.h"
#include "host/RequestText.h"
#include "platform/net/MessageWalker.h"

namespace {

struct Element {
  unsigned int type;
  std::string bytes;
};

// Reads the body back through MessageWalker, so the tests compare decoded elements and not raw
// offsets. Each element is copied out by its length, which keeps embedded nulls and outlives the
// local buffer.
std::vector<Element> walk(MessageInfo& info) {
  std::vector<Element> out;
  char buffer[4104];
  MessageWalker walker;
  walker.setBuffer(info.body, MessageInfo::kBodyCapacity, buffer, sizeof buffer, info.header.elementCount, false);
  unsigned int type = 0, length = 0;
  for (char* data = walker.getFirst(&type, &length); data; data = walker.getNext(&type, &length))
    out.push_back({type, std::string(data, length)});
  return out;
}

// The bytes of V in the host's own order, so least significant first only on a little-endian
// machine.
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

TEST(RequestText, WritesEachKindOfElement) {
  auto info = std::make_unique<MessageInfo>();
  // An item is type=kind:value, its type decimal or hex. Kind s adds a closing null and t does
  // not: BAR CODE takes nine bytes, ab two. Kind is puts a four-byte number before null-ended
  // text, so is:3:lib takes eight.
  mm::host::writeElementRequest(*info, 77, 58,
                                {"4001=i:5", "0x1004=i:-1", "9=l:-2", "8221=s:BAR CODE", "10=t:ab", "2049=is:3:lib",
                                 "11=x:00ff", "12=x:", "13=s:"});
  EXPECT_EQ(info->header.sequenceNumber, 77);
  EXPECT_EQ(info->header.messageType, 58u);
  const int64_t minusTwo = -2;
  const std::vector<Element> expected = {
      {4001, le32(5)},
      {0x1004, le32(0xFFFFFFFFu)},
      {9, std::string(reinterpret_cast<const char*>(&minusTwo), 8)},
      {8221, std::string("BAR CODE\0", 9)},
      {10, "ab"},
      {2049, le32(3) + std::string("lib\0", 4)},
      {11, std::string("\0\xff", 2)},
      {12, ""},
      {13, std::string("\0", 1)},
  };
  const std::vector<Element> got = walk(*info);
  // Must stop the test on a mismatch, because the loop below indexes expected by the size of got.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, expected[i].type) << i;
    EXPECT_EQ(got[i].bytes, expected[i].bytes) << i;
  }
}

TEST(RequestText, RefusesItemsThatDoNotParseOrFit) {
  // As long as the whole body, so no room is left for the element before it or its own closing
  // null.
  const std::string big(MessageInfo::kBodyCapacity, 'a');
  const std::vector<std::string> cases = {
      "4001",          "4001=5",    "x=i:5",       "4001=q:5",   "4001=i:", "4001=i:5x", "4001=i:4294967296",
      "4001=l:1e3",    "4001=is:5", "4001=is:x:a", "4001=x:abc", "4001=x:zz", "=i:1",     "4001=s:" + big,
  };
  for (const std::string& item : cases) {
    auto info = std::make_unique<MessageInfo>();
    // A valid item goes first, so the throw comes from the second. 4294967296 is 2^32, one more
    // than 32 bits can hold.
    EXPECT_THROW(mm::host::writeElementRequest(*info, 1, 0, {"1=i:1", item}), mm::host::ParseError)
        << item.substr(0, 40);
  }
}

TEST(RequestText, WritesLookupWordsFromWordOne) {
  auto info = std::make_unique<MessageInfo>();
  mm::host::writeLookupRequest(*info, 5, {"7", "0x8", "9", "-1"});
  EXPECT_EQ(info->header.sequenceNumber, 5);
  EXPECT_EQ(info->parameterWord(1), 7u);
  EXPECT_EQ(info->parameterWord(2), 8u);
  EXPECT_EQ(info->parameterWord(3), 9u);
  EXPECT_EQ(info->parameterWord(4), 0xFFFFFFFFu);
  EXPECT_THROW(mm::host::writeLookupRequest(*info, 5, {"1", "w"}), mm::host::ParseError);
  // Four bytes a word, this is twelve bytes more than the body's capacity.
  std::vector<std::string> tooMany(MessageInfo::kBodyCapacity / 4 + 3, "1");
  EXPECT_THROW(mm::host::writeLookupRequest(*info, 5, tooMany), mm::host::ParseError);
}

}  // namespace
