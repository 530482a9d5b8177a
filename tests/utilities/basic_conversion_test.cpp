// BasicConversion: text forms of each type, unreadable texts, boundary values.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "gui_server/utilities/utilitiesBasicConversion.h"

namespace {

// Spelling counts here: "False" reads as true while "false" reads as false. Of the texts tried,
// "0", "01", "false" and the empty text give false.
TEST(BasicConversion, BoolFromText) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"true", true}, {"yes", true},  {"False", true}, {"1", true},  {"x", true},
      {"0", false},   {"01", false},  {"false", false}, {"", false},
  };
  for (const auto& c : cases) {
    // Starts from the opposite of the expected value, so a conversion that left it alone would
    // fail.
    bool value = !c.expected;
    BasicConversion::fromString(value, c.text);
    EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
  }
}

// The variables carry over between calls: i is still 7 after two unreadable texts, which shows
// that neither wrote to it.
TEST(BasicConversion, NumbersFromTextKeepValueWhenUnreadable) {
  int i = 7;
  BasicConversion::fromString(i, "abc");
  EXPECT_EQ(i, 7);
  BasicConversion::fromString(i, "");
  EXPECT_EQ(i, 7);
  // A leading number is taken and the rest ignored, so "-42xyz" gives -42.
  BasicConversion::fromString(i, "-42xyz");
  EXPECT_EQ(i, -42);

  unsigned long long ull = 1;
  BasicConversion::fromString(ull, "18446744073709551615");
  EXPECT_EQ(ull, ULLONG_MAX);
  short s = 0;
  BasicConversion::fromString(s, "-32768");
  EXPECT_EQ(s, SHRT_MIN);
  double d = 0;
  BasicConversion::fromString(d, "2.5");
  EXPECT_DOUBLE_EQ(d, 2.5);
  float f = 0;
  BasicConversion::fromString(f, " 1.25");
  EXPECT_FLOAT_EQ(f, 1.25f);

  char c = 'q';
  BasicConversion::fromString(c, "");
  EXPECT_EQ(c, 'q');
  BasicConversion::fromString(c, "zz");
  EXPECT_EQ(c, 'z');
}

TEST(BasicConversion, HexFromText) {
  unsigned int u = 0;
  BasicConversion::fromHexString(u, "0xff");
  EXPECT_EQ(u, 255u);
  BasicConversion::fromHexString(u, "1A");
  EXPECT_EQ(u, 26u);
  // Still 26 from the call before, since "zz" holds no hex digit.
  BasicConversion::fromHexString(u, "zz");
  EXPECT_EQ(u, 26u);
  long long ll = 0;
  // Sixteen f digits set all 64 bits, which a signed long long shows as -1.
  BasicConversion::fromHexString(ll, "ffffffffffffffff");
  EXPECT_EQ(ll, -1);
  unsigned short us = 0;
  BasicConversion::fromHexString(us, "0xbeef");
  EXPECT_EQ(us, 0xbeef);
}

TEST(BasicConversion, ToText) {
  std::string t;
  BasicConversion::toString(true, t);
  EXPECT_EQ(t, "1");
  BasicConversion::toString(false, t);
  EXPECT_EQ(t, "0");
  // An unsigned char becomes one raw character, not the digits "255". The cast back is needed
  // because plain char may be signed.
  BasicConversion::toString(static_cast<unsigned char>(255), t);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(t[0]), 255);
  // Built with a length, because a literal "\0" would compare as an empty string.
  BasicConversion::toString('\0', t);
  EXPECT_EQ(t, std::string(1, '\0'));
  BasicConversion::toString(SHRT_MIN, t);
  EXPECT_EQ(t, "-32768");
  BasicConversion::toString(LLONG_MIN, t);
  EXPECT_EQ(t, "-9223372036854775808");
  BasicConversion::toString(ULONG_MAX, t);
  EXPECT_EQ(t, "18446744073709551615");
  BasicConversion::toString(1.5, t);
  EXPECT_EQ(t, "1.500000");
  BasicConversion::toString(0.25f, t);
  EXPECT_EQ(t, "0.250000");
  // Fixed notation writes 301 digits for 1e300, then the point and six decimals, so 308
  // characters.
  BasicConversion::toString(1e300, t);
  EXPECT_EQ(t.size(), 301u + 7u);
}

TEST(BasicConversion, ToHexText) {
  std::string t;
  BasicConversion::toHexString(255u, t);
  EXPECT_EQ(t, "0xff");
  BasicConversion::toHexString(static_cast<unsigned short>(0), t);
  EXPECT_EQ(t, "0x0");
  BasicConversion::toHexString(-1LL, t);
  EXPECT_EQ(t, "0xffffffffffffffff");
  BasicConversion::toHexString(0xABCDEFUL, t);
  EXPECT_EQ(t, "0xabcdef");
}

}  // namespace
