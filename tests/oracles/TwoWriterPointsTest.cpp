// Two writers where a request lets others in, over every demo request and
// seed: at each outside call it makes holding no transaction, each commit
// point of its own and each end of a wait for its workers (TwoWriterRun.h,
// LetIn) that has work after it (a row of the main file changed, or an
// outside call that acts, OutsideCallRoles.h), a second writer commits, one
// kind at a time (TwoWriterMoves.h):
//   - every right and capability of the request's user taken away (when the
//     user is not the administrator and the request read a right before the
//     place): nothing more of the main file may change but the undoing its
//     failure handling makes (a row put back as it was before the request:
//     a mark cleared, a move put back), no outside call that acts may follow
//     but the undoing calls below (suspended jobs woken), and the request
//     must end as a refusal or failure, so its reply does not answer as done
//     what it did not do;
//   - each row it read that lies in a library moved to library 3 (for a user
//     other than the administrator): what it changes after the place is
//     judged by the rights oracle against a copy of the database taken
//     there;
//   - one at a time, up to kRowsMovedPerPoint rows, a row it read or
//     changes after the place moved on in the columns it acts on there (a
//     text it read before and writes after, in a row or a record or a
//     call's arguments; every column of a row it changes after that it
//     leaves as it was): the rights oracle judges what it changes after the
//     place against the copy there; a column the writer moved keeps the
//     writer's value where the request run alone on the state the writer
//     leaves keeps it (no lost update); and a text the writer moved away is
//     written after the place only where the run alone on that state writes
//     it too (no record, task or call resting on the value read before).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RightsOracle.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "oracles/TwoWriterMoves.h"
#include "oracles/TwoWriterRun.h"
#include "platform/log/LogSink.h"

