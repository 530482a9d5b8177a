// Two writers, over every demo request and seed (those that write, but for
// the reading requests below):
//   - beside a second writer: each request whose run alone updated or
//     deleted a row (the served run) runs again while a connection of the test holds the
//     write turn with that row moved on (a column the served run changed set
//     to another value), committed once the request waits for the turn.  It
//     must do exactly what it does run alone on the state after that commit
//     (same exit status, rows, records, outside calls, clock columns
//     masked): its records show the moved-on value as the old value, no
//     change it answers as made is lost, and no decision rests on the state
//     before the commit.  Its change record is judged by the rights oracle
//     against a copy of the database taken at its write turn (as the second
//     writer left it), not as the request left it (unless its served run
//     already changes what its user may not: the corpus oracle reports that);
//   - in pairs: two writing requests whose served runs changed the same row
//     (table and row id) run at once, one in a child process, on one
//     database, let in together once both wait at a write lock the test
//     holds, so each begins while the other runs.  What they leave (the rows of every table either changed,
//     and the records) and their exit statuses must be those of one of the
//     two serial orders, so each change answered as made stays unless the
//     other's later change replaced it, and the records chain from one old
//     value to the next; in that order each request's change record is
//     judged by the rights oracle against a copy taken at its turn.
//   - where a writing request lets others in (an outside call, a commit
//     of its own): TwoWriterPointsTest.cpp;
//   - beside a reading request: a request that holds no write turn runs
//     while a second writer commits, just before its middle statement on
//     the main file and before its last, a change of every table it
//     reads (a suffix on each text column): its reply (exit status and what
//     it printed) must be the one it gives run alone on the state before that
//     commit or on the state after it, never a mixture.
// The rows of IssueRows are requests with the second writer's change given
// (the cases the frame's write turn from the first read mends), each with
// the row it leaves, the old value its record shows, and its exit status.
//
// Pairs are bounded: per row (kind of database, table, row id) updated by
// served runs that answered success, the requests are taken one per
// registration in corpus order and paired in turn, then a request with the
// next one on the row of its own registration, at most kPairsPerRow pairs
// per row and each pair once.  Each part finds the pairs again (one served
// run of each request) and runs its share.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RightsOracle.h"
#include "oracles/FaultedRun.h"
#include "oracles/OracleSuite.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "oracles/TwoWriterMoves.h"
#include "oracles/TwoWriterRun.h"
#include "platform/log/LogSink.h"

