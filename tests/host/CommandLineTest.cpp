// mmhost's command line: the forms it accepts and the ones it refuses
// before anything is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/NumberText.h"

namespace {

using mm::host::Command;
using mm::host::Options;
using mm::host::ParseError;
using mm::host::parseCommandLine;

// Hands argument lists, without the program name, to parseCommandLine and checks the Options it
// returns or the ParseError it throws. The tests share no state and open no file, so database
// names such as "d" need not exist. Accepted forms come first, one test per command or rule; then
// a table of refused lines; last, the number readers of NumberText.h are called directly to check
// their range limits.
TEST(CommandLine, BinReadsHandlerItemsAndOptions) {
  const Options o = parseCommandLine({"bin", "--db", "d.db", "--user=7", "--sequence", "0x10000000000002",
                                      "--type", "58", "--job-context", "-4", "--children", "onMsgX", "4001=i:5",
                                      "8221=s:A B"});
  EXPECT_EQ(o.command, Command::Bin);
  EXPECT_EQ(o.db, "d.db");
  EXPECT_EQ(o.userId, 7);
  // The value needs more than 32 bits, so a sequence number cut to an int on the way would fail
  // here. It also shows that hexadecimal is accepted.
  EXPECT_EQ(o.sequenceNumber, 0x10000000000002LL);
  EXPECT_EQ(o.messageType, 58u);
  // The job context is optional, so its presence is asserted before it is dereferenced. Its value
  // "-4" begins with a dash and must still be read as the value of --job-context, not as another
  // option.
  ASSERT_TRUE(o.jobContext.has_value());
  EXPECT_EQ(*o.jobContext, -4);
  EXPECT_TRUE(o.includeChildren);
  EXPECT_FALSE(o.includeProperties);
  EXPECT_EQ(o.handler, "onMsgX");
  EXPECT_EQ(o.items, (std::vector<std::string>{"4001=i:5", "8221=s:A B"}));
  EXPECT_EQ(o.browserSessionId, 0u);  // no browser session unless one is named
}

TEST(CommandLine, BrowserSessionIsReadForBothRequestCommands) {
  // 4294967295 is 2^32 - 1, the largest session id accepted; 4294967296 is among the refused lines
  // below.
  EXPECT_EQ(parseCommandLine({"bin", "--db", "d", "--user", "1", "--browser-session", "4294967295", "h"})
                .browserSessionId,
            0xFFFFFFFFu);
  EXPECT_EQ(parseCommandLine({"xml", "--db", "d", "--user", "1", "--browser-session=12", "0x1"}).browserSessionId,
            12u);
}

TEST(CommandLine, XmlReadsTargetAndRequestFile) {
  const Options o = parseCommandLine({"xml", "--db", "d.db", "--user", "1", "0x0d0003f5", "req.xml"});
  EXPECT_EQ(o.command, Command::Xml);
  EXPECT_EQ(o.target, "0x0d0003f5");
  EXPECT_EQ(o.requestFile, "req.xml");
  // Without a request file argument the field holds "-", not an empty string.
  EXPECT_EQ(parseCommandLine({"xml", "--db", "d", "--user", "1", "0x1"}).requestFile, "-");
}

TEST(CommandLine, InitStoresOnlyTheSettingsGiven) {
  const Options o = parseCommandLine({"init", "--db", "d.db", "--admin-user", "1", "--run-commands", "0"});
  // The vector comparison checks order as well as content: settings appear in the order given
  // here, under their stored names rather than the option names.
  EXPECT_EQ(o.settings, (std::vector<std::pair<std::string, std::string>>{{"AdminUserId", "1"},
                                                                          {"EffectsRunCommands", "0"}}));
  EXPECT_TRUE(parseCommandLine({"init", "--db", "d.db"}).settings.empty());
}

TEST(CommandLine, DoubleDashEndsOptions) {
  // The "--" itself is dropped. "h" becomes the handler, and "--lookup" after it is kept as an
  // item instead of setting the flag.
  const Options o = parseCommandLine({"bin", "--db", "d", "--user", "1", "--", "h", "--lookup"});
  EXPECT_FALSE(o.lookup);
  EXPECT_EQ(o.items, (std::vector<std::string>{"--lookup"}));
}

TEST(CommandLine, RefusesMalformedCommandLines) {
  // Rows without a note are refused for a repeated --db, a value given to a flag (--lookup=1),
  // --lookup together with --type, or a number that is malformed or out of range. For example,
  // 0x10000000000000000 is 2^64, one more than 64 bits can hold.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"run"},
      {"init"},                                                   // no --db
      {"init", "--db"},                                           // no value
      {"init", "--db", "d", "extra"},                             // stray argument
      {"init", "--db", "d", "--run-commands", "yes"},
      {"init", "--db", "d", "--admin-user", "-1"},
      {"init", "--db", "d", "--user", "1"},                       // not an init option
      {"xml", "--db", "d", "0x1"},                                // no --user
      {"xml", "--db", "d", "--user", "x", "0x1"},
      {"xml", "--db", "d", "--user", "1"},                        // no target
      {"xml", "--db", "d", "--user", "1", "0x1", "a", "b"},
      {"xml", "--db", "d", "--user", "1", "--type", "1", "0x1"},  // bin only
      {"bin", "--db", "d", "--user", "1"},                        // no handler
      {"bin", "--db", "d", "--user", "1", "--lookup", "--type", "3", "h"},
      {"bin", "--db", "d", "--user", "1", "--lookup=1", "h"},
      {"bin", "--db", "d", "--db", "e", "--user", "1", "h"},
      {"bin", "--db", "d", "--user", "1", "--sequence", "0x10000000000000000", "h"},
      {"bin", "--db", "d", "--user", "99999999999", "h"},
      {"bin", "--db", "d", "--user", "-1", "h"},
      {"bin", "--db", "d", "--user", "1", "--type", "-1", "h"},           // the message type is unsigned
      {"bin", "--db", "d", "--user", "1", "--type=0x100000000", "h"},
      {"bin", "--db", "d", "--user", "1", "--browser-session", "-1", "h"},
      {"bin", "--db", "d", "--user", "1", "--browser-session", "4294967296", "h"},
      {"init", "--db", "d", "--browser-session", "1"},             // not an init option
  };
  for (const auto& args : cases) {
    // The joined arguments name the failing row in the test output; the row with no arguments
    // prints as an empty line.
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_THROW(parseCommandLine(args), ParseError) << line;
  }
}

TEST(NumberText, ReadsThirtyTwoBitPatterns) {
  // A 32-bit pattern may be written signed or unsigned, so the accepted range runs from
  // -2147483648 to 4294967295, and "-1" and "4294967295" give the same bits.
  EXPECT_EQ(mm::host::parseBits32("4294967295", "n"), 0xFFFFFFFFu);
  EXPECT_EQ(mm::host::parseBits32("-1", "n"), 0xFFFFFFFFu);
  EXPECT_EQ(mm::host::parseBits32("-2147483648", "n"), 0x80000000u);
  EXPECT_EQ(mm::host::parseBits32("0x0d0003F5", "n"), 0x0d0003f5u);
  for (const char* bad : {"", "-", "0x", "4294967296", "-2147483649", "12a", " 1", "+1", "1.0", "--1"})
    EXPECT_THROW(mm::host::parseBits32(bad, "n"), ParseError) << bad;
  EXPECT_THROW(mm::host::parseBits64("18446744073709551616", "n"), ParseError);
  EXPECT_EQ(mm::host::parseBits64("-9223372036854775808", "n"), 0x8000000000000000ULL);
}

}  // namespace
