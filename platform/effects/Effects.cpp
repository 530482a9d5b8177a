// The entry points of Effects.h.  Every path through them writes exactly one
// PlatformRequests row (a command that really runs writes it before it starts
// and sets its result after) and one log line, both with secrets masked.
#include "platform/effects/Effects.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/db/DBtran.h"
#include "platform/db/RequestTran.h"
#include "platform/db/Database.h"
#include "platform/effects/ChildProcess.h"
#include "platform/effects/InputRules.h"
#include "platform/effects/RequestRecord.h"
#include "platform/effects/SecretMask.h"
#include "platform/log/EvDebug.h"

namespace mm::effects {
namespace {

constexpr const char* kTag = "PlatformEffects::call";

thread_local std::string t_requestingUser;

Origin masked(const Origin& origin, const std::vector<std::string>& secrets) {
  const std::string& user = origin.user.empty() ? t_requestingUser : origin.user;
  return Origin{origin.family, maskSecrets(origin.operation, secrets), maskSecrets(origin.target, secrets),
                maskSecrets(user, secrets), origin.allowance};
}



std::vector<std::string> masked(const std::vector<std::string>& words, const std::vector<std::string>& secrets) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const std::string& w : words) out.push_back(maskSecrets(w, secrets));
  return out;
}

void logCall(const Origin& shown, const Answer& answer) {
  std::string line = std::string(familyName(shown.family)) + " " + printable(shown.operation) + " on [" +
                     printable(shown.target) + "] for [" + printable(shown.user) + "]: " +
                     outcomeName(answer.outcome) + " (" + std::to_string(answer.code) + ")";
  if (!answer.detail.empty()) line += " " + printable(answer.detail);
  if (shown.allowance != Allowance::None && db::openTranCount() > 0)
    line += std::string(" (inside a transaction: ") + allowanceName(shown.allowance) + ")";
  EvDebug log(kTag);
  if (answer.outcome == Outcome::Refused || answer.outcome == Outcome::Failed) {
    log.Error(kTag, "%s", line.c_str());
  } else {
    log.Debug(kTag, "%s", line.c_str());
  }
}

// An answer that nothing outside gave: OUTCOME (Refused or Failed), an error
// number and why.
Answer unanswered(Outcome outcome, int code, std::string detail) {
  Answer a;
  a.outcome = outcome;
  a.code = code;
  a.detail = std::move(detail);
  return a;
}

Answer refusal(int code, std::string detail) { return unanswered(Outcome::Refused, code, std::move(detail)); }
Answer failed(int code, std::string detail) { return unanswered(Outcome::Failed, code, std::move(detail)); }

// What the thread's transactions make of the call: nothing when it may go
// (the request transaction, alone open, committed first: what the request
// wrote so far stays, audited, whatever the call answers); refused while a
// transaction of the request's own is open and the call names no
// allowance; failed when the commit failed (the request's writes since its
// last commit point rolled back).
std::optional<Answer> heldBack(const Origin& origin) {
  std::string error;
  switch (db::beforeOutsideCall(origin.allowance != Allowance::None, error)) {
    case db::OutsideCall::Go: return std::nullopt;
    case db::OutsideCall::Refused: return refusal(EPERM, kRefusedInTransaction);
    case db::OutsideCall::Failed: break;
  }
  return failed(EIO, "the request's changes could not be committed before the call: " + error);
}

// Records ANSWER as the whole story of a call and returns it; a call that
// cannot be recorded fails instead.
Answer recordOnce(const Origin& shown, const std::vector<std::string>& shownArgs, Answer answer) {
  std::string error;
  if (!insertRequestRow(shown, shownArgs, RecordedResult{outcomeName(answer.outcome), answer.code, answer.detail},
                        &error)) {
    answer = failed(EIO, error);
  }
  logCall(shown, answer);
  return answer;
}

// The configured answer, NotReachable without one, Failed when it cannot be
// read.  NEEDS_ANSWER false turns "none configured" into Recorded.
Answer answerFromTable(const Origin& origin, const std::vector<std::string>& secrets, bool needsAnswer) {
  std::optional<ConfiguredAnswer> found;
  std::string error;
  if (!findConfiguredAnswer(origin, &found, &error)) return failed(EIO, error);
  Answer a;
  if (found) {
    a.outcome = Outcome::Answered;
    a.code = found->code;
    a.output = maskSecrets(found->output, secrets);
  } else if (needsAnswer) {
    a.outcome = Outcome::NotReachable;
    a.detail = kNotReachable;
  } else {
    a.outcome = Outcome::Recorded;
  }
  return a;
}