namespace mm::test {
namespace {

using mm::oracle::DbFileKind;
using mm::oracle::RowChange;
using mm::db::SqlValue;

constexpr int kBesideParts = 12;
constexpr int kPairParts = 2;
constexpr int kPairsPerRow = 2;
constexpr int kReadParts = 6;

struct BesideResult {
  std::string problems;
  WatchedRun beside;
  std::string db;  // the main file, as the run beside the writer left it
};

// Runs REQUEST as USER beside a second writer making WRITE, after it alone on
// the state WRITE leaves; the problems of the run beside the writer.  With
// JUDGERIGHTS false the rights oracle is not asked (the run alone already
// changes what the user may not, which the corpus oracle reports).
// REQUIRES: WRITE changes a row of REQUEST's database as built.
BesideResult judgeBesideWriter(const CorpusRequest& request, int user, const OtherWrite& write,
                               bool judgeRights = true) {
  BesideResult out;
  std::string error;
  const std::string db = restoredDatabase(request);
  out.db = db;
  const std::string turn = db + ".turn";
  if (!commitOtherWrite(db, write, error) || !snapshotDatabase(db, turn, error)) {
    out.problems = error;
    return out;
  }
  const WatchedRun alone = runWatched(request, user, db);
  restoredDatabase(request);
  out.beside = runBesideWriter(request, user, db, write);
  const WatchedRun& beside = out.beside;
  std::string& problems = out.problems;
  if (!alone.error.empty()) problems += "the run alone: " + alone.error + "\n";
  if (!beside.error.empty()) problems += beside.error + "\n";
  if (!problems.empty()) return out;
  if (!beside.waited) problems += "the request never waited for the write turn the second connection held\n";
  if (beside.run.status != alone.run.status)
    problems += "exit status " + std::to_string(beside.run.status) + " beside the second writer, " +
                std::to_string(alone.run.status) + " run alone after its commit; the reply beside it:\n" +
                beside.run.out + "\nthe reply alone:\n" + alone.run.out + "\n";
  const auto want = runTexts(alone.changes, {}, Texts::RowsRecordsAndCalls);
  const auto got = runTexts(beside.changes, {}, Texts::RowsRecordsAndCalls);
  if (want != got)
    problems += "left other rows, records or outside calls than run alone after the second writer's commit "
                "(a decision or old value read before it):\n" +
                differences(want, got);
  const std::vector<std::string> violations =
      judgeRights ? mm::oracle::rightsViolations(beside.changes, user, turn, oracleContext(request, beside.run), &error)
                  : std::vector<std::string>{};
  if (!error.empty()) problems += "the rights oracle could not read the copy at the write turn: " + error + "\n";
  if (!violations.empty())
    problems += "changed rows no right of the user covers at its write turn:\n  " + mm::oracle::joinLines(violations) +
                "\n";
  removeDatabaseCopy(turn);
  return out;
}

class TwoWriters : public OracleSuite<int> {};

TEST_P(TwoWriters, EachRequestBesideASecondWriterDoesWhatItDoesAfterItsCommit) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kBesideParts) {
    const CorpusRequest& request = all[i];
    // A request registered as reading writes no row a second writer could
    // move (its writes are refused and counted: CorpusOracleTest.cpp).
    if (!registeredWriting(request.handler)) continue;
    SCOPED_TRACE(request.name);
    const FaultedRun served = runWithFault(request, RunFault{});
    ASSERT_EQ(served.error, "");
    if (!served.wrote) continue;
    std::string error;
    const bool servedCovered =
        mm::oracle::rightsViolations(served.changes, request.user, served.db, oracleContext(request, served.run), &error)
            .empty();
    ASSERT_EQ(error, "");
    // The first move another writer can make (a value a constraint refuses
    // is passed over).
    std::optional<OtherWrite> move;
    for (const OtherWrite& candidate : movesOf(served.changes)) {
      if (commitOtherWrite(restoredDatabase(request), candidate, error)) {
        move = candidate;
        break;
      }
    }
    if (!move) continue;  // it changed no row that was there before it, or none another writer can move
    const BesideResult result = judgeBesideWriter(request, request.user, *move, servedCovered);
    if (!result.problems.empty())
      ADD_FAILURE() << commandLine(request, request.user) << "\nbeside a second writer committing "
                    << move->describe() << ":\n"
                    << result.problems;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, TwoWriters, ::testing::Range(0, kBesideParts));

class TwoWriterReads : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    installOracleHooks();
    installReadHook();
  }
};

