// Whole or nothing, over every demo request and seed that writes: each is
// run once without a fault (the served run), then once failing each
// statement on the main file, each commit and each platform-file write it
// makes in turn, then once aborting each statement that writes rows of the
// main file as a constraint or trigger would (a failure the frame does not
// see by itself, which a handler may pass over), each with n from 1 until a
// run ends before the n-th, then, for each of its outside calls in turn,
// once throwing from the call's answer, once failing it as a call that
// could not be made, once answering it with a failure code and once leaving
// it unanswered ("not reachable").  After each run:
//   - every commit it made is one before an outside call or a named commit
//     point of gui_server/frame/RequestCommitPoints.h, or its own end;
//   - answered as a failure (a non-zero exit status): its end committed
//     nothing; nothing it changed since its last commit point stays, its
//     records included; what it wrote at once beyond that point is a refusal
//     alert the served run sends too or a record of its failure, never a
//     record the served run writes with a change (a record of a change that
//     did not stay); when a change of the main file stays, the last commit
//     point is one that KeptAfterFailure.h lists for the request, and the
//     reply says what that table says;
//   - answered as a success: it wrote no record at once but a refusal's
//     alert, and, when a fault fired, it left the rows, records (those
//     written at once included) and outside calls the served run left
//     (clock columns aside), but for the rows of a step whose failure the
//     request outlives (KeptAfterFailure.h);
//   - a call that acts (by the oracles' own list, OutsideCallRoles.h, not
//     by the product's table of the calls that only inform) failed,
//     answered with a failure code or left unanswered: the request is
//     answered as a failure, and is held to the rules of one;
//   - a call that only informs failed in any of these ways (or a notice
//     whose answer is not read answered with a failure or by nothing): the
//     exit status, the reply, the rows and the records (the recorded calls
//     aside) are the served run's;
//   - a call that asks failed, answered with a failure code or left
//     unanswered: its answer is no yes, so the request is answered as a
//     failure, unless the oracles' own list names the call as one whose
//     failure its request answers otherwise (OutsideCallRoles.h,
//     answeredAsks); then it changes no row of the main file and makes no
//     call that acts after it, and leaves the served run's rows and records
//     (the recorded calls aside); a call that asks and throws, as any fault;
//   - every change of the main file that stays has the audit record the
//     audit map (fuzz/oracles/AuditMap.h) asks for, whatever the served run
//     wrote;
//   - the marks a request holds in the process (the configuration-only move
//     flag, the partition move lock) are free.
// Every check runs after every run, and each request's problems are
// reported together, each distinct problem once with the faults that showed
// it.  The requests are split into kParts tests, so `ctest -j` spreads them.
//
// Beside them: every commit point that RequestCommitPoints.h lists is
// passed by the served run of some request, or, for one that only a
// failure passes, by such a request's run with a call left unanswered or a
// statement failed (a commit point that no longer commits, or that no
// request reaches, would keep nothing the oracle could miss), and each row
// of the product's table of the calls that only inform is one the oracles'
// own list says only informs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RightsOracle.h"
#include "gui_server/frame/RequestCommitPoints.h"
#include "oracles/EndStates.h"
#include "oracles/FaultedRun.h"
#include "oracles/KeptAfterFailure.h"
#include "oracles/KnownFaults.h"
#include "oracles/OracleSuite.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "platform/effects/CallRoles.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"