CallWatch& callWatch() {
  static CallWatch watch;
  return watch;
}

Answer serviceCall(const Origin& origin, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& secrets, bool needsAnswer) {
  std::optional<Answer> held = heldBack(origin);
  if (!held && callWatch()) callWatch()(origin);
  Answer answer = held ? std::move(*held) : answerFromTable(origin, secrets, needsAnswer);
  return recordOnce(masked(origin, secrets), masked(arguments, secrets), std::move(answer));
}

Answer runForReal(const Origin& shown, const std::vector<std::string>& shownArgs, const Command& command) {
  std::string error;
  std::optional<int64_t> id = insertRequestRow(shown, shownArgs, RecordedResult{"running", 0, ""}, &error);
  if (!id) {
    Answer a = failed(EIO, error);
    logCall(shown, a);
    return a;
  }

  ChildSpec spec;
  spec.argv = command.argv();
  spec.input = command.input();
  spec.environment = command.environment();
  long long seconds = command.timeoutOverride().count();
  if (seconds <= 0) seconds = db::hostSettingInt(kCommandTimeoutSetting, kDefaultCommandTimeoutSeconds);
  if (seconds <= 0) seconds = kDefaultCommandTimeoutSeconds;
  spec.timeout = std::chrono::seconds(seconds);
  ChildResult child = runChild(spec);

  Answer a;
  a.output = maskSecrets(child.output, command.secrets());
  if (!child.started) {
    a = failed(child.error, std::string("cannot start the command: ") + std::strerror(child.error));
  } else if (child.timedOut) {
    a.outcome = Outcome::Failed;
    a.code = ETIMEDOUT;
    a.detail = "timed out after " + std::to_string(seconds) + " s and was killed";
  } else if (child.exited) {
    a.outcome = Outcome::Ran;
    a.code = child.exitCode;
  } else if (child.signal != 0) {
    a.outcome = Outcome::Ran;
    a.code = 128 + child.signal;
    a.detail = "ended by signal " + std::to_string(child.signal);
  } else {
    a.outcome = Outcome::Failed;
    a.code = child.error;
    a.detail = std::string("cannot wait for the command: ") + std::strerror(child.error);
  }
  if (child.outputCut) a.detail += a.detail.empty() ? "output cut" : "; output cut";

  if (!updateRequestRow(*id, RecordedResult{outcomeName(a.outcome), a.code, a.detail}, &error)) {
    EvDebug(kTag).Error(kTag, "%s", printable(error).c_str());
  }
  logCall(shown, a);
  return a;
}

}  // namespace

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Answered: return "answered";
    case Outcome::Ran: return "ran";
    case Outcome::Recorded: return "recorded";
    case Outcome::NotReachable: return "not reachable";
    case Outcome::Refused: return "refused";
    case Outcome::Failed: return "failed";
  }
  return "unknown";
}

const char* allowanceName(Allowance allowance) {
  switch (allowance) {
    case Allowance::None: return "none";
    case Allowance::InventoryScan: return "inventory scan";
    case Allowance::HardwareRead: return "hardware read";
  }
  return "unknown";
}

void setRequestingUser(std::string name) { t_requestingUser = std::move(name); }

void watchCallsForTest(CallWatch watch) { callWatch() = std::move(watch); }

Answer request(const Origin& origin, const std::vector<std::string>& arguments,
               const std::vector<std::string>& secrets) {
  return serviceCall(origin, arguments, secrets, true);
}

Answer notify(const Origin& origin, const std::vector<std::string>& arguments,
              const std::vector<std::string>& secrets) {
  return serviceCall(origin, arguments, secrets, false);
}

Answer run(const Origin& origin, const Command& command) {
  const std::vector<std::string>& secrets = command.secrets();
  Origin shown = masked(origin, secrets);
  std::vector<std::string> shownArgs = masked(command.argv(), secrets);
  if (command.refused()) return recordOnce(shown, shownArgs, refusal(EINVAL, command.refusal()));
  if (std::optional<Answer> held = heldBack(origin)) return recordOnce(shown, shownArgs, std::move(*held));
  if (callWatch()) callWatch()(origin);
  if (db::hostSetting(kRunCommandsSetting, "0") == "1") return runForReal(shown, shownArgs, command);
  return recordOnce(shown, shownArgs, answerFromTable(origin, secrets, true));
}

}  // namespace mm::effects
