// Localized texts, the argument formatter, error code translation, logs
// and error results.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvEvent.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "platform/net/FXErrorUtil.h"
#include "platform/net/RecordingConnection.h"

namespace {

using mm::log::EventArgument;
using mm::log::EventArguments;

// Plain placeholders take the arguments in order and ^N before one picks the Nth, counted from 1.
// The argument's own kind wins over the conversion letter, so a text given to %d is written as
// text, and a placeholder without an argument becomes empty.
TEST(FormatArguments, Table) {
  struct Case {
    const char* format;
    EventArguments args;
    const char* expected;
  };
  // In the ^0%d row, 0 is no position: the caret and the zero stay and %d takes the first
  // argument, 1, which gives ^01. ^12 stays because no placeholder follows it. %n and %*d are
  // copied as they stand. Int -1 under %u is read as 32 bits unsigned, 4294967295.
  const std::vector<Case> cases = {
      {"id %d name %s", {EventArgument::fromInt(5), EventArgument::fromText("lib")}, "id 5 name lib"},
      {"missing [%s] [%d]", {}, "missing [] []"},
      {"one of two [%s] [%s]", {EventArgument::fromText("a")}, "one of two [a] []"},
      {"%lu %llu %ld", {EventArgument::fromULong(7), EventArgument::fromULong(8), EventArgument::fromLong(-9)}, "7 8 -9"},
      {"hex 0x%08x", {EventArgument::fromUInt(0x2a)}, "hex 0x0000002a"},
      {"unsigned of -1: %u", {EventArgument::fromInt(-1)}, "unsigned of -1: 4294967295"},
      {"text as number %d", {EventArgument::fromText("abc")}, "text as number abc"},
      {"number as text %s", {EventArgument::fromLongLong(-12)}, "number as text -12"},
      {"100%% done", {}, "100% done"},
      {"%n stays", {EventArgument::fromInt(1)}, "%n stays"},
      {"width %-4s|", {EventArgument::fromText("ab")}, "width ab  |"},
      {"star %*d", {EventArgument::fromInt(3)}, "star %*d"},
      {"trailing %", {}, "trailing %"},
      {"^1%d of ^2%d OK", {EventArgument::fromInt(3), EventArgument::fromInt(4)}, "3 of 4 OK"},
      {"^2%s before ^1%s", {EventArgument::fromText("a"), EventArgument::fromText("b")}, "b before a"},
      {"[^3%s] past the arguments", {EventArgument::fromText("a")}, "[] past the arguments"},
      {"^ and ^x and ^0%d and ^12 stay", {EventArgument::fromInt(1)}, "^ and ^x and ^01 and ^12 stay"},
      {"^1%%", {EventArgument::fromInt(1)}, "^1%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, mm::log::formatArguments(c.format, c.args)) << c.format;
}

TEST(EvGetLocText, FillsPlaceholdersFromTheArgumentsGiven) {
  char buffer[256];
  EvGetLocText(0x4200000c, buffer, sizeof buffer, 0x0409, "no right");
  EXPECT_STREQ("The user does not have the rights to perform this operation. no right", buffer);
  // Without an argument the placeholder becomes empty, and the space before it stays at the end of
  // the text.
  EvGetLocText(0x4200000c, buffer, sizeof buffer, 0);
  EXPECT_STREQ("The user does not have the rights to perform this operation. ", buffer);
}

TEST(EvGetLocText, AlwaysTerminatesWithinSize) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // Size counts the terminator: 5 leaves room for the four characters of "The " and the NUL, so
  // buffer[5] keeps its x.
  EvGetLocText(0x4200000c, buffer, 5, 0, "z");
  EXPECT_STREQ("The ", buffer);
  EXPECT_EQ('x', buffer[5]);  // nothing beyond size
  // A cut never splits a UTF-8 character.
  char small[4];
  // The text is three bytes long, the last two forming one character. Size 3 leaves room for two
  // bytes, which would split it, so only the a is kept; size 4 holds all three and the NUL.
  EXPECT_EQ(1u, mm::log::copyTextCut("a\xC3\xA9", small, 3));
  EXPECT_STREQ("a", small);
  EXPECT_EQ(3u, mm::log::copyTextCut("a\xC3\xA9", small, 4));
  EXPECT_EQ(nullptr, EvGetLocText(1, nullptr, 10, 0));
  char untouched = 'q';
  // With size 0 there is no room even for the terminator, so nothing may be written.
  EvGetLocText(0x4200000c, &untouched, 0, 0);
  EXPECT_EQ('q', untouched);
}

TEST(EvGetLocText, CutsKeepWholeCharactersAndNoMore) {
  struct Case {
    std::string text;
    unsigned long size;
    unsigned long kept;
  };
  // One byte of size goes to the terminator. For the euro signs, size 5 leaves four bytes: the
  // first sign takes three and the second does not fit, so 3 are kept. The bytes 0x92 and 0x93
  // look like UTF-8 continuation bytes but follow no lead byte, so each counts alone. A cut that
  // stepped back over all such bytes would lose the whole run instead of keeping 4.
  const std::vector<Case> cases = {
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3},         // the second euro sign would be split
      {"\xF0\x9F\x98\x80", 4, 0},                    // a 4-byte character that does not fit
      {"ab\xC3\xA9\x92x", 5, 4},                      // a whole character before a stray byte
      {std::string(10, '\x92'), 5, 4},                 // Windows-1252 bytes are no characters
      {"x" + std::string(6, '\x93'), 5, 4},
  };
  for (const Case& c : cases) {
    char buffer[16];
    EXPECT_EQ(c.kept, mm::log::copyTextCut(c.text, buffer, c.size)) << c.text;
    EXPECT_EQ(c.text.substr(0, c.kept), std::string(buffer)) << c.text;
  }
}

TEST(EvGetLocText, CatalogueTexts) {
  char buffer[128];
  EvGetLocText(0x40000000 + 458, buffer, sizeof buffer, 0x0409);
  EXPECT_STREQ("Service Configuration", buffer);
  EvGetLocText(0x3E000002, buffer, sizeof buffer, 0);
  EXPECT_STREQ("Failed to contact MediaAgent Service.", buffer);
}

// The fallback shows the id in hex, and the extra argument leaves no trace in it.
TEST(EvGetLocText, UnknownIdGivesAFixedFallback) {
  char buffer[64];
  EvGetLocText(0x7700abcd, buffer, sizeof buffer, 0, "ignored");
  EXPECT_STREQ("message 0x7700abcd", buffer);
}

// A code with a message maps to 0x3E000000 plus the code, so 93, which is 0x5d, gives 0x3E00005d.
// Everything else gives 0. The code 0x1000000 must be refused too, since adding it would carry
// into the top byte and yield 0x3F000000.
TEST(ErrorTrans, CodesWithAndWithoutMessage) {
  EXPECT_EQ(0x3E000001, ErrorTrans::getEvEventErrorCodeID(1));
  EXPECT_EQ(0x3E00005d, ErrorTrans::getEvEventErrorCodeID(93));
  EXPECT_EQ(0, ErrorTrans::getEvEventErrorCodeID(3127));  // past the catalogue
  EXPECT_EQ(0, ErrorTrans::getEvEventErrorCodeID(0));
  EXPECT_EQ(0, ErrorTrans::getEvEventErrorCodeID(-5));
  EXPECT_EQ(0, ErrorTrans::getEvEventErrorCodeID(0x1000000));
}

TEST(ErrorTrans, LocalizedErrorStringLeavesTheBufferWithoutMessage) {
  EvMediaMgr mgr;
  mm::net::RecordingSocket rec;
  // The locale travels in the top 16 bits of the 64-bit value.
  mgr.startRequest(0x0409LL << 48, 1, rec.socket);
  char buffer[64] = "own text";
  // No message belongs to -77, so whatever the caller put in the buffer beforehand survives as the
  // default. Code 2 has one and overwrites it.
  mgr.getLocalizedErrorString(-77, buffer, sizeof buffer);
  EXPECT_STREQ("own text", buffer);
  mgr.getLocalizedErrorString(2, buffer, sizeof buffer);
  EXPECT_STREQ("Failed to contact MediaAgent Service.", buffer);
  mgr.finishRequest();
}

TEST(EvDebug, LevelsTagsAndTextsAsData) {
  mm::log::Capture capture;
  EvEvent ev("EvMediaMgr::test");
  // An argument holding conversions must come out unchanged: formatting the finished text a second
  // time would read %s and %n as placeholders.
  const char* hostile = "100% %s %n";
  ev.Error("EvMediaMgr::onMsgX", "reason: %s", hostile);
  ev.Debug("EvMediaMgr::onMsgX", "value %d", 3);
  // This call names no tag, so its line carries the one given at construction; the calls around it
  // pass their own.
  ev.debug("own tag %s", "x");
  ev.DebugLvl(7, "EvMediaMgr::onMsgX", "level %d", 7);
  auto lines = capture.lines();
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(mm::log::Level::Error, lines[0].level);
  EXPECT_EQ("EvMediaMgr::onMsgX", lines[0].tag);
  EXPECT_EQ("reason: 100% %s %n", lines[0].text);
  EXPECT_EQ(mm::log::Level::Debug, lines[1].level);
  EXPECT_EQ("EvMediaMgr::test", lines[2].tag);
  EXPECT_EQ(mm::log::Level::LevelDebug, lines[3].level);
}

// A tag of any length, set at construction or again (from the object's own
// tag too), is written whole on the object's own lines, and a copy keeps it.
TEST(EvDebug, OwnTagOfAnyLength) {
  const std::string longTag = "EvMediaMgr::" + std::string(200, 'x');
  struct Case {
    const char* tag;
    std::string written;
  } cases[] = {
      {nullptr, ""},
      {"", ""},
      {"EvMediaMgr::onMsgDrivePoolControl", "EvMediaMgr::onMsgDrivePoolControl"},
      {"123456789012345678901234567890123456789012345678901234567890123",
       "123456789012345678901234567890123456789012345678901234567890123"},
      {"1234567890123456789012345678901234567890123456789012345678901234",
       "1234567890123456789012345678901234567890123456789012345678901234"},
      {longTag.c_str(), longTag},
  };
  // Each tag is followed by each tag, itself included, so a longer text replaces a shorter one and
  // the reverse. The digit rows are 63 and 64 characters long, and longTag has 212.
  for (const Case& c : cases) {
    for (const Case& then : cases) {
      mm::log::Capture capture;
      EvDebug log(c.tag);
      log.error("first");
      // Copied before the tag changes, so the check of copy.tag() below shows that setTag on the
      // original does not reach the copy.
      const EvDebug copy(log);
      log.setTag(then.tag);
      log.debug("second");
      // The new tag is the object's own text here. A setTag that released or overwrote its storage
      // before reading the argument would lose it.
      log.setTag(log.tag());
      log.error("third");
      EXPECT_EQ(c.written, copy.tag());
      const auto lines = capture.lines();
      ASSERT_EQ(3u, lines.size());
      EXPECT_EQ(c.written, lines[0].tag);
      EXPECT_EQ(then.written, lines[1].tag);
      EXPECT_EQ(then.written, lines[2].tag);
      EXPECT_EQ(then.written, log.tag());
    }
  }
}

TEST(EvEvent, LocaleAndArguments) {
  EvEvent ev;
  // The low bits, 99 here, must not show up in the locale id.
  ev.setLocaleId((0x0409LL << 48) | 99);
  EXPECT_EQ(0x0409u, ev.getLocaleId());
  // The cast makes the null a const char*, which is stored as an empty text argument.
  ev << 5 << "text" << static_cast<const char*>(nullptr);
  ASSERT_EQ(3u, ev.arguments().size());
  EXPECT_EQ(mm::log::kArgInt, ev.arguments()[0].kind);
  EXPECT_EQ(5, ev.arguments()[0].asSigned());
  EXPECT_EQ(mm::log::kArgText, ev.arguments()[1].kind);
  EXPECT_EQ("text", ev.arguments()[1].text);
  EXPECT_EQ("", ev.arguments()[2].text);
}

TEST(CZuError, CodesDetailsAndSharing) {
  EXPECT_FALSE(CZuError().IsError());
  EXPECT_FALSE(CZuError::Success().IsError());
  EXPECT_TRUE(CZuError(-1, nullptr).IsError());
  // A positive code alone is no error, yet the ENOENT error built below is one, although ENOENT
  // itself is positive. Compare errno values through IsInt.
  EXPECT_FALSE(CZuError(5, nullptr).IsError());

  CZuError e = FXErrorUtil::ErrorErrNo(FXCodeLocation("file.cpp", "fn", 12), ENOENT, "open %s", "x");
  EXPECT_TRUE(e.IsError());
  EXPECT_TRUE(FXErrorUtil::IsInt(e, ENOENT));
  EXPECT_FALSE(FXErrorUtil::IsInt(e, EACCES));
  EXPECT_NE(std::string::npos, e.AsString().find("open x"));
  CZuError copy;
  copy = e;
  EXPECT_EQ(e.GetErrorCode(), copy.GetErrorCode());
  EXPECT_EQ(e.details().get(), copy.details().get());  // shared, not copied
  errno = EPERM;
  EXPECT_EQ(EPERM, GetLastError());
}

}  // namespace
