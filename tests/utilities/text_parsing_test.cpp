// StringParser, trimming, one-character escaping, service-pack levels and
// timestamp dates.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gui_server/utilities/utilitiesStringParser.h"
#include "gui_server/utilities/utilitiesText.h"
#include "gui_server/utilities/utilitiesTimestamp.h"
#include "gui_server/utilities/utilitiesVersion.h"

namespace {

using Texts = std::vector<std::string>;

// The number n is a least count, not a limit: "a,,b" with 5 is padded from three components to
// five, while "a,b" with 1 still gives both. Empty text has no component at all, but a lone
// delimiter has two empty ones.
TEST(StringParser, Components) {
  const struct {
    const char* text;
    int n;
    Texts expected;
  } cases[] = {
      {",a", 0, {"", "a"}},
      {"a,", 0, {"a", ""}},
      {"a,,b", 0, {"a", "", "b"}},
      {"a,,b", 5, {"a", "", "b", "", ""}},
      {"a,b", 1, {"a", "b"}},
      {"", 0, {}},
      {"", 2, {"", ""}},
      {",", 0, {"", ""}},
      {"abc", 0, {"abc"}},
  };
  for (const auto& c : cases) {
    StringParser parser(c.text, ',');
    EXPECT_EQ(parser.getComponents(c.n), c.expected) << '"' << c.text << "\" n=" << c.n;
  }
}

// Results gather inside the parser, so a second call returns the first call's components again,
// followed by the new ones. Use a new parser for each parse.
TEST(StringParser, SecondCallAppends) {
  StringParser parser("a;b", ';');
  parser.getComponents(0);
  EXPECT_EQ(parser.getComponents(0), (Texts{"a", "b", "a", "b"}));
}

TEST(NthDelimiter, CountsDelimitersOnly) {
  NthDelimiter any(0, ',');
  EXPECT_TRUE(any('x'));
  // The object counts the delimiters it has seen, so the order of calls matters: it answers true
  // on the second comma only, and false for the third.
  NthDelimiter second(2, ',');
  EXPECT_FALSE(second('a'));
  EXPECT_FALSE(second(','));
  EXPECT_FALSE(second('b'));
  EXPECT_TRUE(second(','));
  EXPECT_FALSE(second(','));
}

TEST(TrimWhiteSpace, Cases) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"  a b \t\n", "a b"}, {"", ""}, {" \t ", ""}, {"x", "x"},
      {"\xa0z\xa0", "\xa0z\xa0"},  // high-bit bytes are never white space
  };
  // The loop copies each case because trimming edits the string in place.
  for (auto c : cases) {
    trimWhiteSpace(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

// A delimiter becomes ~1 and the escape itself ~2, so "a,b~c" turns into "a~1b~2c". Empty text is
// written as a single backquote, and text that starts with a backquote gets one more in front, so
// the two never collide.
TEST(TransformString, EncodeAndDecode) {
  const struct {
    std::string plain, encoded;
  } cases[] = {
      {"a,b~c", "a~1b~2c"}, {"", "`"},          {"`x", "``x"},      {"`", "``"},
      {",,", "~1~1"},       {"~1", "~21"},      {"plain", "plain"}, {"``", "```"},
  };
  for (const auto& c : cases) {
    std::string text = c.plain;
    EXPECT_EQ(transform_string_encode(text, ',', '~'), c.encoded) << c.plain;
    // Encoding has already rewritten the text in place, so this decodes the encoded form.
    EXPECT_EQ(transform_string_decode(text, ',', '~'), c.plain) << c.encoded;
  }
}

// An escape with nothing after it stands for no code and is kept as it is.
TEST(TransformString, DecodeKeepsTrailingEscape) {
  std::string text = "ab~";
  EXPECT_EQ(transform_string_decode(text, ',', '~'), "ab~");
  std::string empty;
  EXPECT_EQ(transform_string_decode(empty, ',', '~'), "");
}

// A letter after the level counts as its place in the alphabet, so "SP12b" gives minor 2. Without
// "SP" the number after the dot becomes the major level: "11.80" gives 80 and 0. A number too
// large for int stops at INT_MAX.
TEST(ParseSPVersionInfo, Cases) {
  const struct {
    const char* text;
    int major, minor;
  } cases[] = {
      {"SP12", 12, 0},     {"SP12b", 12, 2},   {"SP23 HPK45", 23, 45}, {"SP23.5", 23, 5},
      {"SP23+", 23, 0},    {"11.80", 80, 0},   {"abc", 0, 0},          {"", 0, 0},
      {"  SP7  ", 7, 0},   {"SP", 0, 0},       {"11.", 0, 0},          {"SP3-", 3, 0},
      {"SP99999999999", INT_MAX, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that both outputs are set to 0 even for text without a level.
    int major = -1, minor = -1;
    ParseSPVersionInfo(c.text, major, minor);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

TEST(AppTimeStampTotime_t, IgnoresTimeOfDay) {
  tagTIMESTAMP_STRUCT midnight{2024, 2, 29, 0, 0, 0, 0};
  tagTIMESTAMP_STRUCT evening{2024, 2, 29, 23, 59, 58, 999};
  const std::time_t t = AppTimeStampTotime_t(&midnight);
  EXPECT_NE(t, static_cast<std::time_t>(-1));
  EXPECT_EQ(AppTimeStampTotime_t(&evening), t);
  std::tm local{};
  localtime_r(&t, &local);
  // In std::tm years count from 1900 and months from 0, so 2024 is 124 and February is 1. The
  // result is midnight in local time.
  EXPECT_EQ(local.tm_year, 124);
  EXPECT_EQ(local.tm_mon, 1);
  EXPECT_EQ(local.tm_mday, 29);
  EXPECT_EQ(local.tm_hour, 0);
  EXPECT_EQ(AppTimeStampTotime_t(nullptr), static_cast<std::time_t>(-1));
}

TEST(ET_snprintf, BoundedLikeVsnprintf) {
  char buf[6] = "xxxxx";
  // The return value is the full length, 6 for "abc-42", although only five characters and the
  // terminator fit.
  EXPECT_EQ(ET_snprintf(buf, sizeof buf, "%s-%d", "abc", 42), 6);
  EXPECT_STREQ(buf, "abc-4");
  char untouched[2] = "y";
  // A negative size writes nothing, not even a terminator, yet still returns the length needed.
  EXPECT_EQ(ET_snprintf(untouched, -1, "%s", "zz"), 2);
  EXPECT_STREQ(untouched, "y");
  EXPECT_EQ(StringToWString("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

}  // namespace
