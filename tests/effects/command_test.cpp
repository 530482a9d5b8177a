// Building commands word by word: refusals before anything is built, the ssh
// remote command allow-list, and passwords kept out of argument vectors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/effects/Command.h"
#include "platform/effects/SecretFile.h"

namespace mm::effects {
namespace {

// The order matters to ssh: its own options come first, the -- ends them, then come the host and
// the remote words. BatchMode keeps ssh from stopping at a password prompt, and -n gives it no
// standard input.
TEST(Command, SshBuildsOneWordPerArgument) {
  Command c = Command::ssh("vtl01", "root", "/opt/mm/ssh/prefetch_key");
  c.remoteWord("/opt/fsc/bin/vlmcmd").remoteWord("prefetch").option("-v").remoteWord("VOL001");
  ASSERT_FALSE(c.refused()) << c.refusal();
  const std::vector<std::string> expected = {
      "ssh", "-o", "BatchMode=yes", "-i", "/opt/mm/ssh/prefetch_key", "-T", "-n", "-a", "-x",
      "-l", "root", "--", "vtl01", "/opt/fsc/bin/vlmcmd", "prefetch", "-v", "VOL001"};
  EXPECT_EQ(c.argv(), expected);
}

// ssh joins the remote words with blanks and the remote shell splits the line again, so quoting on
// this side is lost. An empty word would vanish there altogether, which is why it is refused as
// well.
TEST(Command, RemoteShellWordsOutsideTheAllowListAreRefused) {
  for (const char* barcode : {"A1;touch x", "$(id)", "a b", "x|y", "x>y", "*", "~root", ""}) {
    SCOPED_TRACE(barcode);
    Command c = Command::ssh("vtl01", "root", "/k");
    c.remoteWord("prefetch").remoteWord(barcode).remoteWord("after");
    EXPECT_TRUE(c.refused());
    EXPECT_NE(c.refusal().find("remote command word"), std::string::npos) << c.refusal();
    // Nothing from the refused word on became part of the command.
    EXPECT_EQ(c.argv().back(), "prefetch");
  }
}

// Outside text after the ssh host reaches the remote shell whichever way it
// was added.
TEST(Command, OutsideWordsOfAnSshCommandFollowTheAllowList) {
  // Covers the barcode, path and value calls, with text that passes and text that does not. The
  // path /mnt/a b is refused here though a local command takes blanks in a path.
  const struct {
    const char* kind;
    const char* text;
    bool refused;
  } cases[] = {
      {"barcode", "A1;touch x", true}, {"barcode", "$(id)", true}, {"path", "/mnt/a b", true},
      {"value", "x|y", true},          {"barcode", "VOL001", false}, {"path", "/mnt/vol-1/a.b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.text);
    Command cmd = Command::ssh("vtl01", "root", "/k");
    cmd.remoteWord("prefetch");
    if (std::string(c.kind) == "barcode") cmd.barcode(c.text);
    if (std::string(c.kind) == "path") cmd.path(c.text);
    if (std::string(c.kind) == "value") cmd.value(c.text);
    EXPECT_EQ(cmd.refused(), c.refused) << cmd.refusal();
    // A refused word leaves prefetch as the last one, and an accepted word arrives unchanged.
    EXPECT_EQ(cmd.argv().back(), c.refused ? "prefetch" : c.text);
  }
}

// Outside text never becomes an option, unless the command named the option
// it belongs to or ended its options first.
TEST(Command, OutsideWordsThatLookLikeOptions) {
  // A leading dash is allowed in two situations: after the command's own --, or as the single word
  // following optionWithArgument. With --offset, 5, -5 the 5 uses up that allowance and -5 is
  // refused. The -- that ssh itself gets does not count, because the remote program still reads
  // its own options.
  const struct {
    const char* what;
    bool ssh;
    std::function<void(Command&)> build;
    bool refused;
  } cases[] = {
      {"path --version", false, [](Command& c) { c.path("--version"); }, true},
      {"path -rf", false, [](Command& c) { c.path("-rf"); }, true},
      {"barcode -f/dev/nst0", false, [](Command& c) { c.barcode("-f/dev/nst0"); }, true},
      {"value -oProxyCommand", false, [](Command& c) { c.value("-oProxyCommand=nc x 22"); }, true},
      {"value -", false, [](Command& c) { c.value("-"); }, true},
      {"remote word -rf", true, [](Command& c) { c.remoteWord("rm").remoteWord("-rf"); }, true},
      {"remote path after ssh's own --", true, [](Command& c) { c.remoteWord("ls").path("--version"); }, true},
      {"after an end-of-options marker", false, [](Command& c) { c.option("--").path("--version"); }, false},
      {"remote word after the remote --", true,
       [](Command& c) { c.remoteWord("rm").option("--").remoteWord("-rf"); }, false},
      {"argument of a named option", false,
       [](Command& c) { c.optionWithArgument("--offset").value("-5"); }, false},
      {"remote argument of a named option", true,
       [](Command& c) { c.remoteWord("mt").optionWithArgument("-o").remoteWord("-5"); }, false},
      {"only the next word is the argument", false,
       [](Command& c) { c.optionWithArgument("--offset").value("5").value("-5"); }, true},
      {"a dash inside", false, [](Command& c) { c.path("/mnt/-x").barcode("A-1").value("x-"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Command cmd = c.ssh ? Command::ssh("vtl01", "root", "/k") : Command("/bin/tool");
    c.build(cmd);
    EXPECT_EQ(cmd.refused(), c.refused) << cmd.refusal();
    if (c.refused) {
      EXPECT_NE(cmd.refusal().find("would be read as an option"), std::string::npos) << cmd.refusal();
      // Shows that the offending word did not go in: for --offset, 5, -5 the last word is the 5.
      EXPECT_NE(cmd.argv().back().front(), '-') << "the refused word was not added";
    }
  }
}

// The ssh command is built with -n, so nothing given on standard input would reach the remote
// side. The refusal names the secret file as the other way.
TEST(Command, SshTakesNoSecretOnStandardInput) {
  Command c = Command::ssh("vtl01", "root", "/k");
  c.remoteWord("login").secretInput("S3cret!");
  EXPECT_TRUE(c.refused());
  EXPECT_NE(c.refusal().find("secret file"), std::string::npos) << c.refusal();
  EXPECT_EQ(c.input(), "");
  // The secret is remembered even though its use was refused, so that it stays known as one.
  EXPECT_EQ(c.secrets(), std::vector<std::string>{"S3cret!"});
}

// A name starts with a letter or underscore and goes on with letters, digits or underscores. A
// value may be empty or hold blanks but no line break, and an entry holding a secret is refused.
TEST(Command, EnvironmentEntries) {
  Command ok("/bin/tool");
  ok.environment("MM_MODE", "batch -x").environment("_x1", "");
  ASSERT_FALSE(ok.refused()) << ok.refusal();
  EXPECT_EQ(ok.environment(), (std::vector<std::string>{"MM_MODE=batch -x", "_x1="}));

  for (const char* name : {"", "1X", "A=B", "A B", "A-B"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Command("/bin/tool").environment(name, "v").refused());
  }
  EXPECT_TRUE(Command("/bin/tool").environment("X", "a\nb").refused());
  // The secret is named only after the entry went in, so naming a secret has to look back over
  // what is already there. In the other order, below, the entry is not added at all.
  Command secretAfter("/bin/tool");
  secretAfter.environment("PGPASSWORD", "S3cret!").secret("S3cret!");
  EXPECT_TRUE(secretAfter.refused());
  Command secretBefore("/bin/tool");
  secretBefore.secret("S3cret!").environment("PGPASSWORD", "S3cret!");
  EXPECT_TRUE(secretBefore.refused());
  EXPECT_TRUE(secretBefore.environment().empty());
}

// Host and user have to pass before any remote word is added. A host starting with a dash, a user
// with a blank and a key path with a quote are refused, while user@host-1.example passes.
TEST(Command, SshHostAndUserFollowTheRemoteRules) {
  EXPECT_TRUE(Command::ssh("-oProxyCommand=x", "root", "/k").refused());
  EXPECT_TRUE(Command::ssh("-v", "root", "/k").refused());
  EXPECT_TRUE(Command::ssh("host", "root x", "/k").refused());
  EXPECT_TRUE(Command::ssh("host", "root", "/k\"ey").refused());
  EXPECT_FALSE(Command::ssh("user@host-1.example", "root", "/k").refused());
}

TEST(Command, PathsAndBarcodesWithQuotesOrControlsAreRefused) {
  const char* bad[] = {"/mnt/it's", "/mnt/\"x\"", "/mnt/`id`", "/mnt/a\nb", "VOL\r1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Path and barcode are tried on separate commands, since a refusal by the first would hide an
    // acceptance by the second.
    EXPECT_TRUE(Command("/bin/tool").path(text).refused());
    EXPECT_TRUE(Command("/bin/tool").barcode(text).refused());
  }
  // Blanks and shell characters are plain data in an argument vector.
  EXPECT_FALSE(Command("/bin/tool").path("/mnt/disk 1/a;b").barcode("A1;touch x").refused());
  // The program name follows the same quote rule as the arguments and must not be empty.
  EXPECT_TRUE(Command("/opt/it's/tool").refused());
  EXPECT_TRUE(Command("").refused());
}

TEST(Command, APasswordInAWordIsRefusedAndMasked) {
  Command before("/bin/login");
  before.secret("S3cret!").option("-ps").value("S3cret!");
  EXPECT_TRUE(before.refused());
  // The words before the password stay, and the password itself never enters the vector.
  EXPECT_EQ(before.argv(), (std::vector<std::string>{"/bin/login", "-ps"}));

  // Named after the word went in: still refused.
  Command after("/bin/login");
  // The secret is found inside a longer word as well, here between two x characters.
  after.option("-ps").value("xS3cret!x").secret("S3cret!");
  EXPECT_TRUE(after.refused());

  // A refusal reason never shows a secret.
  Command reason("/bin/login");
  reason.secret("it's").path("/home/it's");
  EXPECT_TRUE(reason.refused());
  // The four characters of it's are shown as eight stars, so the mask does not give away the
  // length. It is the quote in the path that causes the refusal.
  EXPECT_EQ(reason.refusal(), "path [/home/********] refused: it holds a quote");

  // The accepted way: the password travels on standard input, so it is in input() and secrets()
  // and in no argument.
  Command viaInput("/bin/login");
  viaInput.option("-u").value("admin").secretInput("S3cret!");
  EXPECT_FALSE(viaInput.refused());
  EXPECT_EQ(viaInput.input(), "S3cret!");
  EXPECT_EQ(viaInput.secrets(), std::vector<std::string>{"S3cret!"});
}

TEST(SecretFile, HoldsTheSecretWithMode0600AndIsRemoved) {
  std::string path;
  {
    // The inner block ends the file's life before the last check. The path is copied out because
    // the object is gone by then.
    SecretFile file("S3cret!");
    ASSERT_TRUE(file.ok()) << file.error();
    path = file.path();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "S3cret!");
  }
  struct stat st {};
  // stat fails once the destructor has removed the file.
  EXPECT_NE(::stat(path.c_str(), &st), 0);
}

}  // namespace
}  // namespace mm::effects
