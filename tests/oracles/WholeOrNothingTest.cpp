// Whole or nothing, over every demo request and seed that writes: each is
// run once without a fault (the served run), then once failing each
// statement on the main file, each commit and each platform-file write it
// makes in turn, then once aborting each statement that writes rows of the
// main file as a constraint or trigger would (a failure the frame does not
// see by itself, which a handler may pass over), each with n from 1 until a
// run ends before the n-th, then once throwing from the answer of each of
// its outside calls, and once failing each of its calls that only inform
// (platform/effects/CallRoles.h).  After each run:
//   - every commit it made is one before an outside call or a named commit
//     point of gui_server/frame/RequestCommitPoints.h, or its own end;
//   - answered as a failure (a non-zero exit status): its end committed
//     nothing; nothing it changed since its last commit point stays; only
//     the records written at once (a refusal's alert, the record of its own
//     failure) and the recorded outside calls are added beyond that point;
//     when a change of the main file stays, the last commit point is one
//     that KeptAfterFailure.h lists for the request, and the reply says what
//     that table says;
//   - answered as a success: it wrote no record at once but a refusal's
//     alert, and, when a fault fired, it left the rows, records and outside
//     calls the served run left (clock columns aside), but for the rows of a
//     step whose failure the request outlives (KeptAfterFailure.h);
//   - every change of the main file that stays has the audit record the
//     audit map (fuzz/oracles/AuditMap.h) asks for, whatever the served run
//     wrote;
//   - failing a call that only informs: the exit status, the reply, the
//     rows and the records (the recorded calls aside) are the served run's;
//   - the marks a request holds in the process (the configuration-only move
//     flag, the partition move lock) are free.
// The requests are split into kParts tests, so `ctest -j` spreads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RightsOracle.h"
#include "oracles/FaultedRun.h"
#include "oracles/KeptAfterFailure.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"

