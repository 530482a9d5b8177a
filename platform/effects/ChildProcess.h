// Starts one child process from an argument vector, without a shell, feeds it
// its standard input, collects its standard output and error into one text and
// waits for it up to a time-out.  This is the bare mechanism: it checks and
// records nothing.  Handlers never call it; they go through Effects.h, which
// applies the input rules, records the call and honours the host setting that
// allows real commands.
//
// Thread-safety: runChild may be called from several threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace mm::effects {

// The folders where a bare program name is looked up, and the PATH of every
// child.  The host's own PATH and environment never reach a child.
inline constexpr const char* kChildPath = "/usr/sbin:/usr/bin:/sbin:/bin";

struct ChildSpec {
  // argv[0] is the program: a path when it holds a '/', else a name looked up
  // in kChildPath.  It is never handed to a shell.  REQUIRES: argv not empty.
  std::vector<std::string> argv;
  // The child's environment is PATH=kChildPath and LANG=C, with these
  // NAME=VALUE entries added (one of the same name replaces a default).
  // An entry without a name and '=' makes the start fail with EINVAL.
  std::vector<std::string> environment;
  // Written to the child's standard input, which is then closed; an empty
  // text gives it /dev/null.
  std::string input;
  // The child (and every process of its process group) is killed when it has
  // not ended by then.  REQUIRES: timeout > 0.
  std::chrono::milliseconds timeout{std::chrono::minutes(10)};
  // Output beyond this many bytes is read and dropped.
  std::size_t maxOutput = 1 << 20;
};

struct ChildResult {
  bool started = false;   // false: error holds the errno of the failed start
  int error = 0;          // errno of a failed start or wait, else 0
  bool timedOut = false;  // killed at the time-out
  bool exited = false;    // ended by exit(); exitCode is valid
  int exitCode = -1;
  int signal = 0;         // the signal that ended it, when it did not exit
  bool outputCut = false; // output went past maxOutput
  std::string output;     // standard output and standard error, interleaved
};

ChildResult runChild(const ChildSpec& spec);

}  // namespace mm::effects