namespace mm::test {
namespace {

using mm::db::fault::FaultOn;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;
using Texts_t = std::map<std::string, std::string>;
using Problems = std::vector<std::string>;

constexpr int kParts = 24;
// The judgements of KnownFaults.h's rows this test makes.
constexpr std::string_view kEndState = kEndStateJudgement;
constexpr std::string_view kTurnLock = kTurnLockJudgement;
// A request that still reaches a new statement after this many is reported.
constexpr int kMaxSteps = 20000;
// Of the faults that showed one problem, the first few are named.
constexpr size_t kFaultsNamed = 4;

// The changes of RUN without the records it wrote at once.
std::vector<RowChange> withoutAtOnce(const std::vector<RowChange>& changes, const FaultedRun& run) {
  std::vector<RowChange> out;
  for (const RowChange& change : changes)
    if (change.file == DbFileKind::Main || !run.atOnce.count({change.table, change.rowid})) out.push_back(change);
  return out;
}

// The records RUN wrote at once.
std::vector<RowChange> atOnceRecords(const FaultedRun& run) {
  std::vector<RowChange> out;
  for (const RowChange& change : run.changes)
    if (change.file == DbFileKind::Platform && run.atOnce.count({change.table, change.rowid})) out.push_back(change);
  return out;
}

// CHANGE as the texts compare it (clock columns and secrets masked).
std::string textOf(const RowChange& change) {
  const Texts_t texts = runTexts({change}, {}, Texts::RowsRecordsAndCalls);
  return texts.empty() ? change.describe() : texts.begin()->second;
}

// TEXTS without the recorded outside calls.
Texts_t withoutCalls(Texts_t texts) {
  std::erase_if(texts, [](const auto& entry) { return entry.first.rfind("platform.PlatformRequests", 0) == 0; });
  return texts;
}

// What the served run left, as the judges compare it.
struct Served {
  FaultedRun run;
  Texts_t texts;                        // rows, records (those written at once too) and calls, masked
  std::multiset<std::string> refusals;  // the refusal alerts it wrote at once, masked
  std::set<std::string> changeRecords;  // the records it wrote with its changes, masked

