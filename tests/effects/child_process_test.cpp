// The bare child runner: argument vectors reach the program verbatim, no shell
// ever reads them, standard input is fed, and a time-out ends a child.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "platform/effects/ChildProcess.h"

namespace mm::effects {
namespace {

namespace fs = std::filesystem;

TEST(ChildProcess, WordsReachTheProgramAsTheyStand) {
  ChildSpec spec;
  spec.argv = {"printf", "[%s]", "a b", "$(id)", "A1;touch x", "it's", "*"};
  ChildResult r = runChild(spec);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "[a b][$(id)][A1;touch x][it's][*]");
}

TEST(ChildProcess, ProgramNamesWithShellSyntaxAreNeverRun) {
  fs::path dir = fs::temp_directory_path() / ("mm-child-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string marker = (dir / "marker").string();
  const std::string names[] = {
      "true; touch " + marker,
      "$(touch " + marker + ")",
      "`touch " + marker + "`",
      "touch " + marker,
      "sh -c 'touch " + marker + "'",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ChildSpec spec;
    spec.argv = {name};
    ChildResult r = runChild(spec);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_FALSE(fs::exists(marker));
  }
  fs::remove_all(dir);
}

TEST(ChildProcess, ExitCodeOutputAndInput) {
  ChildSpec spec;
  spec.argv = {"cat"};
  spec.input = "fed on stdin";
  ChildResult r = runChild(spec);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.output, "fed on stdin");

  spec = ChildSpec{};
  spec.argv = {"/bin/sh", "-c", "echo out; echo err >&2; exit 7"};
  r = runChild(spec);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_NE(r.output.find("out\n"), std::string::npos);
  EXPECT_NE(r.output.find("err\n"), std::string::npos);

  // Without input the child reads an immediate end of file.
  spec = ChildSpec{};
  spec.argv = {"cat"};
  r = runChild(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
}

TEST(ChildProcess, TimeOutKillsTheChildAndWhatItStarted) {
  ChildSpec spec;
  spec.argv = {"/bin/sh", "-c", "sleep 30 & sleep 30"};
  spec.timeout = std::chrono::milliseconds(200);
  ChildResult r = runChild(spec);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(ChildProcess, OutputBeyondTheLimitIsCut) {
  ChildSpec spec;
  spec.argv = {"head", "-c", "100000", "/dev/zero"};
  spec.maxOutput = 1000;
  ChildResult r = runChild(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.size(), 1000u);
  EXPECT_TRUE(r.outputCut);
}

}  // namespace
}  // namespace mm::effects
