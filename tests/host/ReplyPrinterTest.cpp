// How mmhost shows the value of a reply element.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/ReplyPrinter.h"

namespace {

// Takes ints so that a byte above 0x7f, such as 0xff, can be listed without a narrowing error
// where char is signed; the cast keeps the low eight bits.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Strings holding a null are built with an explicit length, since a plain literal would end at the
// first one. Length can decide over content: the eight bytes of BARCODE and its null show as an
// i64, while the six of LIB 1 and its null show as text.
TEST(ReplyPrinter, ShowsEachValueByItsShape) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", "empty"},
      {bytes({5, 0, 0, 0}), "i32 5"},
      {bytes({0xff, 0xff, 0xff, 0xff}), "i32 -1"},
      {bytes({1, 0, 0, 0, 0, 0, 0, 0}), "i64 1"},
      {std::string("BARCODE\0", 8), "i64 19496880615604546"},  // eight bytes are a number
      {std::string("LIB 1\0", 6), "text \"LIB 1\""},
      {std::string("say \"hi\"\\", 9), "text \"say \\\"hi\\\"\\\\\""},
      {std::string("\0", 1), "text \"\""},
      {bytes({0, 0, 0, 0}) + std::string("no right\0\0\0\0", 12), "i32 0, text \"no right\""},
      {bytes({1, 2, 3, 4, 5}), "hex 0102030405"},
      {std::string(12, '\0'), "hex 000000000000000000000000"},
      {std::string("a\nb", 3), "hex 610a62"},
  };
  for (const Case& c : cases) EXPECT_EQ(mm::host::describeElementData(c.bytes), c.shown);
}

TEST(ReplyPrinter, PrintsEveryReplyAndElement) {
  mm::net::DecodedReply reply;
  reply.replyType = 1024;
  reply.sequenceNumber = 9;
  reply.elements.push_back({4001, bytes({5, 0, 0, 0})});
  std::ostringstream out;
  // Searched in parts, so the wording between the reply's heading and the element's value is left
  // open.
  mm::host::printReplies({reply}, out);
  EXPECT_NE(out.str().find("reply 1 of 1: type 1024, sequence 9, 1 element\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("[4 bytes] i32 5\n"), std::string::npos) << out.str();

  std::ostringstream none;
  mm::host::printReplies({}, none);
  EXPECT_EQ(none.str(), "no reply was sent\n");
}

}  // namespace