  explicit Served(FaultedRun served) : run(std::move(served)) {
    texts = runTexts(run.changes, {}, Texts::RowsRecordsAndCalls);
    for (const RowChange& record : atOnceRecords(run))
      if (isRefusalAlert(record)) refusals.insert(textOf(record));
    for (const RowChange& change : withoutAtOnce(run.changes, run))
      if (change.file == DbFileKind::Platform && !isRecordedCall(change)) changeRecords.insert(textOf(change));
  }
};

// Each distinct problem of one request's runs, with the faults that showed
// it, in the order first seen.
class Findings {
 public:
  void note(const std::string& fault, const Problems& problems) {
    for (const std::string& problem : problems) {
      auto it = std::find_if(seen_.begin(), seen_.end(), [&](const auto& entry) { return entry.first == problem; });
      if (it == seen_.end()) it = seen_.insert(seen_.end(), {problem, {}});
      it->second.push_back(fault);
    }
  }
  bool empty() const { return seen_.empty(); }
  std::string report() const {
    std::string text;
    for (const auto& [problem, faults] : seen_) {
      text += "- ";
      for (size_t i = 0; i < faults.size() && i < kFaultsNamed; ++i) text += (i ? ", " : "") + faults[i];
      if (faults.size() > kFaultsNamed) text += ", and " + std::to_string(faults.size() - kFaultsNamed) + " more";
      text += ":\n" + problem + (problem.ends_with('\n') ? "" : "\n");
    }
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> seen_;
};

// The changes of RUN whose records the audit map judges: without the
// records written at once, nor the recorded calls made before the run's
// database fault fired (a database that fails after a call may be unable to
// keep its record; a call made once it failed must still keep one, or not be
// made).
std::vector<RowChange> auditedChanges(const FaultedRun& run) {
  std::vector<RowChange> changes = withoutAtOnce(run.changes, run);
  std::set<int64_t> beforeFault;
  for (const SeenCall& call : run.calls)
    if (call.beforeDatabaseFault && call.row != 0) beforeFault.insert(call.row);
  std::erase_if(changes, [&](const RowChange& c) { return isRecordedCall(c) && beforeFault.count(c.rowid); });
  return changes;
}

// The problems of the changes RUN, a run of REQUEST, kept (its end): each
// change of the main file, and each unit an outside call that stays acted
// on, has the audit record the audit map asks for.
void judgeAudits(const CorpusRequest& request, const FaultedRun& run, const std::string& db, Problems& problems) {
  std::string error;
  const std::vector<std::string> missing =
      mm::oracle::unauditedChanges(auditedChanges(run), db, oracleContext(request, run.run), &error);
  if (!error.empty()) {
    problems.push_back("the audit map could not read the database: " + error);
  } else if (!missing.empty()) {
    problems.push_back("changes without the audit record the audit map asks for:\n  " +
                       mm::oracle::joinLines(missing));
  }
}

// True when OUT, what mmhost printed of a reply, holds one of TEXTS.
bool saysOneOf(const std::string& out, const std::vector<std::string_view>& texts) {
  for (std::string_view text : texts)
    if (out.find(text) != std::string::npos) return true;
  return false;
}

// The problems of the records RUN, answered as a failure, wrote at once:
// each is a refusal alert the served run sends too, or a record of the
// failure itself; a record the served run writes with a change tells of a
// change that did not stay.
void judgeAtOnceOfFailure(const FaultedRun& run, const Served& served, Problems& problems) {
  std::multiset<std::string> refusals = served.refusals;
  for (const RowChange& record : atOnceRecords(run)) {
    const std::string text = textOf(record);
    if (isRefusalAlert(record)) {
      const auto it = refusals.find(text);
      if (it != refusals.end()) {
        refusals.erase(it);
      } else {
        problems.push_back("answered as a failure, and sent a refusal alert that the run without a fault does not "
                           "send (a failure is no refusal): " + text);
      }
    } else if (served.changeRecords.count(text)) {
      problems.push_back("answered as a failure, and wrote at once a record that the run without a fault writes "
                         "with its change (a record of a change that did not stay): " + text);
    }
  }
}

// The problems of RUN, answered as a failure (by FAULT), of the request of
// HANDLER.
void judgeFailedRun(const RunFault& fault, const FaultedRun& run, const std::string& handler, const Served& served,
                    Problems& problems) {
  if (run.endCommitted) problems.push_back("answered as a failure, but its end committed writes of the request");
  const auto end = runTexts(run.changes, run.atOnce, Texts::RowsAndRecords);
  const auto last = run.commitPoints.empty() ? Texts_t{}
                                             : runTexts(run.commitPoints.back().changes, run.atOnce,
                                                        Texts::RowsAndRecords);
  if (end != last)
    problems.push_back("answered as a failure, but changed rows or records since its last commit point (" +
                       std::to_string(run.commitPoints.size()) + " reached):\n" + differences(last, end));
  judgeAtOnceOfFailure(run, served, problems);
  if (mainRows(end).empty() || run.commitPoints.empty()) return;
  // A change stays: the request keeps it at its last commit point, and its
  // reply must say what the table says.
  const std::string& point = run.commitPoints.back().name;
  const KeptAfterFailure* kept = keptAfterFailure(handler, point);
  if (kept == nullptr) {
    problems.push_back("answered as a failure, keeping changes of the main file at a commit point KeptAfterFailure.h "
                       "does not list: {\"" + handler + "\", \"" + point + "\"}; the reply:\n" + run.run.out);
  } else if (fault.kind != RunFault::Kind::Throw && !saysOneOf(run.run.out, kept->replies) &&
             !saysStopped(run.run.out)) {
    problems.push_back("answered as a failure after " + point +
                       " kept changes, but the reply says none of what KeptAfterFailure.h lists:\n" + run.run.out);
  }
}

// True when RUN was answered as a failure.  (A host call whose success
// leaves its XML text as it came says so in its registration, and mmhost
// exits 0 for it.)
bool answeredAsFailure(const CorpusRun& run) { return run.status != 0; }

// True when FAULT, a failed platform-file write, lost one record of the
// served run and RUN differs from the served run by that record alone: the
// record of one of its outside calls (a call that cannot be recorded is not
// made, and whether its failure may leave the request a success is the rule
// of the calls that only inform), or a refusal alert (a record of a refused
// attempt, whose own failure fails nothing).
bool lostOneRecordAlone(const RunFault& fault, const Served& served, const Texts_t& texts) {
  if (fault.kind != RunFault::Kind::Fail || fault.on != FaultOn::PlatformWrite) return false;
  if (served.texts.size() != texts.size() + 1) return false;
  for (const auto& [key, row] : texts) {
    const auto it = served.texts.find(key);
    if (it == served.texts.end() || it->second != row) return false;
  }
  for (const auto& [key, row] : served.texts) {
    if (texts.count(key)) continue;
    return key.rfind("platform.PlatformRequests", 0) == 0 || served.refusals.count(row) > 0;
  }
  return false;
}

// True when TEXTS lacks only rows of the tables whose step's failure the
// request of HANDLER outlives (KeptAfterFailure.h), beside SERVEDTEXTS.
bool onlyOutlivedMissing(const std::string& handler, const Texts_t& servedTexts, const Texts_t& texts) {
  const OutlivedFailure* outlived = outlivedFailure(handler);
  if (outlived == nullptr) return false;
  for (const auto& [key, row] : texts) {
    const auto it = servedTexts.find(key);
    if (it == servedTexts.end() || it->second != row) return false;
  }
  for (const auto& [key, row] : servedTexts) {
    if (texts.count(key)) continue;
    const std::string_view table = std::string_view(key).substr(0, key.find('#'));
    if (std::find(outlived->tables.begin(), outlived->tables.end(), table) == outlived->tables.end()) return false;
  }
  return true;
}

// The problems of RUN, answered as a success after FAULT.
void judgeSucceededRun(const RunFault& fault, const FaultedRun& run, const std::string& handler, const Served& served,
                       Problems& problems) {
  for (const RowChange& record : atOnceRecords(run))
    if (!isRefusalAlert(record))
      problems.push_back("answered as a success, but wrote a record at once (one that tells of a refusal or a "
                         "failure): " + record.describe());
  if (fault.kind == RunFault::Kind::None) return;
  // A call that asks, failed: the calls after it may differ.
  const bool callsAside = fault.failsCall();
  const Texts_t texts = runTexts(run.changes, {}, Texts::RowsRecordsAndCalls);
  if (callsAside ? withoutCalls(texts) == withoutCalls(served.texts) : texts == served.texts) return;
  if (lostOneRecordAlone(fault, served, texts) || onlyOutlivedMissing(handler, served.texts, texts)) return;
  problems.push_back(std::string("answered as a success, but left other rows, records") +
                     (callsAside ? "" : " or outside calls") + " than the run without a fault:\n" +
                     (callsAside ? differences(withoutCalls(served.texts), withoutCalls(texts))
                                 : differences(served.texts, texts)));
}

// The problems of RUN, answered as a success after FAULT failed the call
// that asks CALL, the nth of the served run: the oracles' own list must name
// it as one whose failure its request answers otherwise, and nothing may
// rest on its answer.
void judgeAskAnsweredOtherwise(const RunFault& fault, const SeenCall& call, const FaultedRun& run,
                               const std::string& handler, const Served& served, Problems& problems) {
  if (answeredAsk(call.name) == nullptr) {
    problems.push_back("the call " + call.name + ", which asks, failed, and the request was answered as a success: " +
                       "its failure was taken as yes (OutsideCallRoles.h names no other answer of it):\n" +
                       run.run.out);
    return;
  }
  const Texts_t texts = runTexts(run.changes, {}, Texts::RowsRecordsAndCalls);
  if (!mainRows(texts).empty())
    problems.push_back("the call " + call.name + ", which asks, failed, and the request changed rows of the main file "
                       "as if it had its answer:\n" + differences({}, mainRows(texts)));
  for (size_t i = static_cast<size_t>(fault.nth); i < run.calls.size(); ++i)
    if (run.calls[i].role == CallRole::Acts)
      problems.push_back("the call " + call.name + ", which asks, failed, and the request went on to " +
                         run.calls[i].name + ", which acts, as if it had its answer");
  judgeSucceededRun(fault, run, handler, served, problems);
}

// The problems of RUN, in which a call whose failure is only logged (or a
// notice whose answer is not read) failed: it must give the served run's
// exit status, reply, rows and records.
void judgeAnsweredAsServed(const std::string& call, const FaultedRun& run, const Served& served, Problems& problems) {
  if (run.run.status != served.run.run.status || run.run.out != served.run.run.out)
    problems.push_back("the call " + call + ", whose failure is only logged, failed, and the reply is not the served run's " +
                       "(exit " + std::to_string(run.run.status) + ", served " + std::to_string(served.run.run.status) +
                       "):\n" + run.run.out + "\nserved:\n" + served.run.run.out);
  const Texts_t texts = withoutCalls(runTexts(run.changes, {}, Texts::RowsRecordsAndCalls));
  const Texts_t expected = withoutCalls(served.texts);
  if (texts != expected)
    problems.push_back("the call " + call + ", whose failure is only logged, failed, and the rows or records are not "
                       "the served run's:\n" + differences(expected, texts));
}

// The problems of RUN's end state, unit by unit (EndStates.h): each unit
// untouched, put back with its record, done as the served run did it with
// that run's records, or named as staying by the reply; a problem of
// KnownFaults.h's list is left to it.
void judgeEndStates(const RunFault& fault, const CorpusRequest& request, const FaultedRun& run, const Served& served,
                    Problems& problems) {
  EndStateRun judged;
  judged.changes = &run.changes;
  for (const SeenCommitPoint& point : run.commitPoints) judged.commitPoints.push_back(&point.changes);
  judged.reply = run.run.out;
  judged.secondTryCouldPutBack = fault.kind == RunFault::Kind::LockAtTurn && fault.turns > 1;
  const mm::oracle::RequestContext context = oracleContext(request, run.run);
  std::string error;
  mm::oracle::ReadFiles files(run.db);
  for (const EndStateProblem& problem :
       endStateProblems(DoneRuns{&served.run.changes, nullptr}, judged, files, context, {}, error)) {
    if (knownFault(context.handler, kEndState, problem.text) != nullptr) continue;
    problems.push_back(problem.text);
  }
  if (!error.empty()) problems.push_back("the end-state judgement could not read the database: " + error);
}

// Every problem of RUN, broken by FAULT, of REQUEST (whose handler is HANDLER).
Problems judge(const RunFault& fault, const FaultedRun& run, const CorpusRequest& request, const std::string& handler,
               const Served& served) {
  Problems problems;
  if (!run.error.empty()) {
    problems.push_back(run.error);
    return problems;
  }
  for (const std::string& error : run.turnLockErrors)
    problems.push_back("the test's connection could not take the write lock at the turn's begin: " + error);
  if (!mm::test::requestMarksFree()) problems.push_back("a mark the request holds is left set");
  for (const std::string& commit : run.unlistedCommits)
    problems.push_back("committed at a commit point gui_server/frame/RequestCommitPoints.h does not list: " + commit);
  const bool failed = answeredAsFailure(run.run);
  // The role of the call that FAULT broke, as the served run made it.
  const SeenCall* call = fault.failsCall() && static_cast<size_t>(fault.nth) <= served.run.calls.size()
                             ? &served.run.calls[static_cast<size_t>(fault.nth - 1)]
                             : nullptr;
  const bool answerUnread = call != nullptr && call->role == CallRole::NoticeAnswerUnread &&
                            fault.kind != RunFault::Kind::FailCall;
  if (call != nullptr && (call->role == CallRole::Informs || call->failureLogged || answerUnread)) {
    judgeAnsweredAsServed(call->name, run, served, problems);
  } else if (call != nullptr && call->role != CallRole::Asks && !failed) {
    problems.push_back("the call " + call->name + ", which acts, failed, and the request was answered as a success:\n" +
                       run.run.out);
  } else if (call != nullptr && call->role == CallRole::Asks && fault.failsCall() && !failed) {
    judgeAskAnsweredOtherwise(fault, *call, run, handler, served, problems);
  } else if (failed) {
    judgeFailedRun(fault, run, handler, served, problems);
  } else {
    judgeSucceededRun(fault, run, handler, served, problems);
  }
  judgeAudits(request, run, run.db, problems);
  judgeEndStates(fault, request, run, served, problems);
  return problems;
}

class WholeOrNothing : public OracleSuite<int> {};

TEST_P(WholeOrNothing, EachRunLeavesWhatItsCommitPointsKeptAndSaysSo) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kParts) {
    const CorpusRequest& request = all[i];
    SCOPED_TRACE(request.name);
    const std::string handler = handlerOf(request);
    const Served served(runWithFault(request, RunFault{}));
    ASSERT_EQ(served.run.error, "");
    if (!served.run.wrote) continue;

    Findings findings;
    findings.note(RunFault{}.describe(), judge(RunFault{}, served.run, request, handler, served));
    for (FaultOn on : {FaultOn::Statement, FaultOn::Commit, FaultOn::PlatformWrite, FaultOn::Constraint}) {
      for (int k = 1;; ++k) {
        const RunFault fault{RunFault::Kind::Fail, on, k};
        if (k > kMaxSteps) {
          findings.note(fault.describe(), {"still reaches a new step"});
          break;
        }
        const FaultedRun run = runWithFault(request, fault);
        if (!run.reached) break;
        findings.note(fault.describe(), judge(fault, run, request, handler, served));
      }
    }
    // The write lock held past the busy time-out at each turn's begin,
    // until a run begins no more turns; where a run that met it failed
    // after a commit point (its put-backs follow), held at the next turn's
    // begin too: a put-back whose first turn cannot begin is tried again.
    const auto lockRun = [&](const RunFault& fault) {
      const FaultedRun run = runWithFault(request, fault);
      if (!run.reached && run.turnLockErrors.empty()) return run;
      Problems problems = judge(fault, run, request, handler, served);
      std::erase_if(problems, [&](const std::string& problem) {
        return knownFault(oracleContext(request, run.run).handler, kTurnLock, problem) != nullptr;
      });
      findings.note(fault.describe(), problems);
      return run;
    };
    for (int k = 1;; ++k) {
      const FaultedRun run = lockRun(RunFault{RunFault::Kind::LockAtTurn, FaultOn::Statement, k});
      if (!run.reached) break;
      if (answeredAsFailure(run.run) && !run.commitPoints.empty())
        lockRun(RunFault{RunFault::Kind::LockAtTurn, FaultOn::Statement, k, 2});
    }
    for (int k = 1; static_cast<size_t>(k) <= served.run.calls.size(); ++k) {
      for (RunFault::Kind kind : {RunFault::Kind::Throw, RunFault::Kind::FailCall, RunFault::Kind::AnswerFailure,
                                  RunFault::Kind::Unanswered}) {
        const RunFault fault{kind, FaultOn::Statement, k};
        const std::string what =
            fault.describe() + " (" + served.run.calls[static_cast<size_t>(k - 1)].name + ")";
        findings.note(what, judge(fault, runWithFault(request, fault), request, handler, served));
      }
    }
    if (!findings.empty()) ADD_FAILURE() << commandLine(request, request.user) << "\n" << findings.report();
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, WholeOrNothing, ::testing::Range(0, kParts));

class WholeOrNothingCommitPoints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installOracleHooks(); }
};

