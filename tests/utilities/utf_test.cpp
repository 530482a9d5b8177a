// UTF-8 / UTF-16 / wide conversions: round trips with surrogate pairs, the
// refused and replaced inputs, partial input and full output areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_server/utilities/utilitiesUtf.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Units = std::vector<unsigned short>;

// What one conversion left behind: its result code, the units written and how many source bytes
// were consumed, which also matters when it stopped early.
struct Utf8To16 {
  ConversionResult result;
  Units units;
  std::size_t read;
};

// The converter moves both pointers forward as it works, so their distance from the start gives
// the counts. A smaller room makes the target run out on purpose.
Utf8To16 to16(const Bytes& in, ConversionFlags flags, std::size_t room = 16) {
  Units out(room);
  const unsigned char* src = in.data();
  unsigned short* dst = out.data();
  const auto r = ConvertUTF8toUTF16(&src, in.data() + in.size(), &dst, out.data() + room, flags);
  // Cutting the buffer to what was written keeps unused zero units out of the comparison.
  out.resize(dst - out.data());
  return {r, out, static_cast<std::size_t>(src - in.data())};
}

struct Utf16To8 {
  ConversionResult result;
  Bytes bytes;
  std::size_t read;
};

// The mirror of to16: here the count read is in 16-bit units, so a surrogate pair counts as 2.
Utf16To8 to8(const Units& in, ConversionFlags flags, std::size_t room = 16) {
  Bytes out(room);
  const unsigned short* src = in.data();
  unsigned char* dst = out.data();
  const auto r = ConvertUTF16toUTF8(&src, in.data() + in.size(), &dst, out.data() + room, flags);
  out.resize(dst - out.data());
  return {r, out, static_cast<std::size_t>(src - in.data())};
}

