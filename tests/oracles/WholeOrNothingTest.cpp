// Whole or nothing, over every demo request and seed that writes: each is
// run once without a fault (the served run), then once failing each
// statement on the main file, each commit and each platform-file write it
// makes in turn (n from 1 until a run ends before the n-th), then once
// throwing from the answer of each of its outside calls.  After each run:
//   - answered as a failure (a non-zero exit status): nothing it changed
//     since its last commit point stays; only the records written at once
//     (a refusal's alert, the record of its own failure) and the recorded
//     outside calls are added beyond that point; each commit point that
//     changed rows of the main file added an audit record when the served
//     run audits and the run left a change of the main file;
//   - answered as a success although a fault fired: it left what the served
//     run left (times aside);
//   - the marks a request holds in the process (the configuration-only move
//     flag, the partition move lock) are free.
// The requests are split into kParts tests, so `ctest -j` spreads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string_view>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/FaultedRun.h"
#include "oracles/RequestCorpus.h"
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

bool isTimeColumn(const std::string& column) {
  std::string lower(column);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto endsWith = [&lower](std::string_view end) {
    return lower.size() >= end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
  };
  return endsWith("time") || endsWith("timestamp") || lower == "created" || lower == "modified" ||
         lower == "creationdate";
}

bool isRecordedCall(const RowChange& change) {
  return change.file == DbFileKind::Platform && change.table == "PlatformRequests";
}

// A secret sealed again by each run (a password in a JSON text or a column
// of its own) differs between runs that stored the same one.
std::string maskSecrets(std::string text) {
  static const std::regex sealed(R"re(("[A-Za-z]*(Pwd|Password|password)"\s*:\s*")[^"]*")re");
  return std::regex_replace(text, sealed, "$1*\"");
}

// CHANGES as text, without the recorded calls and the records written at
// once; MASKTIMES hides the values of time columns and sealed secrets.  A
// main-file row is known by its table and row id; a record by its table and
// content (its id aside: a record that failed to be written shifts the ids
// of the ones after it), counted when the same one was written twice.
std::map<std::string, std::string> kept(const std::vector<RowChange>& changes, const std::set<RecordKey>& atOnce,
                                        bool maskTimes) {
  std::map<std::string, std::string> out;
  for (const RowChange& change : changes) {
    if (isRecordedCall(change)) continue;
    const bool record = change.file == DbFileKind::Platform;
    if (record && atOnce.count({change.table, change.rowid})) continue;
    RowChange shown = change;
    for (size_t i = 0; i < shown.columns.size(); ++i) {
      const bool masked = (maskTimes && isTimeColumn(shown.columns[i])) || (record && i == 0);
      if (!masked) continue;
      if (i < shown.after.values.size()) shown.after.values[i] = std::string("*");
      if (i < shown.before.values.size()) shown.before.values[i] = std::string("*");
    }
    std::string text = shown.describe();
    if (maskTimes) text = maskSecrets(text);
    if (!record) {
      out[change.table + "#" + std::to_string(change.rowid)] = text;
      continue;
    }
    const std::string prefix = "platform." + change.table + "#" + std::to_string(change.rowid);
    if (text.rfind(prefix, 0) == 0) text = "platform." + change.table + text.substr(prefix.size());
    for (int n = 1;; ++n) {
      const std::string key = text + " [" + std::to_string(n) + "]";
      if (out.emplace(key, text).second) break;
    }
  }
  return out;
}

std::string differences(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got) {
  std::string text;
  for (const auto& [key, row] : want) {
    auto it = got.find(key);
    if (it == got.end()) text += "  missing: " + row + "\n";
    else if (it->second != row) text += "  differs: " + it->second + "\n    wanted: " + row + "\n";
  }
  for (const auto& [key, row] : got)
    if (!want.count(key)) text += "  extra:   " + row + "\n";
  return text;
}

size_t audits(const std::vector<RowChange>& changes, const std::set<RecordKey>& atOnce) {
  size_t count = 0;
  for (const RowChange& change : changes)
    if (change.file == DbFileKind::Platform && change.table == "AuditTrail" && change.inserted() &&
        !atOnce.count({change.table, change.rowid}))
      ++count;
  return count;
}

std::map<std::string, std::string> mainRows(const std::map<std::string, std::string>& rows) {
  std::map<std::string, std::string> out;
  for (const auto& [key, row] : rows)
    if (key.rfind("platform.", 0) != 0) out.emplace(key, row);
  return out;
}

// The problems of RUN (broken by FAULT); SERVEDAUDITS: the served run
// wrote audit records.  Empty: none.
std::string judgeFailedRun(const FaultedRun& run, bool servedAudits) {
  std::string problems;
  const auto end = kept(run.changes, run.atOnce, false);
  const auto last = run.commitPoints.empty() ? std::map<std::string, std::string>{}
                                             : kept(run.commitPoints.back(), run.atOnce, false);
  if (end != last)
    problems += "answered as a failure, but changed rows since its last commit point (" +
                std::to_string(run.commitPoints.size()) + " reached):\n" + differences(last, end);
  // What stayed is audited: a commit point that kept rows adds a record,
  // unless a later one (an undo of the request's own) left nothing of them.
  if (servedAudits && !mainRows(end).empty()) {
    std::map<std::string, std::string> previous;
    size_t previousAudits = 0;
    for (size_t i = 0; i < run.commitPoints.size(); ++i) {
      const auto rows = kept(run.commitPoints[i], run.atOnce, false);
      const size_t count = audits(run.commitPoints[i], run.atOnce);
      if (mainRows(rows) != mainRows(previous) && count <= previousAudits)
        problems += "commit point " + std::to_string(i + 1) + " kept rows without an audit record:\n" +
                    differences(mainRows(previous), mainRows(rows));
      previous = rows;
      previousAudits = count;
    }
  }
  return problems;
}

class WholeOrNothing : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    mm::oracle::installChangeHook();
    mm::log::setQuiet(true);
  }
};

TEST_P(WholeOrNothing, AFailedRequestLeavesNothingSinceItsLastCommitPoint) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kParts) {
    const CorpusRequest& request = all[i];
    SCOPED_TRACE(request.name);
    const FaultedRun served = runWithFault(request, RunFault{});
    ASSERT_EQ(served.error, "");
    if (!served.wrote) continue;
    const bool servedAudits = audits(served.changes, served.atOnce) > 0;
    const auto servedRows = kept(served.changes, served.atOnce, true);

    // The problems of one run; the first per request is reported.
    auto judge = [&](const RunFault& fault, const FaultedRun& run) -> std::string {
      if (!run.error.empty()) return run.error;
      std::string problems;
      if (!mm::test::requestMarksFree()) problems += "a mark the request holds is left set\n";
      if (run.run.status != 0) {
        problems += judgeFailedRun(run, servedAudits);
      } else if (fault.kind != RunFault::Kind::None) {
        const auto rows = kept(run.changes, run.atOnce, true);
        if (rows != servedRows)
          problems += "answered as a success, but left other rows than the run without a fault:\n" +
                      differences(servedRows, rows);
      }
      return problems;
    };
    if (std::string problems = judge(RunFault{}, served); !problems.empty()) {
      ADD_FAILURE() << commandLine(request, request.user) << "\nthe run without a fault: " << problems;
      continue;
    }
    bool reported = false;
    for (FaultOn on : {FaultOn::Statement, FaultOn::Commit, FaultOn::PlatformWrite}) {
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
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, WholeOrNothing, ::testing::Range(0, kParts));

}  // namespace
}  // namespace mm::test