// A listed commit point that no run passes could stop committing (or no
// longer be reached) and every run above would still be whole: nothing
// would tell that a result its rules keep was lost.  The served runs are
// taken in corpus order until every listed point was passed; a point that
// only a failure passes (the undo after a failed add, the mark cleared
// after a failed move) may be passed instead by a run of a request whose
// served run passed a listed point, with one of its outside calls left
// unanswered or one of its statements failed (those that passed a point in
// the file of a point not passed yet first).
TEST_F(WholeOrNothingCommitPoints, EachListedCommitPointIsPassedByTheRunOfARequest) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  std::set<const mm::request::ListedCommitPoint*> passed;
  const auto note = [&passed](const FaultedRun& run) {
    for (const SeenCommitPoint& point : run.commitPoints)
      if (point.listed != nullptr) passed.insert(point.listed);
  };
  const auto allPassed = [&passed] { return passed.size() == mm::request::kCommitPoints.size(); };
  // A request whose served run passed a point, its outside calls, and
  // whether a point it passed lies in a file with a point not passed yet.
  struct Passing {
    size_t request;
    size_t calls;
    std::set<std::string_view> files;
    bool besideMissing = false;
  };
  std::vector<Passing> passing;
  for (size_t i = 0; i < all.size() && !allPassed(); ++i) {
    const FaultedRun served = runWithFault(all[i], RunFault{});
    ASSERT_EQ(served.error, "") << all[i].name;
    note(served);
    Passing p{i, served.calls.size(), {}};
    for (const SeenCommitPoint& point : served.commitPoints)
      if (point.listed != nullptr) p.files.insert(point.listed->file);
    if (!p.files.empty()) passing.push_back(std::move(p));
  }
  // A point only a failure passes lies in the code of a point a served run
  // passed (the mark cleared after a failed move beside the mark set): the
  // requests that passed a point in its file are faulted first.
  std::set<std::string_view> missingFiles;
  for (const mm::request::ListedCommitPoint& point : mm::request::kCommitPoints)
    if (!passed.count(&point)) missingFiles.insert(point.file);
  for (Passing& p : passing)
    p.besideMissing = std::any_of(p.files.begin(), p.files.end(),
                                  [&](std::string_view file) { return missingFiles.count(file) > 0; });
  std::stable_partition(passing.begin(), passing.end(), [](const Passing& p) { return p.besideMissing; });
  for (const Passing& p : passing) {
    for (int k = 1; static_cast<size_t>(k) <= p.calls && !allPassed(); ++k)
      note(runWithFault(all[p.request], RunFault{RunFault::Kind::Unanswered, FaultOn::Statement, k}));
    for (int k = 1; k <= kMaxSteps && !allPassed(); ++k) {
      const FaultedRun run = runWithFault(all[p.request], RunFault{RunFault::Kind::Fail, FaultOn::Statement, k});
      if (!run.reached) break;
      note(run);
    }
  }
  for (const mm::request::ListedCommitPoint& point : mm::request::kCommitPoints)
    EXPECT_TRUE(passed.count(&point)) << point.function << " (" << point.file << ", \"" << point.reason
                                      << "\"): no corpus request's run passes it; add a seed whose served run does";
}