namespace mm::test {
namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

constexpr int kPointParts = 6;
// Of the rows a request read or changes after a place, how many a second
// writer moves on there (one run each).
constexpr size_t kRowsMovedPerPoint = 3;

// The outside calls a request's failure handling makes to undo what it
// did before a place (its jobs stopped or suspended): made after the user's
// rights are gone too.
struct UndoingCall {
  std::string_view family;
  std::string_view operation;
  std::string_view undoes;
};

const UndoingCall kUndoingCalls[] = {
    {"RemoteService", "ResetNonresumableFlagAndWakeup",
     "a job the request stopped and marked not resumable (a catalog migration's) woken again"},
    {"RemoteService", "wakeup", "the jobs a configuration-only move suspended resumed"},
};

bool isUndoingCall(const RowChange& change) {
  const SqlValue* family = change.value("family");
  const SqlValue* operation = change.value("operation");
  if (family == nullptr || operation == nullptr) return false;
  return std::any_of(std::begin(kUndoingCalls), std::end(kUndoingCalls), [&](const UndoingCall& call) {
    return mm::db::asText(*family) == call.family && mm::db::asText(*operation) == call.operation;
  });
}

// Of CHANGES (a run's changes after a place), what a right must cover at
// the time: the rows of the main file and the outside calls that act
// (OutsideCallRoles.h).  The records tell of what was done, and are judged
// with the changes they tell of.
std::vector<RowChange> whatActs(std::vector<RowChange> changes) {
  std::erase_if(changes, [](const RowChange& change) {
    if (change.file == DbFileKind::Main) return false;
    if (!isRecordedCall(change)) return true;
    const SqlValue* family = change.value("family");
    const SqlValue* operation = change.value("operation");
    return family == nullptr || operation == nullptr ||
           !recordedCallActs(mm::db::asText(*family), mm::db::asText(*operation));
  });
  return changes;
}

// What a run changed after POINT (END: its change record at its end): the
// call that lets others in at an outside call is the first recorded after
// it, and is no part of what follows.
std::vector<RowChange> afterPoint(const LetIn& point, const std::vector<RowChange>& end) {
  std::vector<RowChange> changes = changedAfter(point.changes, end);
  if (!point.name.starts_with("call ")) return changes;
  auto first = changes.end();
  for (auto it = changes.begin(); it != changes.end(); ++it)
    if (isRecordedCall(*it) && it->inserted() && (first == changes.end() || it->rowid < first->rowid)) first = it;
  if (first != changes.end()) changes.erase(first);
  return changes;
}

// True when CHANGE (a row changed after a place) ends as the row stood
// before the request (AT: the change record at the place, which holds the
// row when the request changed it by then), the clock's columns aside: an
// undoing write (a mark cleared, a row put back, a row it made removed).
bool undoes(const RowChange& change, const std::vector<RowChange>& at) {
  const auto before = std::find_if(at.begin(), at.end(), [&](const RowChange& row) {
    return row.file == change.file && row.table == change.table && row.rowid == change.rowid;
  });
  if (before == at.end()) return false;  // unchanged until the place: a new change
  const mm::oracle::RowState& was = before->before;
  if (was.present != change.after.present) return false;
  for (size_t i = 0; i < change.columns.size() && was.present; ++i)
    if (!isClock(change.table, change.columns[i]) && !(was.values[i] == change.after.values[i])) return false;
  return true;
}

void removeCopy(const std::string& turn) {
  std::error_code ec;
  std::filesystem::remove(turn, ec);
  std::filesystem::remove(turn + ".platform", ec);
}

// The problems of REQUEST run as USER with its rights taken away (WRITE) at
// the POINT-th place it lets others in.
std::string judgeRevoked(const CorpusRequest& request, int user, size_t point, const PointWrite& write) {
  const std::string db = restoredDatabase(request);
  const std::string turn = db + ".point-turn";
  const PointsRun beside = runWithWritesAtPoint(request, user, db, point, write.writes, turn);
  removeCopy(turn);
  if (!beside.watched.error.empty()) return beside.watched.error + "\n";
  if (!beside.watched.waited) return "";  // the run took another way before the place
  const LetIn& at = beside.points[point - 1];
  std::string problems;
  for (const RowChange& change : afterPoint(at, beside.watched.changes)) {
    if (change.file == DbFileKind::Main && !undoes(change, at.changes))
      problems += "  changed once its user's rights were gone: " + change.describe() + "\n";
    if (isRecordedCall(change) && change.inserted() && !whatActs({change}).empty() && !isUndoingCall(change))
      problems += "  an outside call that acts made once its user's rights were gone: " + change.describe() + "\n";
  }
  if (!oracleContext(request, beside.watched.run).failed)
    problems += "  answered as served (exit status " + std::to_string(beside.watched.run.status) +
                ") once its user's rights were gone: a reply that does not say what was not done:\n" +
                beside.watched.run.out + "\n";
  return problems;
}

// The value of MOVED's column in DB as it stands, as text.
std::string valueNow(const std::string& db, const MovedColumn& moved, std::string& error) {
  return queryOneValue(db, "SELECT " + quotedName(moved.column) + " FROM " + quotedName(moved.table) +
                               " WHERE rowid = " + std::to_string(moved.rowid),
                       error)
      .value_or("(unread)");
}

// The problems of REQUEST run as USER with WRITE (rows moved to another
// library, or moved on) committed at the POINT-th place it lets others in:
// what it changed after the place is judged by the rights oracle against
// the state there (when JUDGERIGHTS), and, for moved values, no column the
// writer moved is put back where the request, run alone on the state the
// writer leaves, keeps it, and no text the writer moved away is written
// after the place where the run alone does not write it.
std::string judgeMoved(const CorpusRequest& request, int user, size_t point, const PointWrite& write,
                       bool judgeRights) {
  std::string error;
  std::string problems;
  const std::string db = restoredDatabase(request);
  const std::string turn = db + ".point-turn";
  const PointsRun beside = runWithWritesAtPoint(request, user, db, point, write.writes, turn);
  if (!beside.watched.error.empty()) {
    removeCopy(turn);
    return beside.watched.error + "\n";
  }
  if (!beside.watched.waited) return "";  // the run took another way before the place
  std::vector<std::string> besideValues;
  for (const MovedColumn& moved : write.moved) besideValues.push_back(valueNow(db, moved, error));
  const std::vector<RowChange> after = afterPoint(beside.points[point - 1], beside.watched.changes);
  if (judgeRights) {
    const std::vector<std::string> violations =
        mm::oracle::rightsViolations(whatActs(after), user, turn, oracleContext(request, beside.watched.run), &error);
    if (!violations.empty())
      problems += "  after the place, changed rows no right of the user covers once the second writer committed "
                  "there:\n    " + mm::oracle::joinLines(violations) + "\n";
  }
  removeCopy(turn);
  if (write.kind == PointWrite::Kind::Values) {
    // Run alone on the state the second writer leaves: a column the request
    // keeps there must keep the writer's value beside it too, and a text
    // the writer moved away is one it writes there too or not at all.
    const std::string aloneDb = restoredDatabase(request);
    std::string unwritten;
    if (commitOtherWrites(aloneDb, write.writes, unwritten)) {
      const WatchedRun alone = runWatched(request, user, aloneDb);
      const std::vector<std::string> writtenBeside = textsStored(after);
      const std::vector<std::string> writtenAlone = textsStored(alone.changes);
      for (size_t i = 0; i < write.moved.size(); ++i) {
        const MovedColumn& moved = write.moved[i];
        const std::string want = mm::db::asText(moved.value);
        if (valueNow(aloneDb, moved, error) == want && besideValues[i] != want)
          problems += "  the second writer's " + moved.table + "#" + std::to_string(moved.rowid) + "." +
                      moved.column + " = " + want + ", committed at the place, was lost: the request left " +
                      besideValues[i] + " (run alone on that state it keeps the writer's value)\n";
        const auto* was = std::get_if<std::string>(&moved.was);
        if (was != nullptr && !was->empty() && holdsText(writtenBeside, *was) && !holdsText(writtenAlone, *was))
          problems += "  stored \"" + *was + "\" after the place, the " + moved.table + "#" +
                      std::to_string(moved.rowid) + "." + moved.column + " it read before it, which the second "
                      "writer had moved to \"" + want + "\" there (run alone on that state it stores no \"" + *was +
                      "\")\n";
      }
    }
  }
  if (!error.empty()) problems += "  the oracle could not read a database: " + error + "\n";
  return problems;
}

class TwoWritersAtPoints : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    mm::oracle::installChangeHook();
    installReadHook();
    mm::log::setQuiet(true);
  }
};

