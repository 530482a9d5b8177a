// Child processes through platform/effects.
#include "platform/external/KvProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The operation a command is recorded under: its program's file name.
std::string programName(const mm::effects::Command& command) {
  if (command.argv().empty()) return "(refused)";
  const std::string& program = command.argv().front();
  const size_t slash = program.rfind('/');
  // "/usr/bin/tar" becomes "tar"; a name without a slash is kept whole.
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

}  // namespace

bool KvProcess::StartProcess(const mm::effects::Command& command, std::string* output) {
  // The whole outcome is known once run returns. It is kept in answer_, which WaitForProcessToEnd
  // only reads, so StartProcess must come first.
  answer_ = mm::effects::run(mm::effects::Origin{mm::effects::Family::Process, programName(command), "", ""}, command);
  if (output) *output = answer_.output;
  switch (answer_.outcome) {
    case mm::effects::Outcome::Answered:
    case mm::effects::Outcome::Ran:
      errorNumber_ = 0;
      return true;
    case mm::effects::Outcome::Failed:
      // A command that ran past its time-out started; its wait fails.
      errorNumber_ = answer_.code == ETIMEDOUT ? 0 : (answer_.code ? answer_.code : EIO);
      return answer_.code == ETIMEDOUT;
    case mm::effects::Outcome::NotReachable:
      errorNumber_ = ENOEXEC;
      return false;
    case mm::effects::Outcome::Refused:
    case mm::effects::Outcome::Recorded:
      break;
  }
  errorNumber_ = answer_.code ? answer_.code : EINVAL;
  return false;
}

bool KvProcess::WaitForProcessToEnd(int& exitCode, std::string& error, int) {
  if (answer_.outcome == mm::effects::Outcome::Failed) {
    errorNumber_ = answer_.code;
    error = answer_.detail;
    return false;
  }
  exitCode = answer_.code;
  return true;
}

bool KvProcess::WaitForProcessToEnd(int& exitCode, char* error, int size, int timeout) {
  std::string reason;
  if (WaitForProcessToEnd(exitCode, reason, timeout)) return true;
  // The size must be at least 1, for the NUL. With size 8, the nine-byte reason "timed out" is cut
  // to "timed o". On success the buffer is left untouched.
  const size_t n = std::min(reason.size(), static_cast<size_t>(size - 1));
  std::memcpy(error, reason.data(), n);
  error[n] = '\0';
  return false;
}