namespace mm::test {
namespace {

using mm::db::fault::FaultOn;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

constexpr int kParts = 24;
// A request that still reaches a new statement after this many is reported.
constexpr int kMaxSteps = 20000;

// The changes of RUN without the records it wrote at once.
std::vector<RowChange> withoutAtOnce(const std::vector<RowChange>& changes, const FaultedRun& run) {
  std::vector<RowChange> out;
  for (const RowChange& change : changes)
    if (change.file == DbFileKind::Main || !run.atOnce.count({change.table, change.rowid})) out.push_back(change);
  return out;
}

// The problems of the changes RUN, a run of REQUEST, kept (its end): each
// change of the main file has the audit record the audit map asks for.
std::string judgeAudits(const CorpusRequest& request, const FaultedRun& run, const std::string& db) {
  std::string error;
  const std::vector<std::string> missing =
      mm::oracle::unauditedChanges(withoutAtOnce(run.changes, run), db, oracleContext(request, run.run), &error);
  if (!error.empty()) return "the audit map could not read the database: " + error + "\n";
  if (missing.empty()) return "";
  return "changes without the audit record the audit map asks for:\n  " + mm::oracle::joinLines(missing) + "\n";
}

// True when OUT, what mmhost printed of a reply, holds one of TEXTS.
bool saysOneOf(const std::string& out, const std::vector<std::string_view>& texts) {
  for (std::string_view text : texts)
    if (out.find(text) != std::string::npos) return true;
  return false;
}

// The problems of RUN, answered as a failure (by FAULT), of the request of
// HANDLER.
std::string judgeFailedRun(const RunFault& fault, const FaultedRun& run, const std::string& handler) {
  std::string problems;
  if (run.endCommitted) problems += "answered as a failure, but its end committed writes of the request\n";
  const auto end = runTexts(run.changes, run.atOnce, Texts::RowsAndRecords);
  const auto last = run.commitPoints.empty() ? std::map<std::string, std::string>{}
                                             : runTexts(run.commitPoints.back().changes, run.atOnce,
                                                        Texts::RowsAndRecords);
  if (end != last)
    problems += "answered as a failure, but changed rows or records since its last commit point (" +
                std::to_string(run.commitPoints.size()) + " reached):\n" + differences(last, end);
  if (mainRows(end).empty() || run.commitPoints.empty()) return problems;
  // A change stays: the request keeps it at its last commit point, and its
  // reply must say what the table says.
  const std::string& point = run.commitPoints.back().name;
  const KeptAfterFailure* kept = keptAfterFailure(handler, point);
  if (kept == nullptr) {
    problems += "answered as a failure, keeping changes of the main file at a commit point KeptAfterFailure.h "
                "does not list: {\"" + handler + "\", \"" + point + "\"}; the reply:\n" + run.run.out + "\n";
  } else if (fault.kind != RunFault::Kind::Throw && !saysOneOf(run.run.out, kept->replies)) {
    problems += "answered as a failure after " + point +
                " kept changes, but the reply says none of what KeptAfterFailure.h lists:\n" + run.run.out + "\n";
  }
  return problems;
}

// True when RUN was answered as a failure.  (A host call whose success
// leaves its XML text as it came says so in its registration, and mmhost
// exits 0 for it.)
bool answeredAsFailure(const CorpusRun& run) { return run.status != 0; }

// The problems of RUN, answered as a success.
std::string judgeSucceededRun(const FaultedRun& run) {
  std::string problems;
  for (const RowChange& change : run.changes) {
    if (change.file != DbFileKind::Platform || !run.atOnce.count({change.table, change.rowid})) continue;
    if (!isRefusalAlert(change))
      problems += "answered as a success, but wrote a record at once (one that tells of a refusal or a failure): " +
                  change.describe() + "\n";
  }
  return problems;
}

// True when FAULT, the failed write of the record of one of RUN's outside
// calls, made that call fail (a call that cannot be recorded is not made)
// and RUN differs from the served run by that call's record alone: whether
// the call's failure may leave the request a success is the rule of the
// calls that only inform.
bool failedCallAlone(const RunFault& fault, const FaultedRun& run, const FaultedRun& served,
                     const std::map<std::string, std::string>& servedTexts,
                     const std::map<std::string, std::string>& texts) {
  if (fault.kind != RunFault::Kind::Fail || fault.on != FaultOn::PlatformWrite) return false;
  if (run.outsideCalls != served.outsideCalls || servedTexts.size() != texts.size() + 1) return false;
  for (const auto& [key, row] : texts) {
    const auto it = servedTexts.find(key);
    if (it == servedTexts.end() || it->second != row) return false;
  }
  size_t missingCalls = 0;
  for (const auto& [key, row] : servedTexts) {
    if (texts.count(key)) continue;
    if (key.rfind("platform.PlatformRequests", 0) != 0) return false;
    ++missingCalls;
  }
  return missingCalls == 1;
}

// TEXTS without the recorded outside calls.
std::map<std::string, std::string> withoutCalls(std::map<std::string, std::string> texts) {
  std::erase_if(texts, [](const auto& entry) { return entry.first.rfind("platform.PlatformRequests", 0) == 0; });
  return texts;
}

// The problems of RUN, in which a call that only informs failed: it must
// give the served run's exit status, reply, rows and records.
std::string judgeInformingFailed(const FaultedRun& run, const FaultedRun& served,
                                 const std::map<std::string, std::string>& servedTexts) {
  if (!run.error.empty()) return run.error;
  std::string problems;
  if (!mm::test::requestMarksFree()) problems += "a mark the request holds is left set\n";
  if (run.run.status != served.run.status || run.run.out != served.run.out)
    problems += "a call that only informs failed, and the reply is not the served run's (exit " +
                std::to_string(run.run.status) + ", served " + std::to_string(served.run.status) + "):\n" +
                run.run.out + "\nserved:\n" + served.run.out + "\n";
  const auto texts = withoutCalls(runTexts(run.changes, run.atOnce, Texts::RowsRecordsAndCalls));
  const auto expected = withoutCalls(servedTexts);
  if (texts != expected)
    problems += "a call that only informs failed, and the rows or records are not the served run's:\n" +
                differences(expected, texts);
  return problems;
}

// True when TEXTS lacks only rows of the tables whose step's failure the
// request of HANDLER outlives (KeptAfterFailure.h), beside SERVEDTEXTS.
bool onlyOutlivedMissing(const std::string& handler, const std::map<std::string, std::string>& servedTexts,
                         const std::map<std::string, std::string>& texts) {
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

class WholeOrNothing : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    mm::oracle::installChangeHook();
    mm::log::setQuiet(true);
  }
};

TEST_P(WholeOrNothing, EachRunLeavesWhatItsCommitPointsKeptAndSaysSo) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kParts) {
    const CorpusRequest& request = all[i];
    SCOPED_TRACE(request.name);
    const std::string handler = handlerOf(request);
    const FaultedRun served = runWithFault(request, RunFault{});
    ASSERT_EQ(served.error, "");
    if (!served.wrote) continue;
    const auto servedTexts = runTexts(served.changes, served.atOnce, Texts::RowsRecordsAndCalls);

    // The problems of one run; the first per request is reported.
    auto judge = [&](const RunFault& fault, const FaultedRun& run) -> std::string {
      if (!run.error.empty()) return run.error;
      std::string problems;
      if (!mm::test::requestMarksFree()) problems += "a mark the request holds is left set\n";
      for (const std::string& commit : run.unlistedCommits)
        problems += "committed at a commit point gui_server/frame/RequestCommitPoints.h does not list: " + commit + "\n";
      if (answeredAsFailure(run.run)) {
        problems += judgeFailedRun(fault, run, handler);
      } else {
        problems += judgeSucceededRun(run);
        if (fault.kind != RunFault::Kind::None) {
          const auto texts = runTexts(run.changes, run.atOnce, Texts::RowsRecordsAndCalls);
          if (texts != servedTexts && !failedCallAlone(fault, run, served, servedTexts, texts) &&
              !onlyOutlivedMissing(handler, servedTexts, texts))
            problems += "answered as a success, but left other rows, records or outside calls than the run without "
                        "a fault:\n" +
                        differences(servedTexts, texts);
        }
      }
      if (problems.empty()) problems = judgeAudits(request, run, run.db);
      return problems;
    };
    if (std::string problems = judge(RunFault{}, served); !problems.empty()) {
      ADD_FAILURE() << commandLine(request, request.user) << "\nthe run without a fault: " << problems;
      continue;
    }
    bool reported = false;
    for (FaultOn on : {FaultOn::Statement, FaultOn::Commit, FaultOn::PlatformWrite, FaultOn::Constraint}) {
      for (int k = 1; !reported; ++k) {
        const RunFault fault{RunFault::Kind::Fail, on, k};
        if (k > kMaxSteps) {
          ADD_FAILURE() << commandLine(request, request.user) << "\nstill reaches a new step at " << fault.describe();
          reported = true;
          break;
        }
        const FaultedRun run = runWithFault(request, fault);
        if (!run.reached) break;
        if (std::string problems = judge(fault, run); !problems.empty()) {
          ADD_FAILURE() << commandLine(request, request.user) << "\n" << fault.describe() << ": " << problems;
          reported = true;
        }
      }
    }
    for (int k = 1; !reported && k <= served.outsideCalls; ++k) {
      const RunFault fault{RunFault::Kind::Throw, FaultOn::Statement, k};
      const FaultedRun run = runWithFault(request, fault);
      if (std::string problems = judge(fault, run); !problems.empty()) {
        ADD_FAILURE() << commandLine(request, request.user) << "\n" << fault.describe() << ": " << problems;
        reported = true;
      }
    }
    for (int k = 1; !reported && k <= served.outsideCalls; ++k) {
      if (!served.callsInform[static_cast<size_t>(k - 1)]) continue;
      const RunFault fault{RunFault::Kind::FailCall, FaultOn::Statement, k};
      if (std::string problems = judgeInformingFailed(runWithFault(request, fault), served, servedTexts);
          !problems.empty()) {
        ADD_FAILURE() << commandLine(request, request.user) << "\n" << fault.describe() << ": " << problems;
        reported = true;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, WholeOrNothing, ::testing::Range(0, kParts));

}  // namespace
}  // namespace mm::test
