// The bare child runner: argument vectors reach the program verbatim, no shell
// ever reads them, standard input is fed, and a time-out ends a child.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/effects/ChildProcess.h"

namespace mm::effects {
namespace {

namespace fs = std::filesystem;

// printf repeats its format until its arguments run out, so each word comes back in its own
// brackets. A word that was split, expanded or run by a shell would change the number of brackets
// or what they hold.
TEST(ChildProcess, WordsReachTheProgramAsTheyStand) {
  ChildSpec spec;
  spec.argv = {"printf", "[%s]", "a b", "$(id)", "A1;touch x", "it's", "*"};
  ChildResult r = runChild(spec);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "[a b][$(id)][A1;touch x][it's][*]");
}

// Each name is one whole string in argv[0], so it can only be looked up as a file of that odd
// name, which does not exist. Were a shell to read it, the marker file would appear. The process
// id in the folder name keeps parallel runs apart.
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

  // Starting from a new spec drops the earlier input, which would otherwise be fed to this child
  // as well.
  spec = ChildSpec{};
  spec.argv = {"/bin/sh", "-c", "echo out; echo err >&2; exit 7"};
  r = runChild(spec);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 7);
  // Both streams end up in one output. Their order is not checked, only that each text is there.
  EXPECT_NE(r.output.find("out\n"), std::string::npos);
  EXPECT_NE(r.output.find("err\n"), std::string::npos);

  // Without input the child reads an immediate end of file.
  spec = ChildSpec{};
  // If cat inherited the test's own standard input it could wait for a terminal, so ending at once
  // with no output shows the input is closed off.
  spec.argv = {"cat"};
  r = runChild(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
}

// The shell starts one sleep in the background and waits for another. The background one also
// holds the output open, so ending only the shell could keep a reader waiting for the full 30
// seconds.
TEST(ChildProcess, TimeOutKillsTheChildAndWhatItStarted) {
  ChildSpec spec;
  spec.argv = {"/bin/sh", "-c", "sleep 30 & sleep 30"};
  spec.timeout = std::chrono::milliseconds(200);
  ChildResult r = runChild(spec);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  // A child ended by a signal has no exit code of its own, so exited stays false and signal tells
  // the cause.
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGKILL);
}

// The child writes 100000 bytes and only 1000 are kept. Its exit code of 0 shows that the rest was
// still read: otherwise head would have blocked on a full pipe or failed to write.
TEST(ChildProcess, OutputBeyondTheLimitIsCut) {
  ChildSpec spec;
  spec.argv = {"head", "-c", "100000", "/dev/zero"};
  spec.maxOutput = 1000;
  ChildResult r = runChild(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.size(), 1000u);
  EXPECT_TRUE(r.outputCut);
}

// Sets the host's PATH and a secret in its environment while alive.
class HostEnvironment {
 public:
  // The old PATH is copied into a string first, because setenv may invalidate the pointer that
  // getenv returned.
  explicit HostEnvironment(const std::string& path) : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
    ::setenv("MM_TEST_HOST_SECRET", "S3cret!", 1);
  }
  ~HostEnvironment() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("MM_TEST_HOST_SECRET");
  }
  // A copy would restore PATH a second time, possibly in the middle of another test.
  HostEnvironment(const HostEnvironment&) = delete;
  HostEnvironment& operator=(const HostEnvironment&) = delete;

 private:
  std::string oldPath_;
};

TEST(ChildProcess, ChildrenGetAFixedEnvironmentAndProgramsFromAFixedPath) {
  fs::path dir = fs::temp_directory_path() / ("mm-child-path-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A writable folder first on the host's PATH, holding a program that
  // shadows a system one and one that exists only there.
  for (const char* name : {"env", "mm-only-on-host-path"}) {
    const fs::path file = dir / name;
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing before anything tries to run it.
    std::ofstream(file) << "#!/bin/sh\necho hijacked\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  HostEnvironment host(dir.string() + ":/usr/bin:/bin");

  ChildSpec spec;
  spec.argv = {"env"};
  ChildResult r = runChild(spec);
  ASSERT_TRUE(r.started) << r.error;
  // Compared as a whole, so the host's MM_TEST_HOST_SECRET or any other inherited variable would
  // fail the test, as would the shadowing env script with its own output.
  EXPECT_EQ(r.output, std::string("PATH=") + kChildPath + "\nLANG=C\n");

  spec.environment = {"LANG=en_US.UTF-8", "MM_TOOL_MODE=batch"};
  r = runChild(spec);
  // An entry whose name is already set replaces it in place, as LANG does, and a new name is added
  // after the fixed ones.
  EXPECT_EQ(r.output, std::string("PATH=") + kChildPath + "\nLANG=en_US.UTF-8\nMM_TOOL_MODE=batch\n");

  spec = ChildSpec{};
  spec.argv = {"mm-only-on-host-path"};
  r = runChild(spec);
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, ENOENT);

  // The spec is otherwise runnable, so the refusal comes from the malformed entry alone and is
  // told apart from a missing program by EINVAL.
  spec.argv = {"env"};
  spec.environment = {"NO_EQUALS_SIGN"};
  r = runChild(spec);
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, EINVAL);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mm::effects
