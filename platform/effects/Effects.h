// The one entry point through which the library reaches the outside world.
//
// Every call is recorded as a row of PlatformRequests in the platform file
// (family, operation, target, argument vector with secrets masked, user,
// time, result) and logged.  Its answer comes from the configured answers
// (PlatformAnswers); a call with no configured answer gets the outcome
// NotReachable with the text "not reachable", which callers treat as the
// failure it is.  Nothing here pretends that hardware moved or a remote
// service answered.
//
// Commands are the one kind of call that may really happen: when the host
// setting "EffectsRunCommands" is "1", run() starts the command as an
// argument vector without a shell and waits for it up to its time-out (the
// command's own, else the host setting "EffectsCommandTimeoutSeconds",
// default 600).  Otherwise a command is answered like any other call.
//
// A call that cannot be recorded does not happen: it fails.  A process
// that only reads a database whose platform file it may not write (a copy
// handed on, read as it is: platform/db/Database.h) can write no row: its
// calls go, each with its record written to the log in the row's place, so
// that a reading request on such a copy is answered as on the file itself.
//
// A call that acts (CallRoles.h) is not made for a writing request once the
// request was stopped (a right it was granted withdrawn, or the database
// too busy to ask it again: platform/db/RequestGrants.h, RequestTran.h), nor
// for a worker the request handed work to: refused, with kRefusedWithdrawn
// and the reason.  A call that only informs, or one that takes back what the
// request did, still goes.
//
// No outside call is made while the calling thread holds a write transaction
// on the main file: a rollback would leave the outside world changed while
// the database says it is not.  Such a call is refused (recorded, Refused)
// unless its origin names an Allowance, which only a call that changes
// nothing a rollback could contradict may name.  A caller that must change
// the outside world makes its call before its transaction starts or after
// it ends.
//
// A call is recorded with the user its origin names, else with the user of
// the request the thread serves (setRequestingUser), a worker's too.
//
// A call whose failure only logs (CallRoles.h) never fails its caller: when
// the other side does not take it, or it was not made because its request
// was stopped, its failure is recorded and logged here and the caller gets
// the answer of a notice recorded, with what became of the call in
// Answer::undelivered.
//
// Each call goes one way through this layer: it is decided (refused by an
// input rule, held back by an open transaction, or let go), answered (the
// configured answer, or the command run), recorded, settled by its role
// (CallRoles.h) and logged.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/effects/CallRoles.h"
#include "platform/effects/Command.h"
#include "platform/effects/Family.h"

namespace mm::effects {

// Host settings read here.
inline constexpr const char* kRunCommandsSetting = "EffectsRunCommands";
inline constexpr const char* kCommandTimeoutSetting = "EffectsCommandTimeoutSeconds";
inline constexpr long long kDefaultCommandTimeoutSeconds = 600;

// The text of a call that nothing answered.
inline constexpr const char* kNotReachable = "not reachable";

// Why a call may be made while the thread holds a write transaction on the
// main file.  Each names a call whose effect no rolled-back row contradicts;
// none fits a call that changes a state the database records (a controller
// switched on, a medium exported).
enum class Allowance {
  None,           // refused inside a write transaction
  InventoryScan,  // asks a library what it holds; moves and changes nothing
  HardwareRead,   // reads a device's state or settings
};

const char* allowanceName(Allowance allowance);

// The detail of a call refused because a write transaction was open.
inline constexpr const char* kRefusedInTransaction = "an outside call is not made while a database transaction is open";
// The start of the detail of a call that acts, refused because a right its
// request was granted was withdrawn meanwhile (platform/db/RequestGrants.h);
// the reason follows.
inline constexpr const char* kRefusedWithdrawn = "not made: the request was stopped: ";

// Who asks what of whom.
struct Origin {
  Origin(Family family, std::string operation, std::string target, std::string user,
         Allowance allowance = Allowance::None, std::string purpose = {})
      : family(family), operation(std::move(operation)), target(std::move(target)), user(std::move(user)),
        allowance(allowance), purpose(std::move(purpose)) {}

  Family family;
  std::string operation;  // what is asked: "prefetch", "ExecMoveDir", "push", ...
  std::string target;     // the host, client or entity the call goes to
  std::string user;       // the requesting user's name; empty: the thread's requesting user
  Allowance allowance = Allowance::None;
  // What the call is for, where its family and operation alone do not tell
  // what it does (one of CallRoles.h's purposes); empty otherwise.  Not
  // recorded.
  std::string purpose;
};

// The user name that the calling thread's calls are recorded with when
// their origin names none: the host's start of a request sets it, its end
// sets it empty (the library itself).  The workers the request hands work to
// (KvThreadPool, KvThread) take it over (platform/sys/RequestingUser.h).
void setRequestingUser(std::string name);

enum class Outcome {
  Answered,      // a configured answer: code and output are that answer's
  Ran,           // the command ran: code is its exit status (128 + signal when killed)
  Recorded,      // a notice that needs no answer was recorded; code 0
  NotReachable,  // nothing answered; detail is "not reachable"
  Refused,       // an input rule, or an open write transaction, refused the call
  Failed,        // the call could not be recorded, started or waited for,
                 // or timed out; code is the error number
};

const char* outcomeName(Outcome outcome);

// What became of a call whose failure only logs (CallRoles.h) when the other
// side did not take it, or it was not made: its outcome and code as
// recorded (Refused, with kRefusedWithdrawn and the stop's reason, for a
// call not made because its request was stopped).
struct Undelivered {
  Outcome outcome = Outcome::Failed;
  int code = 0;      // the answer's code, or the error number
  std::string text;  // the answer's output, or why it was refused, not reached or failed