TEST_P(TwoWritersAtPoints, EachPlaceARequestLetsOthersInMeetsTheRevocationAndTheMovedRows) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kPointParts) {
    const CorpusRequest& request = all[i];
    SCOPED_TRACE(request.name);
    const std::string db = restoredDatabase(request);
    const PointsRun served = runNotingPoints(request, request.user, db);
    ASSERT_EQ(served.watched.error, "");
    if (served.points.empty()) continue;
    std::string error;
    const bool servedCovered = mm::oracle::rightsViolations(served.watched.changes, request.user, db,
                                                            oracleContext(request, served.watched.run), &error)
                                   .empty();
    ASSERT_EQ(error, "");
    const bool administrator = isAdministrator(db, request.user);
    for (size_t k = 1; k <= served.points.size(); ++k) {
      const LetIn& point = served.points[k - 1];
      const std::vector<RowChange> after = afterPoint(point, served.watched.changes);
      if (whatActs(after).empty()) continue;  // no work after it
      std::vector<PointWrite> writes;
      if (!administrator) {
        if (point.tablesRead.count("SecEntityRights") || point.tablesRead.count("SecCapabilities"))
          writes.push_back(revocation(request.user));
        if (std::optional<PointWrite> library = libraryMove(db, point.rowsRead, after, error))
          writes.push_back(std::move(*library));
        ASSERT_EQ(error, "");
      }
      for (PointWrite& move : valueMoves(point.rowsRead, after, served.watched.changes, kRowsMovedPerPoint))
        writes.push_back(std::move(move));
      for (const PointWrite& write : writes) {
        const std::string problems = write.kind == PointWrite::Kind::Revoke
                                         ? judgeRevoked(request, request.user, k, write)
                                         : judgeMoved(request, request.user, k, write, servedCovered);
        if (!problems.empty())
          ADD_FAILURE() << commandLine(request, request.user) << "\nat " << point.name << " (place " << k << " of "
                        << served.points.size() << " where it lets others in), a second writer committing "
                        << write.what << ":\n"
                        << problems;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, TwoWritersAtPoints, ::testing::Range(0, kPointParts));

}  // namespace
}  // namespace mm::test
