// The entry points of Effects.h.  Every call takes the same way, one step
// after the other, each step reading what the one before it left:
//
//   describe  what is asked and what may be shown of it (secrets masked)
//   decide    refused by an input rule, held back by an open transaction,
//             or let go
//   answer    the test watch, then the configured answer or the command run
//   record    its one PlatformRequests row
//   settle    its role (CallRoles.h): a call whose failure only logs and
//             was not taken is turned into a notice recorded
//   log       one line
//
// A command that really runs opens its row before it starts ("running") and
// the record step sets its result; every other call writes its row once.
#include "platform/effects/Effects.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/RequestTran.h"
#include "platform/effects/CallRoles.h"
#include "platform/effects/ChildProcess.h"
#include "platform/effects/InputRules.h"
#include "platform/effects/RequestRecord.h"
#include "platform/effects/SecretMask.h"
#include "platform/log/EvDebug.h"
#include "platform/sys/RequestingUser.h"

namespace mm::effects {
namespace {

constexpr const char* kTag = "PlatformEffects::call";

std::atomic<CallGuard> g_callGuard{nullptr};

// The operations of the live test scopes (TestOwnCalls), each with
// its count of scopes.
struct TestCalls {
  std::mutex mutex;
  std::map<std::string, int> scopes;
};

TestCalls& testCalls() {
  static TestCalls calls;
  return calls;
}

bool testOwnCall(const std::string& operation) {
  TestCalls& t = testCalls();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.scopes.count(operation) != 0;
}

CallWatch& callWatch() {
  static CallWatch watch;
  return watch;
}

// One call on its way through this file.
struct Call {
  const Origin& origin;               // as asked: the watch and the configured answers see it
  Origin shown;                       // secrets masked, the user filled in: the record and the log show it
  std::vector<std::string> shownArgs;  // secrets masked
  const std::vector<std::string>& secrets;
  bool needsAnswer = true;            // false: a notice, Recorded without a configured answer
  const Command* command = nullptr;   // a command, which may really run
  CallRole role = CallRole::Acts;     // what it does (CallRoles.h)
  bool failureLogged = false;         // its failure is only logged (CallRoles.h)
  std::optional<int64_t> row;         // the row a command that really runs opened
  bool unrecorded = false;            // its row could not be opened: none is written
  // Why no row can be written (the platform file is read as it is): the
  // call goes, and its record is logged in the row's place.
  std::string rowsUnwritable;
};

// --- describe ---------------------------------------------------------------

Call describe(const Origin& origin, const std::vector<std::string>& arguments,
              const std::vector<std::string>& secrets, bool needsAnswer, const Command* command) {
  const std::string& user = origin.user.empty() ? mm::sys::requestingUser() : origin.user;
  Call call{origin,
            Origin{origin.family, maskSecrets(origin.operation, secrets), maskSecrets(origin.target, secrets),
                   maskSecrets(user, secrets), origin.allowance, origin.purpose},
            {},
            secrets,
            needsAnswer,
            command,
            roleOf(origin),
            failureOnlyLogged(origin),
            std::nullopt,
            false,
            requestRowsUnwritable()};
  call.shownArgs.reserve(arguments.size());
  for (const std::string& word : arguments) call.shownArgs.push_back(maskSecrets(word, secrets));
  return call;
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

// --- decide -----------------------------------------------------------------

// The database layer's kind of a call of ROLE.
db::CallKind kindOf(CallRole role) {
  switch (role) {
    case CallRole::Informs: return db::CallKind::Informs;
    case CallRole::Undoes: return db::CallKind::Undoes;
    case CallRole::Acts: break;
  }
  return db::CallKind::Acts;
}

// Why the call is not made: refused by an input rule of its command; refused
// while a transaction of the request's own is open and the call names no
// allowance; refused, when it acts, once its request was stopped, or by the
// call guard (its user holds no right on what the call acts on: the guard
// stopped the request); failed when the commit before it failed (the
// request's writes since its last commit point rolled back).  Nothing when
// it goes: then the request transaction, alone open, was committed, so what
// the request wrote so far stays, audited, whatever the call answers.
std::optional<Answer> decide(const Call& call) {
  if (call.command != nullptr && call.command->refused())
    return unanswered(Outcome::Refused, EINVAL, call.command->refusal());
  // The call guard asks what the call acts on (a test's own calls aside).
  db::CallGuardQuestion question;
  if (const CallGuard guard = g_callGuard.load(std::memory_order_acquire);
      guard != nullptr && !testOwnCall(call.origin.operation))
    question = [&call, guard] { return guard(call.origin, call.shownArgs); };
  std::string error;
  switch (db::beforeOutsideCall(call.origin.allowance != Allowance::None, kindOf(call.role), error, question)) {
    case db::OutsideCall::Go: return std::nullopt;
    case db::OutsideCall::Refused: return unanswered(Outcome::Refused, EPERM, kRefusedInTransaction);
    case db::OutsideCall::Withdrawn: return unanswered(Outcome::Refused, EPERM, kRefusedWithdrawn + error);
    case db::OutsideCall::Failed: break;
  }
  return unanswered(Outcome::Failed, EIO, "the request's changes could not be committed before the call: " + error);
}

// --- answer -----------------------------------------------------------------

// The configured answer, NotReachable without one (Recorded for a notice),
// Failed when it cannot be read.
Answer configuredAnswer(const Call& call) {
  std::optional<ConfiguredAnswer> found;
  std::string error;
  if (!findConfiguredAnswer(call.origin, &found, &error)) return unanswered(Outcome::Failed, EIO, error);
  Answer a;
  if (found) {
    a.outcome = Outcome::Answered;
    a.code = found->code;
    a.output = maskSecrets(found->output, call.secrets);
  } else if (call.needsAnswer) {
    a.outcome = Outcome::NotReachable;
    a.detail = kNotReachable;
  } else {
    a.outcome = Outcome::Recorded;
  }
  return a;
}

// Runs the command for real, its row opened first (a command that cannot be
// recorded does not run).
Answer runCommand(Call& call) {
  const Command& command = *call.command;
  std::string error;
  const RecordedResult running{"running", 0, ""};
  if (!call.rowsUnwritable.empty()) {
    logRequestRow(call.shown, call.shownArgs, running, call.rowsUnwritable);
  } else if (call.row = insertRequestRow(call.shown, call.shownArgs, running, &error); !call.row) {
    call.unrecorded = true;
    return unanswered(Outcome::Failed, EIO, error);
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
  if (!child.started) {
    a = unanswered(Outcome::Failed, child.error, std::string("cannot start the command: ") + std::strerror(child.error));
  } else if (child.timedOut) {
    a = unanswered(Outcome::Failed, ETIMEDOUT, "timed out after " + std::to_string(seconds) + " s and was killed");
  } else if (child.exited) {
    a.outcome = Outcome::Ran;
    a.code = child.exitCode;
  } else if (child.signal != 0) {
    a.outcome = Outcome::Ran;
    a.code = 128 + child.signal;
    a.detail = "ended by signal " + std::to_string(child.signal);
  } else {
    a = unanswered(Outcome::Failed, child.error, std::string("cannot wait for the command: ") + std::strerror(child.error));
  }
  a.output = maskSecrets(child.output, command.secrets());
  if (child.outputCut) a.detail += a.detail.empty() ? "output cut" : "; output cut";
  return a;
}

// What the call answers once it goes: the test watch sees it first (and may
// throw, fail the call or answer it), then a command runs for real when the
// host allows it, and every other call gets the configured answer.
Answer answer(Call& call) {
  if (callWatch()) {
    try {
      callWatch()(call.origin);
    } catch (const FailedByTestWatch&) {
      return unanswered(Outcome::Failed, EIO, "failed by the test watch");
    } catch (const AnsweredByTestWatch& given) {
      Answer a;
      if (given.outcome == Outcome::Answered) {
        a.outcome = Outcome::Answered;
        a.code = given.code;
        a.output = maskSecrets(given.output, call.secrets);
      } else if (call.needsAnswer) {
        a = unanswered(Outcome::NotReachable, 0, kNotReachable);
      } else {
        a.outcome = Outcome::Recorded;  // as with no configured answer: a notice needs none
      }
      return a;
    }
  }
  if (call.command != nullptr && db::hostSetting(kRunCommandsSetting, "0") == "1") return runCommand(call);
  return configuredAnswer(call);
}

// --- record -----------------------------------------------------------------

// Writes the call's row with ANSWER's result: the row a running command
// opened gets it (a result that cannot be written is logged), any other call
// inserts its row, and a call that cannot be recorded fails.  Where no row
// can be written (a process that only reads a platform file it may not
// write), the record is logged in the row's place.
void record(const Call& call, Answer& answer) {
  if (call.unrecorded) return;
  const RecordedResult result{outcomeName(answer.outcome), answer.code, answer.detail};
  if (!call.rowsUnwritable.empty()) {
    logRequestRow(call.shown, call.shownArgs, result, call.rowsUnwritable);
    return;
  }
  std::string error;
  if (call.row) {
    if (!updateRequestRow(*call.row, result, &error)) EvDebug(kTag).Error(kTag, "%s", printable(error).c_str());
    return;
  }
  if (!insertRequestRow(call.shown, call.shownArgs, result, &error)) answer = unanswered(Outcome::Failed, EIO, error);
}

// --- settle -----------------------------------------------------------------

// The answer the caller gets: ANSWER itself, but for a call whose failure
// only logs and that was not taken (or not made: its request was stopped),
// the answer of a notice recorded with what became of the call beside it.
Answer settle(const Call& call, const Answer& answer) {
  if (!call.failureLogged || answer.done()) return answer;
  Answer given;
  given.outcome = Outcome::Recorded;
  given.undelivered =
      Undelivered{answer.outcome, answer.code, answer.reached() && !answer.output.empty() ? answer.output : answer.detail};
  return given;
}

// --- log --------------------------------------------------------------------

// One line: the call as recorded.  A call refused or failed here, and one
// whose failure only logs and that was not taken, is an error line.  A call
// not made because its request was stopped says so (kRefusedWithdrawn and
// the stop's reason): it failed nothing on the other side.
void log(const Call& call, const Answer& recorded, const Answer& given) {
  const Origin& shown = call.shown;
  std::string line = std::string(familyName(shown.family)) + " " + printable(shown.operation) + " on [" +
                     printable(shown.target) + "] for [" + printable(shown.user) + "]: " +
                     outcomeName(recorded.outcome) + " (" + std::to_string(recorded.code) + ")";
  if (!recorded.detail.empty()) line += " " + printable(recorded.detail);
  if (shown.allowance != Allowance::None && db::openTranCount() > 0)
    line += std::string(" (inside a transaction: ") + allowanceName(shown.allowance) + ")";
  if (given.undelivered)
    line += std::string("; the call ") + callRoleName(call.role) +
            " and its failure is only logged: it does not fail the request";
  EvDebug debug(kTag);
  if (given.undelivered || recorded.outcome == Outcome::Refused || recorded.outcome == Outcome::Failed) {
    debug.Error(kTag, "%s", line.c_str());
  } else {
    debug.Debug(kTag, "%s", line.c_str());
  }
}

// The whole way of one call.
Answer serve(const Origin& origin, const std::vector<std::string>& arguments, const std::vector<std::string>& secrets,
             bool needsAnswer, const Command* command) {
  Call call = describe(origin, arguments, secrets, needsAnswer, command);
  std::optional<Answer> refused = decide(call);
  Answer recorded = refused ? std::move(*refused) : answer(call);
  record(call, recorded);
  Answer given = settle(call, recorded);
  log(call, recorded, given);
  return given;
}

}  // namespace

std::string Undelivered::describe() const {
  std::string text = outcomeName(outcome);
  if (outcome == Outcome::Answered || outcome == Outcome::Ran) text += " " + std::to_string(code);
  if (!this->text.empty() && this->text != kNotReachable) text += ": " + this->text;
  return text;
}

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

void setRequestingUser(std::string name) { mm::sys::setRequestingUser(std::move(name)); }

void watchCallsForTest(CallWatch watch) { callWatch() = std::move(watch); }

void setCallGuard(CallGuard guard) { g_callGuard.store(guard, std::memory_order_release); }

TestOwnCalls::TestOwnCalls(std::set<std::string> operations) : operations_(std::move(operations)) {
  TestCalls& t = testCalls();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const std::string& operation : operations_) ++t.scopes[operation];
}

TestOwnCalls::~TestOwnCalls() {
  TestCalls& t = testCalls();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const std::string& operation : operations_)
    if (--t.scopes[operation] == 0) t.scopes.erase(operation);
}

Answer request(const Origin& origin, const std::vector<std::string>& arguments,
               const std::vector<std::string>& secrets) {
  return serve(origin, arguments, secrets, true, nullptr);
}

Answer notify(const Origin& origin, const std::vector<std::string>& arguments,
              const std::vector<std::string>& secrets) {
  return serve(origin, arguments, secrets, false, nullptr);
}

Answer run(const Origin& origin, const Command& command) {
  return serve(origin, command.argv(), command.secrets(), true, &command);
}

}  // namespace mm::effects
