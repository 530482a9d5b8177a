// The refusal rules for paths, barcodes, values and remote shell words, and
// the masking of secrets.
#include <gtest/gtest.h>

#include "platform/effects/InputRules.h"
#include "platform/effects/SecretMask.h"

namespace mm::effects {
namespace {

// Each flag is the expected verdict of one rule on the same text, true meaning that the rule gives
// no refusal.
struct RuleCase {
  const char* text;
  bool pathOk;
  bool valueOk;
  bool remoteOk;
  bool freeOk = true;  // as a free-standing word (no option named before it)
};

TEST(InputRules, TableOfTexts) {
  // The rows set the rules apart: "A1;touch x" passes as a path and as a value but not as a remote
  // word, "it's" fails as a path yet passes as a value, and "a-b-" beside "-rf" shows that only a
  // leading dash makes a word option-like.
  const RuleCase cases[] = {
      {"/opt/mm/Base/ssh/prefetch_key", true, true, true},
      {"VOL001L8", true, true, true},
      {"user@host.example:22", true, true, true},
      {"a+b_c-d.e", true, true, true},
      {"A1;touch x", true, true, false},
      {"$(id)", true, true, false},
      {"a b", true, true, false},
      {"x=y", true, true, false},
      {"it's", false, true, false},
      {"say \"hi\"", false, true, false},
      {"`id`", false, true, false},
      {"line\nbreak", false, false, false},
      {"tab\there", false, false, false},
      {"del\x7f", false, false, false},
      {"caf\xc3\xa9", true, true, false},
      {"", false, true, false},
      {"--version", true, true, true, false},
      {"-rf", true, true, true, false},
      {"-f/dev/nst0", true, true, true, false},
      {"-oProxyCommand=nc x 22", true, true, false, false},
      {"-", true, true, true, false},
      {"a-b-", true, true, true, true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(printable(c.text));
    EXPECT_EQ(!refusalOfPathOrBarcode("path", c.text).has_value(), c.pathOk);
    EXPECT_EQ(!refusalOfValue("value", c.text).has_value(), c.valueOk);
    EXPECT_EQ(!refusalOfRemoteWord("word", c.text).has_value(), c.remoteOk);
    EXPECT_EQ(!refusalOfOptionLike("word", c.text).has_value(), c.freeOk);
  }
}

TEST(InputRules, ReasonShowsTheTextOnOneLine) {
  // The text breaks two path rules, a line break and a double quote; the reason names the control
  // character, and both come out as hex escapes.
  auto reason = refusalOfPathOrBarcode("barcode", "A\n\"B");
  ASSERT_TRUE(reason);
  EXPECT_EQ(*reason, "barcode [A\\x0a\\x22B] refused: it holds a control character");
}

TEST(SecretMask, MasksEveryOccurrenceAndLongestFirst) {
  // Were "pw" replaced first, "pw2" would turn into "********2" and show its last character.
  EXPECT_EQ(maskSecrets("-p pw and pw2 and pw", {"pw", "pw2"}),
            "-p ******** and ******** and ********");
  // An empty secret has to be skipped, since a search for it matches at every position.
  EXPECT_EQ(maskSecrets("nothing here", {"", "secret"}), "nothing here");
  // A secret shown in the escaped form of a refusal reason is masked too.
  EXPECT_EQ(maskSecrets("path [a\\x27b] refused", {"a'b"}), "path [********] refused");
  // A secret counts even inside a longer word.
  EXPECT_TRUE(holdsSecret("x-pw-x", {"pw"}));
  EXPECT_FALSE(holdsSecret("x", {""}));
}

}  // namespace
}  // namespace mm::effects
