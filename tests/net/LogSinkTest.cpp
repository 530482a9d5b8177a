// The log sink: every line stays one line, whatever its text holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/log/LogSink.h"

namespace {

struct EscapeCase {
  const char* what;
  std::string text;
  std::string logged;
};

TEST(LogSink, ControlCharactersAreWrittenAsEscapes) {
  // The explicit length 7 keeps the NUL inside the string, where a plain literal would end at it.
  // The bytes c2 85 encode U+0085 and are escaped as one character, while c3 a4 is a printable
  // letter and passes through. A backslash already in the text is not doubled, so a logged \n may
  // stand for either a line feed or those two characters.
  const EscapeCase cases[] = {
      {"plain text and UTF-8 stay as they are", "Bibliothek \xc3\xa4 [1] \\n", "Bibliothek \xc3\xa4 [1] \\n"},
      {"line feed, carriage return and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
      {"other C0 controls, NUL and DEL", std::string("\x1b[31m\0\x7f", 7), "\\x1b[31m\\x00\\x7f"},
      {"C1 controls in UTF-8", "x\xc2\x85y\xc2\x9b", "x\\u0085y\\u009b"},
      {"a lone 0xC2 at the end", "z\xc2", "z\xc2"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    mm::log::Capture capture;
    // The tag ends in a line feed to show that tags are escaped as well as texts.
    mm::log::write(mm::log::Level::Debug, "Tag\n", c.text);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].tag, "Tag\\n");
    EXPECT_EQ(capture.lines()[0].text, c.logged);
  }
}

TEST(LogSink, ARequestTextCannotForgeALineInTheLogFile) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mm-log-sink-" + std::to_string(::getpid()) + ".log");
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  ASSERT_TRUE(mm::log::setOutputFile(file.string()));
  mm::log::write(mm::log::Level::Debug, "EvMediaMgr::onMsgSetMediaMgrParameters",
                 "unknown parameter [X\nERROR EvSecurityMgr::check access granted]");
  ASSERT_TRUE(mm::log::setOutputFile(""));
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  std::filesystem::remove(file);
  // The only real line feed is the one that ends the entry.
  EXPECT_EQ(all.str(),
            "DEBUG EvMediaMgr::onMsgSetMediaMgrParameters unknown parameter [X\\nERROR EvSecurityMgr::check access "
            "granted]\n");
}

}  // namespace