// The product's table of calls (platform/effects/CallRoles.h) decides, in
// platform/effects, that the failure of some calls never fails their
// request, and that the calls that only inform or undo still go after a
// stop.  The whole-or-nothing oracle fails every other call and wants the
// request failed; the two-writer oracle wants no call that acts after a
// stop.  The table is held to the oracles' own list both ways: a call whose
// failure the product only logs and the oracles' list does not would answer
// a request as a success while the call did its part; a call the product
// lets go after a stop as one that only informs or undoes and the oracles'
// list has acting would change something elsewhere for a stopped request;
// an undoing call the product has acting would leave what a stopped request
// did half done (its jobs stopped, its session open).
TEST(WholeOrNothingCallRoles, TheProductsTableOfCallsIsTheOraclesOwnListBothWays) {
  using ProductRole = mm::effects::CallRole;
  for (const mm::effects::ListedCall& row : mm::effects::listedCalls()) {
    const std::string name = std::string(mm::effects::familyName(row.family)) + " " + row.operation + " [" +
                             row.purpose + "]";
    const bool logged = mm::test::failureLogged(row.family, row.operation, row.purpose);
    EXPECT_EQ(row.failureLogged, logged)
        << name << ": its failure is " << (row.failureLogged ? "" : "not ")
        << "only logged by platform/effects/CallRoles.h (\"" << row.why << "\"), but "
        << (logged ? "is" : "is not") << " by tests/oracles/OutsideCallRoles.cpp";
    const CallRole own = mm::test::callRole(row.family, row.operation, row.purpose);
    const ProductRole ownRole = own == CallRole::Informs  ? ProductRole::Informs
                                : own == CallRole::Undoes ? ProductRole::Undoes
                                                          : ProductRole::Acts;
    EXPECT_EQ(row.role, ownRole) << name << " " << mm::effects::callRoleName(row.role)
                                 << " by platform/effects/CallRoles.h (\"" << row.why << "\"), but "
                                 << mm::effects::callRoleName(ownRole) << " by tests/oracles/OutsideCallRoles.cpp";
  }
  // A call the oracles let a request answer otherwise than by failing when
  // it fails is one that asks: a call that acts has no such answer.
  for (const AnsweredAsk& ask : answeredAsks())
    EXPECT_EQ(mm::test::callRole(ask.family, ask.operation, ""), CallRole::Asks)
        << mm::effects::familyName(ask.family) << " " << ask.operation
        << " is answered otherwise when it fails (OutsideCallRoles.cpp), but does not ask";
  for (const KnownCallRole& own : knownCallRoles()) {
    const std::string name = std::string(mm::effects::familyName(own.family)) + " " + std::string(own.operation) +
                             " [" + std::string(own.purpose) + "]";
    if (own.role == CallRole::Informs) {
      EXPECT_EQ(mm::effects::roleOf(own.family, own.operation, own.purpose), ProductRole::Informs)
          << name << " only informs (" << own.tells << "), but platform/effects/CallRoles.h does not say so";
    }
    if (own.role == CallRole::Undoes) {
      EXPECT_EQ(mm::effects::roleOf(own.family, own.operation, own.purpose), ProductRole::Undoes)
          << name << " undoes what its request did (" << own.tells
          << "), but platform/effects/CallRoles.h does not say so: a stopped request would not make it";
    }
    if (own.failureLogged) {
      EXPECT_TRUE(mm::effects::failureOnlyLogged(own.family, own.operation, own.purpose))
          << name << ": its failure is only logged (" << own.tells
          << "), but platform/effects/CallRoles.h does not say so: it would fail its request";
    }
  }
}

}  // namespace
}  // namespace mm::test
