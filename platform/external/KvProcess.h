// KvProcess: one child process of this host, run through platform/effects
// (family Process, the program's file name as operation): recorded, and
// either run for real (host setting EffectsRunCommands) without a shell and
// with the command's time-out, or answered from configuration.
//
// Start and wait are one step of effects::run: StartProcess runs the command
// to its end, WaitForProcessToEnd hands out what came of it.
//
// Thread-safety: one object per call.  Not copyable.
#pragma once

#include <string>

#include "platform/effects/Effects.h"

class KvProcess {
 public:
  KvProcess() = default;
  KvProcess(const KvProcess&) = delete;
  KvProcess& operator=(const KvProcess&) = delete;

  // Runs COMMAND; OUTPUT (when given) receives its output, secrets masked.
  // False, with errorNumber() set, when the command was refused, nothing
  // answered it, or it could not be started.
  bool StartProcess(const mm::effects::Command& command, std::string* output);
  // The exit code of the process started: true.  False, with the reason in
  // ERROR and errorNumber() set, when it could not be waited for (it ran
  // past its time-out and was killed: ETIMEDOUT).  The time-out is the
  // command's; TIMEOUT is not read.  REQUIRES: StartProcess returned true.
  bool WaitForProcessToEnd(int& exitCode, std::string& error, int timeout);
  // As above; on failure copies at most SIZE - 1 bytes of the reason into
  // ERROR, always NUL-terminated.  REQUIRES: SIZE > 0.
  bool WaitForProcessToEnd(int& exitCode, char* error, int size, int timeout);

  // The system error number of the last failure; 0 when none.
  int errorNumber() const { return errorNumber_; }

 private:
  mm::effects::Answer answer_;
  int errorNumber_ = 0;
};