// A failure leaves the source at the first byte of the offending character and keeps the output
// before it: 'a' with a truncated sequence reads 1 and yields 'a'. For the pair, F0 9F 98 80 is
// 1F600; less 10000 that is F600, whose upper ten bits 3D give D83D and lower ten bits 200 give
// DE00. Lenient mode lets surrogates through, but still refuses values above 10FFFF.
TEST(Utf, Utf8ToUtf16Cases) {
  const struct {
    const char* name;
    Bytes in;
    ConversionFlags flags;
    ConversionResult result;
    Units units;
    std::size_t read;
  } cases[] = {
      {"ascii", {'a', 'b'}, strictConversion, conversionOK, {'a', 'b'}, 2},
      {"two bytes", {0xC3, 0xA9}, strictConversion, conversionOK, {0xE9}, 2},
      {"three bytes", {0xE2, 0x82, 0xAC}, strictConversion, conversionOK, {0x20AC}, 3},
      {"four bytes to pair", {0xF0, 0x9F, 0x98, 0x80}, strictConversion, conversionOK,
       {0xD83D, 0xDE00}, 4},
      {"max code point", {0xF4, 0x8F, 0xBF, 0xBF}, strictConversion, conversionOK,
       {0xDBFF, 0xDFFF}, 4},
      {"truncated", {'a', 0xE2, 0x82}, strictConversion, sourceExhausted, {'a'}, 1},
      {"bad continuation", {0xC3, 0x41}, strictConversion, sourceIllegal, {}, 0},
      {"overlong C0", {0xC0, 0x80}, strictConversion, sourceIllegal, {}, 0},
      {"overlong E0", {0xE0, 0x80, 0x80}, strictConversion, sourceIllegal, {}, 0},
      {"overlong F0", {0xF0, 0x80, 0x80, 0x80}, strictConversion, sourceIllegal, {}, 0},
      {"above 10FFFF", {0xF4, 0x90, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
      {"lead F5", {0xF5, 0x80, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
      {"stray continuation", {0x80}, lenientConversion, sourceIllegal, {}, 0},
      {"surrogate strict", {'x', 0xED, 0xA0, 0x80}, strictConversion, sourceIllegal, {'x'}, 1},
      {"surrogate lenient", {0xED, 0xA0, 0x80}, lenientConversion, conversionOK, {0xD800}, 3},
  };
  for (const auto& c : cases) {
    const auto r = to16(c.in, c.flags);
    EXPECT_EQ(r.result, c.result) << c.name;
    EXPECT_EQ(r.units, c.units) << c.name;
    EXPECT_EQ(r.read, c.read) << c.name;
  }
}

TEST(Utf, Utf8ToUtf16TargetFull) {
  // The pair does not fit in one unit: nothing of it is read or written.
  const auto r = to16({'a', 0xF0, 0x9F, 0x98, 0x80}, strictConversion, 2);
  EXPECT_EQ(r.result, targetExhausted);
  EXPECT_EQ(r.units, (Units{'a'}));
  EXPECT_EQ(r.read, 1u);
}

// A high surrogate as the last unit is accepted even in strict mode and becomes three bytes of its
// own, whereas one followed by a letter is refused. Input handed over in pieces must therefore not
// be split inside a pair, or each half is treated as a lone surrogate.
TEST(Utf, Utf16ToUtf8Cases) {
  const struct {
    const char* name;
    Units in;
    ConversionFlags flags;
    ConversionResult result;
    Bytes bytes;
    std::size_t read;
  } cases[] = {
      {"ascii", {'h', 'i'}, strictConversion, conversionOK, {'h', 'i'}, 2},
      {"euro", {0x20AC}, strictConversion, conversionOK, {0xE2, 0x82, 0xAC}, 1},
      {"pair", {0xD83D, 0xDE00}, strictConversion, conversionOK, {0xF0, 0x9F, 0x98, 0x80}, 2},
      {"lone high at end", {0xD800}, strictConversion, conversionOK, {0xED, 0xA0, 0x80}, 1},
      {"high then letter strict", {0xD800, 'a'}, strictConversion, sourceIllegal, {}, 0},
      {"high then letter lenient", {0xD800, 'a'}, lenientConversion, conversionOK,
       {0xED, 0xA0, 0x80, 'a'}, 2},
      {"lone low strict", {'a', 0xDC00}, strictConversion, sourceIllegal, {'a'}, 1},
      {"lone low lenient", {0xDC00}, lenientConversion, conversionOK, {0xED, 0xB0, 0x80}, 1},
  };
  for (const auto& c : cases) {
    const auto r = to8(c.in, c.flags);
    EXPECT_EQ(r.result, c.result) << c.name;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
    EXPECT_EQ(r.read, c.read) << c.name;
  }
}

TEST(Utf, Utf16ToUtf8TargetFull) {
  // After 'a' two bytes are left, but the euro sign needs three, so none of it is written and it
  // stays unread.
  const auto r = to8({'a', 0x20AC}, strictConversion, 3);
  EXPECT_EQ(r.result, targetExhausted);
  EXPECT_EQ(r.bytes, (Bytes{'a'}));
  EXPECT_EQ(r.read, 1u);
}

// The check covers one whole sequence of the given length. C1 BF, E0 9F 80 and F0 8F 80 80 are
// longer than their values need, and F4 90 80 80 lies above 10FFFF.
TEST(Utf, IsLegalUtf8) {
  const struct {
    Bytes in;
    bool legal;
  } cases[] = {
      {{0x41}, true},
      {{0xC2, 0x80}, true},
      {{0xC1, 0xBF}, false},
      {{0xED, 0xA0, 0x80}, true},  // no rule for 0xED: surrogate forms pass
      {{0xE0, 0x9F, 0x80}, false},
      {{0xF0, 0x8F, 0x80, 0x80}, false},
      {{0xF4, 0x90, 0x80, 0x80}, false},
      {{0xE2, 0x82, 0xC0}, false},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isLegalUTF8(c.in.data(), static_cast<int>(c.in.size())), c.legal)
        << std::hex << int(c.in[0]);
  }
}

TEST(Utf, WideRoundTrips) {
  // The last text holds a surrogate pair as two wide characters and has to come back as two, not
  // joined into one, even where wchar_t is wide enough.
  const std::wstring texts[] = {L"", L"plain", L"caf\u00e9 \u20ac", std::wstring{0xD83D, 0xDE00, 'x'}};
  for (const auto& w : texts) {
    std::string utf8;
    ASSERT_EQ(unicodeToUtf8(w, utf8), 0);
    std::wstring back;
    ASSERT_EQ(utf8ToUnicode(utf8, back), 0);
    EXPECT_EQ(back, w);
  }
  std::string utf8;
  ASSERT_EQ(unicodeToUtf8(std::wstring{0xD83D, 0xDE00}, utf8), 0);
  EXPECT_EQ(utf8, "\xF0\x9F\x98\x80");
}

TEST(Utf, WideEdgeCases) {
  std::string utf8 = "unchanged";
  // A character above FFFF keeps only its low 16 bits: 1F600 -> F600.
  ASSERT_EQ(unicodeToUtf8(std::wstring(1, static_cast<wchar_t>(0x1F600)), utf8), 0);
  // The call reports success although the character has changed: F600 is what EF 98 80 encodes.
  EXPECT_EQ(utf8, "\xEF\x98\x80");

  utf8 = "unchanged";
  // A low surrogate with no high one before it fails the whole conversion, and the target keeps
  // its old text.
  EXPECT_EQ(unicodeToUtf8(std::wstring{0xDC00, 'a'}, utf8), kUtfConversionFailed);
  EXPECT_EQ(utf8, "unchanged");

  std::wstring wide = L"unchanged";
  // The explicit length keeps the zero byte and "cd" in the source; the conversion still ends at
  // the zero byte and reports success.
  EXPECT_EQ(utf8ToUnicode(std::string("ab\0cd", 5), wide), 0);
  EXPECT_EQ(wide, L"ab");

  // The call before replaced the text, so it is set again to show that none of the three failures
  // writes to it.
  wide = L"unchanged";
  EXPECT_EQ(utf8ToUnicode("\xED\xA0\x80", wide), kUtfConversionFailed);
  // An incomplete last sequence is a failure here, and the "ab" before it is not handed out.
  EXPECT_EQ(utf8ToUnicode("ab\xE2\x82", wide), kUtfConversionFailed);
  EXPECT_EQ(utf8ToUnicode("\xFF", wide), kUtfConversionFailed);
  EXPECT_EQ(wide, L"unchanged");
}

}  // namespace