// A request registered as reading reads one snapshot: a second writer that
// commits between two of its statements (before its middle one and before
// its last) changes nothing of its reply, which must be the reply of the state
// before that commit or of the state after it, each run alone.
TEST_P(TwoWriterReads, EachReadingRequestShowsOneStateWhileAnotherWriterCommitsBetweenItsStatements) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kReadParts) {
    const CorpusRequest& request = all[i];
    if (registeredWriting(request.handler)) continue;
    SCOPED_TRACE(request.name);
    std::string db = restoredDatabase(request);
    const StatementsRun before = runNotingStatements(request, request.user, db);
    ASSERT_EQ(before.watched.error, "");
    if (before.writeTurnHeld || before.statements < 2) continue;
    if (std::any_of(before.watched.changes.begin(), before.watched.changes.end(),
                    [](const RowChange& change) { return change.file == DbFileKind::Main; }))
      continue;
    std::string error;
    std::vector<OtherWrite> writes;
    {
      mm::oracle::ReadFiles files(db);
      writes = textMoves(files, before.tablesRead, error);
    }
    ASSERT_EQ(error, "");
    if (writes.empty()) continue;
    db = restoredDatabase(request);
    if (!commitOtherWrites(db, writes, error)) continue;  // nothing it read holds a text
    const WatchedRun afterRun = runWatched(request, request.user, db);
    const auto replyOf = [](const CorpusRun& run) { return std::to_string(run.status) + "\n" + run.out; };
    const std::string beforeReply = replyOf(before.watched.run);
    const std::string afterReply = replyOf(afterRun.run);
    if (beforeReply == afterReply) continue;  // the change shows in nothing it answers
    // A first statement that reads no table (a host setting) takes no
    // snapshot, which then begins at the second: the commit goes before the
    // middle statement and before the last.
    const std::set<int> points = {std::max(2, (before.statements + 1) / 2), before.statements};
    for (int n : points) {
      db = restoredDatabase(request);
      const StatementsRun beside = runWithWritesBeforeStatement(request, request.user, db, n, writes);
      ASSERT_EQ(beside.watched.error, "") << "before statement " << n;
      if (!beside.watched.waited) continue;
      const std::string reply = replyOf(beside.watched.run);
      if (reply == beforeReply || reply == afterReply) continue;
      // A reply that differs from run to run says nothing of snapshots.
      if (replyOf(runWatched(request, request.user, restoredDatabase(request)).run) != beforeReply) break;
      ADD_FAILURE() << commandLine(request, request.user) << "\na second writer committing a change of every "
                    << "table it reads just before its statement " << n << " of " << before.statements
                    << ": the reply is neither the state's before that commit nor after it:\n"
                    << reply << "\nbefore:\n" << beforeReply << "\nafter:\n" << afterReply;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, TwoWriterReads, ::testing::Range(0, kReadParts));

// The requests of the corpus paired to run at once (see the file's head),
// with whether each one's served run is covered by the rights oracle.
struct ChosenPair {
  size_t first = 0, second = 0;
  bool firstCovered = true, secondCovered = true;
};

std::vector<ChosenPair> chosenPairs() {
  const std::vector<CorpusRequest>& all = corpusRequests();
  std::map<std::tuple<CorpusKind, std::string, int64_t>, std::vector<size_t>> byRow;
  std::map<size_t, bool> covered;
  for (size_t i = 0; i < all.size(); ++i) {
    // A request registered as reading changes no row (its writes are
    // refused and counted: CorpusOracleTest.cpp).
    if (!registeredWriting(all[i].handler)) continue;
    const FaultedRun served = runWithFault(all[i], RunFault{});
    if (!served.wrote || served.run.status != 0) continue;
    std::string error;
    covered[i] = mm::oracle::rightsViolations(served.changes, all[i].user, served.db, oracleContext(all[i], served.run), &error)
                     .empty() &&
                 error.empty();
    for (const RowChange& change : served.changes)
      if (change.file == DbFileKind::Main && change.before.present && change.after.present)
        byRow[{all[i].kind, change.table, change.rowid}].push_back(i);
  }
  std::set<std::pair<size_t, size_t>> taken;
  std::vector<ChosenPair> out;
  for (const auto& [row, requests] : byRow) {
    std::vector<size_t> picked;
    std::set<std::string> handlers;
    for (size_t i : requests)
      if (handlers.insert(all[i].handler).second) picked.push_back(i);
    int made = 0;
    const auto take = [&](size_t x, size_t y) {
      if (made < kPairsPerRow && taken.insert({x, y}).second) {
        out.push_back({x, y, covered[x], covered[y]});
        ++made;
      }
    };
    // Requests of two registrations first, then two of one (a request and
    // the next on the row).
    for (size_t k = 0; k + 1 < picked.size(); k += 2) take(picked[k], picked[k + 1]);
    for (size_t k = 0; k + 1 < requests.size(); ++k)
      if (all[requests[k]].handler == all[requests[k + 1]].handler) take(requests[k], requests[k + 1]);
  }
  return out;
}

// FIRST then SECOND run alone on their database as built.
struct SerialOrder {
  WatchedRun first, second;
  std::string turnOfSecond;  // a copy of the database as FIRST left it
  std::string end;           // a copy as SECOND left it
};

SerialOrder runInOrder(const CorpusRequest& first, const CorpusRequest& second, const std::string& name,
                       std::string& error) {
  SerialOrder out;
  const std::string db = restoredDatabase(first);
  out.turnOfSecond = db + "." + name + ".turn";
  out.end = db + "." + name + ".end";
  out.first = runWatched(first, first.user, db);
  if (!snapshotDatabase(db, out.turnOfSecond, error)) return out;
  out.second = runWatched(second, second.user, db);
  if (!snapshotDatabase(db, out.end, error)) return out;
  if (!out.first.error.empty()) error = out.first.error;
  if (!out.second.error.empty()) error = out.second.error;
  return out;
}

void addTables(const std::vector<RowChange>& changes, std::set<std::pair<DbFileKind, std::string>>& tables) {
  for (const RowChange& change : changes) tables.insert({change.file, change.table});
}

// The problems of A and B run at once, against their two serial orders.
std::string judgePair(const CorpusRequest& a, const CorpusRequest& b, bool aCovered, bool bCovered) {
  std::string error;
  const SerialOrder ab = runInOrder(a, b, "ab", error);
  const SerialOrder ba = error.empty() ? runInOrder(b, a, "ba", error) : SerialOrder{};
  if (!error.empty()) return error;
  std::set<std::pair<DbFileKind, std::string>> tableSet;
  for (const SerialOrder* order : {&ab, &ba}) {
    addTables(order->first.changes, tableSet);
    addTables(order->second.changes, tableSet);
  }
  const std::vector<std::pair<DbFileKind, std::string>> tables(tableSet.begin(), tableSet.end());
  const std::string db = restoredDatabase(a);
  PairRun pair;
  if (!runPairAtOnce(a, b, db, pair, error)) return error;
  const int statusA = pair.statusA, statusB = pair.statusB;
  const auto textsOf = [&](const std::string& file) {
    return runTexts(rowsOf(file, tables, error), {}, Texts::RowsRecordsAndCalls);
  };
  const auto atOnce = textsOf(db);
  const auto afterAb = textsOf(ab.end);
  const auto afterBa = textsOf(ba.end);
  if (!error.empty()) return error;
  std::string problems;
  if (!pair.firstWaited || !pair.secondWaited)
    problems += std::string("did not both wait for the write lock the test held (") +
                (pair.firstWaited ? "" : "the first did not; ") + (pair.secondWaited ? "" : "the second did not; ") +
                "each should wait from its start)\n";
  const SerialOrder* matched = nullptr;
  const CorpusRequest* second = nullptr;
  bool secondCovered = true;
  if (atOnce == afterAb && statusA == ab.first.run.status && statusB == ab.second.run.status) {
    matched = &ab;
    second = &b;
    secondCovered = bCovered;
  } else if (atOnce == afterBa && statusA == ba.second.run.status && statusB == ba.first.run.status) {
    matched = &ba;
    second = &a;
    secondCovered = aCovered;
  } else {
    problems += "run at once (exit statuses " + std::to_string(statusA) + ", " + std::to_string(statusB) +
                ") they left what neither serial order leaves (a change lost, or a record whose old value is not "
                "the value the other left);\nagainst the first then the second (" +
                std::to_string(ab.first.run.status) + ", " + std::to_string(ab.second.run.status) + "):\n" +
                differences(afterAb, atOnce) + "against the second then the first (" +
                std::to_string(ba.second.run.status) + ", " + std::to_string(ba.first.run.status) + "):\n" +
                differences(afterBa, atOnce);
  }
  if (matched != nullptr && secondCovered) {
    const std::vector<std::string> violations =
        mm::oracle::rightsViolations(matched->second.changes, second->user, matched->turnOfSecond,
                                     oracleContext(*second, matched->second.run), &error);
    if (!error.empty()) problems += "the rights oracle could not read the copy at the write turn: " + error + "\n";
    if (!violations.empty())
      problems += "run after the other, " + second->name + " changed rows no right of its user covers at its turn:\n  " +
                  mm::oracle::joinLines(violations) + "\n";
  }
  for (const SerialOrder* order : {&ab, &ba})
    for (const std::string& file : {order->turnOfSecond, order->end}) removeDatabaseCopy(file);
  return problems;
}

class TwoWriterPairs : public OracleSuite<int> {};

TEST_P(TwoWriterPairs, TwoRequestsAtOnceLeaveWhatOneSerialOrderLeaves) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  const std::vector<ChosenPair> pairs = chosenPairs();
  ASSERT_FALSE(pairs.empty());
  for (size_t k = static_cast<size_t>(GetParam()); k < pairs.size(); k += kPairParts) {
    const CorpusRequest& a = all[pairs[k].first];
    const CorpusRequest& b = all[pairs[k].second];
    SCOPED_TRACE(a.name + " with " + b.name);
    if (std::string problems = judgePair(a, b, pairs[k].firstCovered, pairs[k].secondCovered); !problems.empty())
      ADD_FAILURE() << commandLine(a, a.user) << "\nat once with\n" << commandLine(b, b.user) << "\n" << problems;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, TwoWriterPairs, ::testing::Range(0, kPairParts));

// A request with the second writer's change given, and what it must leave.
struct IssueRow {
  const char* name;
  const char* otherWrite;  // committed while the request waits for the turn
  int user;
  std::vector<std::string> handlerAndElements;
  int status;            // 0, or 1 for a refusal
  const char* finalSql;  // one value, read after the request (for a refusal: the row the other writer moved)
  const char* finalWant;
  // The old value its one audit record shows, as the record's argument
  // (an old value is of kind 5, a text of kind 11); null: no record.
  const char* recordOld;
};

std::ostream& operator<<(std::ostream& out, const IssueRow& row) { return out << row.name; }

const IssueRow kIssueRows[] = {
    {"a parameter set to the value it held before the other writer's commit",
     "UPDATE MMConfigs SET value = 99 WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'", 1,
     {"onMsgSetMediaMgrParameters", "9137=is:32:MMS2_CONFIG_MAX_THREAD_COUNT"}, 0,
     "SELECT value FROM MMConfigs WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'", "32", R"({"kind":5,"value":99})"},
    {"a parameter's record names the value the other writer left",
     "UPDATE MMConfigs SET value = 99 WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'", 1,
     {"onMsgSetMediaMgrParameters", "9137=is:40:MMS2_CONFIG_MAX_THREAD_COUNT"}, 0,
     "SELECT value FROM MMConfigs WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'", "40", R"({"kind":5,"value":99})"},
    {"a library's mount time-out set back to the value it held before",
     "UPDATE MMLibrary SET MountTimeoutSec = 600 WHERE LibraryId = 1", 2,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "8323=i:0", "4001=i:15"}, 0,
     "SELECT MountTimeoutSec FROM MMLibrary WHERE LibraryId = 1", "0", R"({"kind":5,"value":10})"},  // minutes
    {"a media agent's description set back to the value it held before",
     "UPDATE APP_Client SET clientDescription = 'other' WHERE id = 1", 2,
     {"onMsgMediaAgentControl", "4106=i:2", "4107=i:1", "2055=is:1:ma1", "8153=s:first media agent", "4001=i:15"}, 0,
     "SELECT clientDescription FROM APP_Client WHERE id = 1", "first media agent",
     R"([{"kind":11,"value":"other"}])"},
    {"a spare group moved to a library the user holds no right on",
     "UPDATE MMSpareGroup SET LibraryId = 3 WHERE SpareGroupId = 50", 2,
     {"onMsgSpareMediaGroupControl", "4108=i:1", "4109=i:50", "4119=s:renamed-by-2", "4001=i:17"}, 1,
     "SELECT LibraryId FROM MMSpareGroup WHERE SpareGroupId = 50", "3", nullptr},
    {"a medium moved to a library the user holds no right on",
     "UPDATE MMMedia SET LibraryId = 3, SpareGroupId = 3 WHERE MediaId = 1", 2,
     {"onMsgMediaControl", "4108=i:1", "4114=i:1", "8158=s:changed-by-2", "4001=i:15"}, 1,
     "SELECT LibraryId FROM MMMedia WHERE MediaId = 1", "3", nullptr},
};

