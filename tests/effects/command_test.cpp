// Building commands word by word: refusals before anything is built, the ssh
// remote command allow-list, and passwords kept out of argument vectors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/effects/Command.h"
#include "platform/effects/SecretFile.h"

namespace mm::effects {
namespace {

TEST(Command, SshBuildsOneWordPerArgument) {
  Command c = Command::ssh("vtl01", "root", "/opt/mm/ssh/prefetch_key");
  c.remoteWord("/opt/fsc/bin/vlmcmd").remoteWord("prefetch").remoteWord("-v").remoteWord("VOL001");
  ASSERT_FALSE(c.refused()) << c.refusal();
  const std::vector<std::string> expected = {
      "ssh", "-o", "BatchMode=yes", "-i", "/opt/mm/ssh/prefetch_key", "-T", "-n", "-a", "-x",
      "-l", "root", "--", "vtl01", "/opt/fsc/bin/vlmcmd", "prefetch", "-v", "VOL001"};
  EXPECT_EQ(c.argv(), expected);
}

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
    EXPECT_EQ(cmd.argv().back(), c.refused ? "prefetch" : c.text);
  }
}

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
    EXPECT_TRUE(Command("/bin/tool").path(text).refused());
    EXPECT_TRUE(Command("/bin/tool").barcode(text).refused());
  }
  // Blanks and shell characters are plain data in an argument vector.
  EXPECT_FALSE(Command("/bin/tool").path("/mnt/disk 1/a;b").barcode("A1;touch x").refused());
  EXPECT_TRUE(Command("/opt/it's/tool").refused());
  EXPECT_TRUE(Command("").refused());
}

TEST(Command, APasswordInAWordIsRefusedAndMasked) {
  Command before("/bin/login");
  before.secret("S3cret!").option("-ps").value("S3cret!");
  EXPECT_TRUE(before.refused());
  EXPECT_EQ(before.argv(), (std::vector<std::string>{"/bin/login", "-ps"}));

  // Named after the word went in: still refused.
  Command after("/bin/login");
  after.option("-ps").value("xS3cret!x").secret("S3cret!");
  EXPECT_TRUE(after.refused());

  // A refusal reason never shows a secret.
  Command reason("/bin/login");
  reason.secret("it's").path("/home/it's");
  EXPECT_TRUE(reason.refused());
  EXPECT_EQ(reason.refusal(), "path [/home/********] refused: it holds a quote");

  Command viaInput("/bin/login");
  viaInput.option("-u").value("admin").secretInput("S3cret!");
  EXPECT_FALSE(viaInput.refused());
  EXPECT_EQ(viaInput.input(), "S3cret!");
  EXPECT_EQ(viaInput.secrets(), std::vector<std::string>{"S3cret!"});
}

TEST(SecretFile, HoldsTheSecretWithMode0600AndIsRemoved) {
  std::string path;
  {
    SecretFile file("S3cret!");
    ASSERT_TRUE(file.ok()) << file.error();
    path = file.path();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "S3cret!");
  }
  struct stat st {};
  EXPECT_NE(::stat(path.c_str(), &st), 0);
}

}  // namespace
}  // namespace mm::effects