  // "not reachable", "answered 1: TEXT", "refused: WHY", ... for a log line.
  std::string describe() const;
  // The call's own code, as its caller reports a failed call: the code the
  // other side answered (or the command exited) with, or UNANSWERED (the
  // caller's code for a call that reached nothing: -1, say) when nothing
  // answered, the call was refused or could not be made.  The notice
  // recorded that the caller gets in its stead carries code 0.
  int codeOr(int unanswered) const {
    return outcome == Outcome::Answered || outcome == Outcome::Ran ? code : unanswered;
  }
};

struct Answer {
  Outcome outcome = Outcome::Failed;
  int code = 0;
  std::string output;  // secrets masked
  std::string detail;  // why it was refused, not reached or failed
  // Set only for a call whose failure only logs and that the other side did
  // not take (or that was not made): the answer is then that of a notice
  // recorded (Recorded, code 0, no output) and the failure is recorded and
  // logged.  A caller may log it in words of its own; the request goes on as
  // after a call that was taken.
  std::optional<Undelivered> undelivered;

  // True when something answered (a configured answer, or a command that ran).
  // The caller still judges CODE.
  bool reached() const { return outcome == Outcome::Answered || outcome == Outcome::Ran; }
  // True when the call did what it was asked: answered or ran with code 0,
  // or a notice recorded (which a call whose failure only logs always is).
  bool done() const { return outcome == Outcome::Recorded || (reached() && code == 0); }
};

// A call to an outside service that needs an answer.  ARGUMENTS are what the
// call carries; any of SECRETS in them is recorded masked.
Answer request(const Origin& origin, const std::vector<std::string>& arguments,
               const std::vector<std::string>& secrets = {});

// A notice that needs no answer: recorded, and Recorded unless a configured
// answer exists (then Answered with it, so that a test can make it fail).
Answer notify(const Origin& origin, const std::vector<std::string>& arguments,
              const std::vector<std::string>& secrets = {});

// Runs COMMAND (see above), or records its refusal when it was refused while
// it was built.
Answer run(const Origin& origin, const Command& command);

// The guard of the calls that act (platform/security/CallGuard.h): asked,
// for a call that acts once nothing else holds it back, with the call's
// origin and its arguments as recorded (secrets masked).  A refusal (its
// text, non-empty) is the guard's: it stopped the call's request, and the
// call is not made (Refused, kRefusedWithdrawn and the text).  Null: none.
using CallGuard = std::string (*)(const Origin& origin, const std::vector<std::string>& arguments);
void setCallGuard(CallGuard guard);

// Test-only: while one is alive, calls of OPERATIONS are not asked of the
// call guard: the calls a test's planted handlers make (operations no
// service has, which the guard's declaration does not list).  Scopes may
// nest.
class TestOwnCalls {
 public:
  explicit TestOwnCalls(std::set<std::string> operations);
  ~TestOwnCalls();
  TestOwnCalls(const TestOwnCalls&) = delete;
  TestOwnCalls& operator=(const TestOwnCalls&) = delete;

 private:
  std::set<std::string> operations_;
};

// Test-only: WATCH (empty: none) is called, on the calling thread, with the
// origin of every request, notice or command about to be answered or run
// (a refused one excepted), so that a test can look at the database as
// other requests see it at the moment of the call, or throw from the call.
// Not for concurrent use with calls on other threads.
// A watch that throws FailedByTestWatch makes the call fail as one that
// could not be made (recorded as failed, then settled as any failure: a
// call whose failure only logs still answers as a notice recorded).  One that
// throws AnsweredByTestWatch makes the other side answer it: with a code
// and an output (Outcome::Answered, a code other than 0 being a failure the
// caller must judge), or not at all (Outcome::NotReachable: as with no
// configured answer, "not reachable" for a request, a notice recorded for a
// notice); the call is then recorded and settled as one so answered.
using CallWatch = std::function<void(const Origin& origin)>;
void watchCallsForTest(CallWatch watch);
struct FailedByTestWatch {};
struct AnsweredByTestWatch {
  Outcome outcome = Outcome::NotReachable;  // Answered or NotReachable
  int code = 0;                             // Answered: the answer's code
  std::string output;                       // Answered: the answer's output
};

// Sets the answer that calls of FAMILY and OPERATION on TARGET get (an empty
// target: every target without an answer of its own).  For tests and the host
// program's set-up, never for a request.  Returns 0 or a database error code
// with its text in *error (when given).
int configureAnswer(Family family, std::string_view operation, std::string_view target, int code,
                    std::string_view output, std::string* error = nullptr);

}  // namespace mm::effects