class TwoWriterRows : public OracleSuite<IssueRow> {};

// The params of the audit records among CHANGES.
std::vector<std::string> recordParams(const std::vector<RowChange>& changes) {
  std::vector<std::string> out;
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Platform || change.table != "AuditTrail") continue;
    if (const SqlValue* params = change.value("params")) out.push_back(mm::db::asText(*params));
  }
  return out;
}

TEST_P(TwoWriterRows, TheRequestDecidesOnTheOtherWritersCommit) {
  const IssueRow& row = GetParam();
  CorpusRequest request;
  request.kind = CorpusKind::Demo;
  request.name = row.name;
  request.user = row.user;
  request.args = {"bin", "--db", kDbMark, "--user", std::to_string(row.user)};
  request.args.insert(request.args.end(), row.handlerAndElements.begin(), row.handlerAndElements.end());
  const OtherWrite write{row.otherWrite, {}};
  const BesideResult result = judgeBesideWriter(request, row.user, write);
  EXPECT_EQ(result.problems, "") << commandLine(request, row.user);
  EXPECT_EQ(result.beside.run.status, row.status) << result.beside.run.out;
  std::string error;
  mm::oracle::ReadFiles files(result.db);
  EXPECT_EQ(queryOneValue(files, row.finalSql, error).value_or("(" + error + ")"), row.finalWant);
  const std::vector<std::string> records = recordParams(result.beside.changes);
  if (row.recordOld == nullptr) {
    EXPECT_TRUE(records.empty()) << records.size() << " records, the first: " << records.front();
    // A refusal changes nothing of the main file.
    for (const RowChange& change : result.beside.changes)
      EXPECT_NE(change.file, DbFileKind::Main) << change.describe();
  } else {
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find(row.recordOld), std::string::npos) << records[0];
  }
}

INSTANTIATE_TEST_SUITE_P(IssueRows, TwoWriterRows, ::testing::ValuesIn(kIssueRows));

}  // namespace
}  // namespace mm::test
