// Two writers where a request lets others in, over every request the
// oracle meets (TwoWriterRequests.h: the demo requests and seeds, the
// oracle's own, and each of them explored with the calls its database does
// not take answered as taken): at each outside call it makes holding no
// transaction, each commit point of its own and each end of a wait for its
// workers (TwoWriterRun.h, LetIn) that has work after it (a row of the main
// file changed, or an outside call that acts, OutsideCallRoles.h, by its
// purpose too; TwoWriterPlaces.h), a second writer does one thing at a time
// (TwoWriterMoves.h):
//   - every right and capability of the request's user taken away (when the
//     user is not the administrator and the request read a right before the
//     place): nothing more of the main file may change but the undoing its
//     failure handling makes (a row back as it stood before the request: a
//     mark cleared, a move put back, a row it made removed), no outside call
//     that acts may follow but the undoing calls (OutsideCallRoles.h,
//     knownUndoingCalls: suspended jobs woken), and the request must end as
//     a refusal or failure, so its reply does not answer as done what it
//     did not do;
//   - one row that grants the user a right taken away, the others left (a
//     right, a capability, a group membership; each in turn, where the user
//     holds two or more): what it changes after the place is judged by the
//     rights oracle against a copy of the database taken there;
//   - each row it read that lies in a library moved to library 3 (for a user
//     other than the administrator): judged the same way;
//   - the units whose right it found through another owner moved to
//     another one, a kind at a time (a history row's or an action's policy,
//     a store's copy; the controllers of a library; the media agent rule's
//     switch): judged the same way, and where the request run alone on the
//     state that writer leaves is refused, it must stop as after the
//     revocation;
//   - one at a time, up to kRowsMovedPerPoint rows, a row it read or
//     changes after the place moved on in the columns it acts on there (a
//     text it read before and stores after, in any row of the main file;
//     every column of a row it changes after that it leaves as it was): the
//     rights oracle judges what it changes after the place against the copy
//     there; a column the writer moved keeps the writer's value where the
//     request run alone on the state the writer leaves keeps it (no lost
//     update); a text the writer moved away is stored after the place only
//     where the run alone on that state stores it too (no task or row
//     resting on the value read before); and no call that acts after the
//     place goes to a row the writer moved where the run alone makes no such
//     call (a job stopped that is no longer running);
//   - the write lock of the main file taken and held until the request
//     ended, far past its busy time-out: nothing more of the main file
//     changes, no call that acts follows but the undoing ones where the
//     request remembered granted rights (their turn cannot begin; a
//     worker's call aside, whose worker asks them on connections of its
//     own, which read as ever), and the
//     request ends as a failure where its run alone did work after the place
//     that needs a turn.
// Whatever the writer, a run that ends as a refusal or failure keeps the
// records of what it did before the place, its reply says what stayed when
// changes of the main file stay, and nothing it stopped stays stopped; in
// every run each undoing call takes back a call the run itself made on the
// same target, once.  And a run with no second writer is never stopped: a
// stop with no other writer is a stop by its own change.
// The rows of kPlaceRows are requests no request the oracle meets can stand
// for (the outside world must change at the place too), each with its place
// and second writer given; and requests beside a second writer that
// changes only what they must go on beside (goesOnBeside: what they neither
// read nor need, or a unit moved to where the user holds the right too),
// which must end as beside the outside world's change alone.  A last test holds the requests the oracle meets
// to the places their registrations have (TwoWriterPlaces.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RightsOracle.h"
#include "gui_server/frame/RequestCommitPoints.h"
#include "gui_server/frame/RequestRefusal.h"
#include "oracles/CommitPointNames.h"
#include "oracles/EndStates.h"
#include "oracles/KeptAfterFailure.h"
#include "oracles/KnownFaults.h"
#include "oracles/OracleSuite.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RecordedValues.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "oracles/TwoWriterMoves.h"
#include "oracles/TwoWriterPlaces.h"
#include "oracles/TwoWriterRequests.h"
#include "oracles/TwoWriterRun.h"
#include "platform/effects/CallRoles.h"
#include "platform/log/LogSink.h"

namespace mm::test {
namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

constexpr int kPointParts = 8;
// Of the rows a request read or changes after a place, how many a second
// writer moves on there (one run each).
constexpr size_t kRowsMovedPerPoint = 3;
// Of the rows a request read before a place, how many a second writer
// moves there every column it read of (one run each, and one run alone).
constexpr size_t kReadRowsMovedPerPoint = 3;
// The judgements of KnownFaults.h's rows this test makes.
constexpr std::string_view kEndState = kEndStateJudgement;
constexpr std::string_view kValueReadBefore = kValueReadBeforeJudgement;

// Of CHANGES (a run's changes after a place), what a right must cover at
// the time: the rows of the main file and the outside calls that act
// (OutsideCallRoles.h).  The records tell of what was done, and are judged
// with the changes they tell of; a call that takes back what the request
// did (waking the jobs it stopped) is judged with what it takes back.
std::vector<RowChange> whatActs(std::vector<RowChange> changes) {
  std::erase_if(changes, [](const RowChange& change) {
    if (change.file == DbFileKind::Main) return false;
    if (!isRecordedCall(change)) return true;
    const SqlValue* family = change.value("family");
    const SqlValue* operation = change.value("operation");
    if (family == nullptr || operation == nullptr) return true;
    const std::string familyText = mm::db::asText(*family);
    const std::string operationText = mm::db::asText(*operation);
    return undoingCall(familyText + "." + operationText) != nullptr || !recordedCallActs(familyText, operationText);
  });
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

// The hooks the runs here need: the oracles' (OracleSuite.h), and the
// read notes.
void installHooks() {
  installOracleHooks();
  installReadHook();
}

bool stopped(const CorpusRun& run) { return saysStopped(run.out); }

// The problems of the undoing calls of RUN (answered as a failure when
// FAILED): each takes back a call the run made before it on the same
// target, once; and a failed run takes back each call it made that an
// undoing call takes back (a job it stopped is not left stopped).
std::string undoingProblems(const PointsRun& run, bool failed) {
  std::string problems;
  std::map<std::pair<std::string, std::string>, int> open;  // (call taken back, target) -> made, not yet taken back
  for (const CallMade& call : run.calls) {
    if (const KnownCallRole* undoing = undoingCall(call.name)) {
      int& made = open[{std::string(undoing->takesBack), call.target}];
      if (made == 0)
        problems += "  " + call.name + " on [" + call.target + "], which takes back " +
                    std::string(undoing->takesBack) + ", made where the run made no such call it had not taken back "
                    "yet: it undoes what it did not do\n";
      else
        --made;
      continue;
    }
    const bool undoable = std::any_of(knownUndoingCalls().begin(), knownUndoingCalls().end(),
                                      [&](const KnownCallRole& row) { return row.takesBack == call.name; });
    if (undoable) ++open[{call.name, call.target}];
  }
  if (failed)
    for (const auto& [call, made] : open)
      if (made > 0)
        problems += "  ended as a failure with " + call.first + " on [" + call.second +
                    "] made and not taken back: what it stopped stays stopped\n";
  return problems;
}

// The place of FROM's (1-based) in RUN, by its name and how many places of
// that name come before it; 0 when RUN has none such.
size_t samePlace(const PointsRun& from, size_t place, const PointsRun& run) {
  const std::string& name = from.points[place - 1].name;
  size_t occurrence = 0;
  for (size_t k = 1; k <= place; ++k) occurrence += from.points[k - 1].name == name;
  for (size_t k = 1; k <= run.points.size(); ++k)
    if (run.points[k - 1].name == name && --occurrence == 0) return k;
  return 0;
}

// The texts a record holds: each value of its JSON ("value":"...") where it
// holds such (an audit record's parameters), else its texts as they stand.
std::vector<std::string> recordTexts(const RowChange& record) {
  std::vector<std::string> out;
  for (const SqlValue& value : record.after.values) {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) continue;
    static const std::string kValue = "\"value\":\"";
    size_t at = text->find(kValue);
    if (at == std::string::npos) {
      out.push_back(*text);
      continue;
    }
    for (; at != std::string::npos; at = text->find(kValue, at)) {
      at += kValue.size();
      std::string found;
      for (; at < text->size() && (*text)[at] != '"'; ++at) found += (*text)[at] == '\\' ? (*text)[++at] : (*text)[at];
      out.push_back(found);
    }
  }
  return out;
}

// The problems of the records BESIDE (a run stopped at its place) kept from
// before the place: none names a text that only the work after the place
// stores (SERVED, the run alone, stores it after the place; BESIDE stores
// it nowhere, and the request read it nowhere before the place): a record
// of what was not done.  None where SERVED did not come to the place.
std::string recordTextsProblems(const PointsRun& served, const PointsRun& beside) {
  const size_t place = samePlace(beside, beside.writtenAt, served);
  if (place == 0) return "";
  const LetIn& servedThere = served.points[place - 1];
  const std::vector<std::string> storedAfter = textsStored(afterPoint(servedThere, served.watched.changes));
  const std::vector<std::string> storedBeside = textsStored(beside.watched.changes);
  std::vector<std::string> read;
  for (const RowRead& row : servedThere.rowsRead)
    for (const auto& [column, value] : row.values)
      if (const auto* text = std::get_if<std::string>(&value)) read.push_back(*text);
  std::string problems;
  for (const RowChange& record : beside.points[beside.writtenAt - 1].changes) {
    if (record.file != DbFileKind::Platform || isRecordedCall(record) || !record.inserted()) continue;
    for (const std::string& text : recordTexts(record)) {
      if (text.size() < 3 || !holdsText(storedAfter, text) || holdsText(storedBeside, text) ||
          std::find(read.begin(), read.end(), text) != read.end())
        continue;
      problems += "  a record kept from before the place names \"" + text + "\", which only the work after the "
                  "place stores (the run alone stores it there; this run stored it nowhere): a record of what was "
                  "not done: " + record.describe() + "\n";
      break;
    }
  }
  return problems;
}

// The problems of BESIDE, a run of REQUEST answered as a refusal or failure
// once a second writer did its work at its place: the records it wrote of
// what it did before the place stay, and, where the writer stopped it
// (SAYSWHATSTAYED: a right taken away, a unit moved) and changes of the
// main file stay, its reply says what stayed (the stop's text, or what
// KeptAfterFailure.h lists for its request and the place or the last commit
// point it passed).  A failure of its own after a value moved or the
// database found busy is the whole-or-nothing oracle's to judge.
std::string stopProblems(const PlaceRequest& request, const PointsRun& served, const PointsRun& beside,
                         bool saysWhatStayed) {
  std::string problems;
  const LetIn& there = beside.points[beside.writtenAt - 1];
  problems += recordTextsProblems(served, beside);
  for (const RowChange& record : there.changes) {
    if (record.file != DbFileKind::Platform || isRecordedCall(record) || !record.inserted()) continue;
    const auto kept = std::find_if(beside.watched.changes.begin(), beside.watched.changes.end(),
                                   [&](const RowChange& end) {
                                     return end.file == record.file && end.table == record.table &&
                                            end.rowid == record.rowid && end.after.present &&
                                            end.after.values == record.after.values;
                                   });
    if (kept == beside.watched.changes.end())
      problems += "  a record of what it did before the place is gone after its failure: " + record.describe() + "\n";
  }
  const bool keptChanges = std::any_of(beside.watched.changes.begin(), beside.watched.changes.end(),
                                       [](const RowChange& change) { return change.file == DbFileKind::Main; });
  if (!saysWhatStayed || !keptChanges || stopped(beside.watched.run)) return problems;
  const std::string handler = oracleContext(request.request, beside.watched.run).handler;
  for (const std::string& place : {there.name, beside.points.back().name})
    if (const KeptAfterFailure* row = keptAfterFailure(handler, place))
      for (std::string_view text : row->replies)
        if (beside.watched.run.out.find(text) != std::string::npos) return problems;
  problems += "  ended as a failure keeping changes of the main file it made before the place, and its reply "
              "says nothing of what stayed (neither a stop's text nor one KeptAfterFailure.h lists for {\"" +
              handler + "\", \"" + there.name + "\"}):\n" + beside.watched.run.out + "\n";
  return problems;
}

// The problems of every run beside a second writer: its undoing calls, and
// what a failure keeps (its reply judged where a right or where a unit lies
// stopped it: SAYSWHATSTAYED).
std::string endProblems(const PlaceRequest& request, const PointsRun& served, const PointsRun& beside,
                        bool saysWhatStayed) {
  const bool failed = oracleContext(request.request, beside.watched.run).failed;
  std::string problems = undoingProblems(beside, failed);
  if (failed) problems += stopProblems(request, served, beside, saysWhatStayed);
  return problems;
}

// The rows of the main file WRITES (a second writer's) change: a row by its
// bound row id, or, for a write that names none, its whole table.
WriterRows writerRows(const std::vector<OtherWrite>& writes) {
  static const std::regex table(R"re(^(?:UPDATE(?: OR [A-Z]+)?|DELETE FROM|INSERT(?: OR [A-Z]+)? INTO)\s+"?([A-Za-z_0-9]+)"?)re",
                                std::regex::icase);
  WriterRows out;
  for (const OtherWrite& write : writes) {
    std::smatch found;
    if (!std::regex_search(write.sql, found, table)) continue;
    const auto rowid = std::find_if(write.binds.begin(), write.binds.end(),
                                    [](const auto& bind) { return bind.first == ":rowid"; });
    if (rowid != write.binds.end()) out.rows.insert({found[1], mm::db::asInt(rowid->second)});
    else out.tables.insert(found[1]);
  }
  return out;
}

// The problems of BESIDE's end state, unit by unit (EndStates.h): each unit
// as before the request, put back with its record, as the run alone on the
// state before (SERVED) or on the state the writer left (ALONE, where there
// is one) left it with that run's records, or named by the reply as
// staying; the rows the writer changed (WRITES) aside.  DB is read as it
// stands.  None for a row of kPlaceRows, which no run alone stands beside.
std::string endStateLines(const PlaceRequest& request, const PointsRun& served, const PointsRun& beside,
                          const std::vector<OtherWrite>& writes, const WatchedRun* alone, const std::string& db) {
  if (served.points.empty() && served.watched.changes.empty()) return "";
  EndStateRun judged;
  judged.changes = &beside.watched.changes;
  for (const LetIn& point : beside.points) judged.commitPoints.push_back(&point.changes);
  judged.reply = beside.watched.run.out;
  const mm::oracle::RequestContext context = oracleContext(request.request, beside.watched.run);
  std::string error;
  mm::oracle::ReadFiles files(db);
  std::string problems;
  for (const EndStateProblem& problem :
       endStateProblems(DoneRuns{&served.watched.changes, alone != nullptr ? &alone->changes : nullptr}, judged, files,
                        context, writerRows(writes), error))
    if (knownFault(context.handler, kEndState, problem.text) == nullptr) problems += "  " + problem.text + "\n";
  if (!error.empty()) problems += "  the end-state judgement could not read the database: " + error + "\n";
  return problems;
}

// PROBLEMS (a judgement's lines: each problem begins with two spaces, its
// lines after it with more) without those KnownFaults.h lists for the
// request of HANDLER under JUDGEMENT.
std::string withoutKnown(const std::string& problems, const std::string& handler, std::string_view judgement) {
  std::vector<std::string> entries;
  size_t at = 0;
  while (at < problems.size()) {
    size_t end = problems.find('\n', at);
    end = end == std::string::npos ? problems.size() : end + 1;
    const std::string line = problems.substr(at, end - at);
    const bool starts = line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ';
    if (starts || entries.empty()) entries.push_back(line);
    else entries.back() += line;
    at = end;
  }
  std::string out;
  for (const std::string& entry : entries)
    if (knownFault(handler, judgement, entry) == nullptr) out += entry;
  return out;
}

// A run beside a second writer at a place, judged.
struct Judged {
  bool reached = false;  // the run came to the place and the writer did its work there
  std::string problems;
};

// The problems of BESIDE, a run of REQUEST that may change nothing more
// after its place (WHY: its rights are gone, it cannot write): nothing more
// of the main file changes but an undoing write, none kept by a later
// named commit point either (though put back after it), no outside call
// that acts follows but an undoing call (only where NOCALLS; a worker's too
// unless WORKERSASK), and it ends as a refusal or failure (only where
// MUSTFAIL).
std::string stoppedProblems(const PlaceRequest& request, const PointsRun& beside, const std::string& why,
                            bool noCalls, bool mustFail, bool workersAsk = false) {
  std::string problems;
  const size_t point = beside.writtenAt;
  const LetIn& there = beside.points[point - 1];
  for (const RowChange& change : afterPoint(there, beside.watched.changes))
    if (change.file == DbFileKind::Main && !undoes(change, there.changes))
      problems += "  changed once " + why + ": " + change.describe() + "\n";
  for (size_t k = point + 1; k <= beside.points.size(); ++k) {
    const LetIn& later = beside.points[k - 1];
    if (!later.name.starts_with("point ")) continue;
    for (const RowChange& change : changedAfter(there.changes, later.changes))
      if (change.file == DbFileKind::Main && !undoes(change, there.changes))
        problems += "  kept at " + later.name + " once " + why + ": " + change.describe() + "\n";
  }
  if (noCalls)
    for (const CallMade& call : actingCallsAfter(beside, point))
      if (undoingCall(call.name) == nullptr && !(workersAsk && call.byWorker))
        problems += "  an outside call that acts made once " + why + ": " + call.name + " on [" + call.target + "]\n";
  if (mustFail && !oracleContext(request.request, beside.watched.run).failed)
    problems += "  answered as served (exit status " + std::to_string(beside.watched.run.status) + ") once " + why +
                ": a reply that does not say what was not done:\n" + beside.watched.run.out + "\n";
  return problems;
}

// REQUEST run as USER with its rights taken away (WRITE) at the place AT it
// lets others in: nothing more of the main file changes but an undoing
// write, no outside call that acts follows but an undoing call, and it ends
// as a refusal or failure.
Judged judgeRevoked(const PlaceRequest& request, int user, const AtPlace& at, const PointWrite& write,
                    const PointsRun& served) {
  Judged out;
  std::string error;
  const std::string db = preparedDatabase(request.request, request.fixture, error);
  if (!error.empty()) {
    out.problems = "  the fixture: " + error + "\n";
    return out;
  }
  const std::string turn = db + ".point-turn";
  const PointsRun beside = runWithWritesAtPoint(request.request, user, db, at, write.writes, turn, request.answers);
  removeDatabaseCopy(turn);
  if (!beside.watched.error.empty()) {
    out.problems = "  " + beside.watched.error + "\n";
    return out;
  }
  out.reached = beside.watched.waited;
  if (!out.reached) return out;  // the run took another way before the place
  out.problems = stoppedProblems(request, beside, "its user's rights were gone", true, true) +
                 endProblems(request, served, beside, true) +
                 endStateLines(request, served, beside, write.writes, nullptr, db);
  return out;
}

// REQUEST run as USER with the write lock of its database held from the
// place AT to its end (SERVED: its run alone, whose work after the place
// needs a turn): nothing more of the main file changes but an undoing
// write, no call that acts follows but the undoing ones where it
// remembered granted rights, and it ends as a failure where its run alone
// did work after the place.
Judged judgeLocked(const PlaceRequest& request, int user, const AtPlace& at, const PointsRun& served) {
  Judged out;
  std::string error;
  const std::string db = preparedDatabase(request.request, request.fixture, error);
  if (!error.empty()) {
    out.problems = "  the fixture: " + error + "\n";
    return out;
  }
  const PointsRun beside = runWithLockAtPoint(request.request, user, db, at, request.answers);
  if (!beside.watched.error.empty()) {
    out.problems = "  " + beside.watched.error + "\n";
    return out;
  }
  out.reached = beside.watched.waited;
  if (!out.reached) return out;
  const LetIn& there = beside.points[beside.writtenAt - 1];
  const size_t place = samePlace(beside, beside.writtenAt, served);
  if (place == 0) return out;
  const std::vector<RowChange> servedAfter = afterPoint(served.points[place - 1], served.watched.changes);
  const bool servedWrote = std::any_of(servedAfter.begin(), servedAfter.end(),
                                       [](const RowChange& change) { return change.file == DbFileKind::Main; });
  const bool grants = there.grants > 0;
  // A worker asks the request's rights again before each call that acts on
  // connections of its own, which read as ever while another connection
  // holds the write lock: it needs no turn, so its call rests on rights
  // asked at the call, as with no writer (the other writers judge it).
  out.problems = stoppedProblems(request, beside, "another connection held the write lock past its busy time-out",
                                 grants, servedWrote || (grants && !actingCallsAfter(served, place).empty()), true) +
                 endProblems(request, served, beside, false) + endStateLines(request, served, beside, {}, nullptr, db);
  return out;
}

// The value of MOVED's column in DB as it stands, as text.
std::string valueNow(mm::oracle::ReadFiles& files, const MovedColumn& moved, std::string& error) {
  return queryOneValue(files, "SELECT " + quotedName(moved.column) + " FROM " + quotedName(moved.table) +
                               " WHERE rowid = " + std::to_string(moved.rowid),
                       error)
      .value_or("(unread)");
}

// True when RUN (a run alone) was refused: answered as a refusal or failure
// with no change of the main file and no call that acts.
bool refusedAlone(const PlaceRequest& request, const WatchedRun& run) {
  if (!oracleContext(request.request, run.run).failed) return false;
  return std::none_of(run.changes.begin(), run.changes.end(), [](const RowChange& change) {
    if (change.file == DbFileKind::Main) return true;
    if (!isRecordedCall(change) || !change.inserted()) return false;
    const SqlValue* family = change.value("family");
    const SqlValue* operation = change.value("operation");
    const SqlValue* result = change.value("result");
    return family != nullptr && operation != nullptr && result != nullptr &&
           mm::db::asText(*result) != mm::effects::outcomeName(mm::effects::Outcome::Refused) &&
           recordedCallActs(mm::db::asText(*family), mm::db::asText(*operation));
  });
}

// True when TARGET (an outside call's) names the row of ROW (a column the
// second writer moved, of MOVED): its row id, the value of its table's
// first key column there (FILES), or a text the writer moved away from it.
bool targetNames(const std::string& target, const std::vector<MovedColumn>& moved, const MovedColumn& row,
                 mm::oracle::ReadFiles& files, std::string& error) {
  if (target == std::to_string(row.rowid)) return true;
  for (const TableColumn& column : tableColumns(files, row.table, error)) {
    if (!column.key) continue;
    if (queryOneValue(files, "SELECT " + quotedName(column.name) + " FROM " + quotedName(row.table) +
                              " WHERE rowid = " + std::to_string(row.rowid),
                      error) == target)
      return true;
    break;
  }
  return std::any_of(moved.begin(), moved.end(), [&](const MovedColumn& column) {
    const auto* was = std::get_if<std::string>(&column.was);
    return column.table == row.table && column.rowid == row.rowid && was != nullptr && target == *was;
  });
}

// CHANGES (what a run changed after its place THERE) with each row of the
// main file that the run had not changed by the place and that the second
// writer moved there (MOVED) counted from the writer's values in the
// columns it moved, not from before the request: a row the writer moved
// and the request wrote after (and put back) is the request's change only
// in what differs from the writer's values.  Rows that end as they stood
// there are none.
std::vector<RowChange> fromStateThere(std::vector<RowChange> changes, const LetIn& there,
                                      const std::vector<MovedColumn>& moved) {
  for (RowChange& change : changes) {
    if (change.file != DbFileKind::Main || !change.before.present) continue;
    const bool changedBefore = std::any_of(there.changes.begin(), there.changes.end(), [&](const RowChange& row) {
      return row.file == change.file && row.table == change.table && row.rowid == change.rowid;
    });
    if (changedBefore) continue;
    for (const MovedColumn& column : moved) {
      if (column.table != change.table || column.rowid != change.rowid) continue;
      const auto at = std::find(change.columns.begin(), change.columns.end(), column.column);
      if (at != change.columns.end())
        change.before.values[static_cast<size_t>(at - change.columns.begin())] = column.value;
    }
  }
  std::erase_if(changes, [](const RowChange& change) {
    return change.file == DbFileKind::Main && change.before.present && change.after.present &&
           change.before.values == change.after.values;
  });
  return changes;
}

// REQUEST run as USER with WRITE (one right taken away, units moved to
// another owner or library, or a row moved on) committed at the place AT it
// lets others in: what it changed after the place is judged by the rights
// oracle against the state there (when JUDGERIGHTS); for another owner,
// where the request run alone on the state the writer leaves is refused,
// it stops; for moved values, no column the writer moved is put back where
// the request, run alone on the state the writer leaves, keeps it, no text
// the writer moved away is stored after the place where the run alone does
// not store it, and no call that acts goes after the place to a row the
// writer moved where the run alone makes no such call; and where DECIDEDON
// (the values moved are ones the request decides on, not a name it had
// already taken to the entity it acts on) and the run alone is refused, it
// stops, keeping nothing after the place.
Judged judgeMoved(const PlaceRequest& request, int user, const AtPlace& at, const PointWrite& write,
                  bool judgeRights, const PointsRun& served, bool decidedOn = false) {
  Judged out;
  std::string error;
  std::string& problems = out.problems;
  const std::string db = preparedDatabase(request.request, request.fixture, error);
  if (!error.empty()) {
    problems = "  the fixture: " + error + "\n";
    return out;
  }
  const std::string turn = db + ".point-turn";
  const PointsRun beside = runWithWritesAtPoint(request.request, user, db, at, write.writes, turn, request.answers);
  if (!beside.watched.error.empty()) {
    removeDatabaseCopy(turn);
    problems = "  " + beside.watched.error + "\n";
    return out;
  }
  out.reached = beside.watched.waited;
  if (!out.reached) {
    removeDatabaseCopy(turn);
    return out;  // the run took another way before the place
  }
  std::vector<std::string> besideValues;
  {
    mm::oracle::ReadFiles files(db);
    for (const MovedColumn& moved : write.moved) besideValues.push_back(valueNow(files, moved, error));
  }
  const std::vector<RowChange> after = fromStateThere(
      withoutCallsDecidedBefore(beside, beside.writtenAt,
                                afterPoint(beside.points[beside.writtenAt - 1], beside.watched.changes)),
      beside.points[beside.writtenAt - 1], write.moved);
  // A row moved on in every column the request read (a client's name and
  // host name among them) leaves the request's place as it was, but what
  // names it: the rights are the other writers'.
  if (judgeRights && !write.readColumns) {
    // What its failure handling takes back needs no right of the turn.
    std::vector<RowChange> acting = whatActs(after);
    const LetIn& there = beside.points[beside.writtenAt - 1];
    std::erase_if(acting, [&](const RowChange& change) { return undoes(change, there.changes); });
    const std::vector<std::string> violations = mm::oracle::rightsViolations(
        acting, user, turn, oracleContext(request.request, beside.watched.run), &error);
    if (!violations.empty())
      problems += "  after the place, changed rows no right of the user covers once the second writer committed "
                  "there:\n    " + mm::oracle::joinLines(violations) + "\n";
  }
  removeDatabaseCopy(turn);
  const bool byRights = write.kind != PointWrite::Kind::Values;
  problems += endProblems(request, served, beside, byRights);
  if (write.kind != PointWrite::Kind::Values && write.kind != PointWrite::Kind::Owner) {
    problems += endStateLines(request, served, beside, write.writes, nullptr, db);
    return out;
  }
  // Run alone on the state the second writer leaves.
  const std::string aloneDb = preparedDatabase(request.request, request.fixture, error);
  std::string unwritten;
  if (!error.empty() || !commitOtherWrites(aloneDb, write.writes, unwritten)) {
    if (!error.empty()) problems += "  the oracle could not read a database: " + error + "\n";
    return out;
  }
  const WatchedRun alone = runWatched(request.request, user, aloneDb, request.answers);
  // Judged on the state the run alone left (the same file): the units are
  // found from the runs' change records first.
  problems += endStateLines(request, served, beside, write.writes, &alone, db);
  mm::oracle::ReadFiles aloneFiles(aloneDb);  // the state the run alone left, read to the end
  // The request run alone there is refused: after the place, beside the
  // writer, it does nothing it could not do from the start (it reads again
  // what it acts on).
  const bool refused = refusedAlone(request, alone);
  if (write.kind == PointWrite::Kind::Owner) {
    if (refused)
      problems += stoppedProblems(request, beside, "the units its rights were found through lay elsewhere "
                                  "(run alone on that state it is refused)", true, true);
    return out;
  }
  if (refused && decidedOn)
    problems += stoppedProblems(request, beside, "the second writer had moved what it decides on (run alone on that "
                                "state it is refused)", true, true);
  // A value of its own that the writer replaced and that stands at the
  // end: no call after the place goes to its row as if its own stood (the
  // engine told to prune a store whose switch another writer turned off),
  // unless the request stopped.
  if (!stopped(beside.watched.run)) {
    for (size_t i = 0; i < write.moved.size(); ++i) {
      const MovedColumn& moved = write.moved[i];
      if (!moved.own || besideValues[i] != mm::db::asText(moved.value)) continue;
      for (const CallMade& call : beside.calls) {
        if (call.placesBefore < beside.writtenAt || undoingCall(call.name) != nullptr ||
            !targetNames(call.target, write.moved, moved, aloneFiles, error))
          continue;
        problems += "  " + call.name + " on [" + call.target + "] made after the place, though the second writer had "
                    "replaced " + moved.table + "#" + std::to_string(moved.rowid) + "." + moved.column + ", a value "
                    "of the request's own, by " + mm::db::asText(moved.value) + ", which stands at its end: it went "
                    "on as if its own value stood, and did not stop\n";
        break;
      }
    }
  }
  // A record or call made after the place carries the value stored then,
  // or the request stopped.
  if (write.readColumns && !stopped(beside.watched.run)) {
    const std::string handler = oracleContext(request.request, beside.watched.run).handler;
    const LetIn& there = beside.points[beside.writtenAt - 1];
    const std::string placeCall = there.name.starts_with("call ") ? there.name.substr(5) : std::string();
    for (const std::string& stale :
         staleRecordedValues(served.watched.changes, alone.changes, beside.watched.changes, there.changes, placeCall))
      if (knownFault(handler, kValueReadBefore, stale) == nullptr)
        problems += "  " + stale + " (a value read before the place, recorded or sent after it without reading it "
                    "again)\n";
  }
  // A column the request keeps there must keep the writer's value beside it
  // too, a text the writer moved away is one it stores there too or not at
  // all, and a call to a row the writer moved is one it makes there too.
  const bool besideFailed = oracleContext(request.request, beside.watched.run).failed;
  const std::vector<std::string> storedBeside = textsStored(after);
  const std::vector<std::string> storedAlone = textsStored(alone.changes);
  for (size_t i = 0; i < write.moved.size(); ++i) {
    const MovedColumn& moved = write.moved[i];
    const std::string want = mm::db::asText(moved.value);
    if (valueNow(aloneFiles, moved, error) == want && besideValues[i] != want)
      problems += "  the second writer's " + moved.table + "#" + std::to_string(moved.rowid) + "." + moved.column +
                  " = " + want + ", committed at the place, was lost: the request left " + besideValues[i] +
                  " (run alone on that state it keeps the writer's value)\n";
    const auto* was = std::get_if<std::string>(&moved.was);
    if (moved.own && was != nullptr && !was->empty() && besideValues[i] == want && !besideFailed &&
        beside.watched.run.out.find(*was) != std::string::npos)
      problems += "  answered as served naming \"" + *was + "\", its own " + moved.table + "#" +
                  std::to_string(moved.rowid) + "." + moved.column + ", which the second writer had replaced by \"" +
                  want + "\" at the place, and the store holds \"" + want + "\": after the place it went on on "
                  "its own value, and its reply tells of what is not stored\n";
    if (was != nullptr && !was->empty() && holdsText(storedBeside, *was) && !holdsText(storedAlone, *was))
      problems += "  stored \"" + *was + "\" after the place, the " + moved.table + "#" +
                  std::to_string(moved.rowid) + "." + moved.column + " it read before it, which the second "
                  "writer had moved to \"" + want + "\" there (run alone on that state it stores no \"" + *was +
                  "\")\n";
  }
  std::vector<std::pair<std::string, std::string>> aloneCalls;  // name, target
  for (const RowChange& change : alone.changes) {
    if (!isRecordedCall(change) || !change.inserted()) continue;
    const SqlValue* family = change.value("family");
    const SqlValue* operation = change.value("operation");
    const SqlValue* target = change.value("target");
    if (family != nullptr && operation != nullptr && target != nullptr)
      aloneCalls.emplace_back(mm::db::asText(*family) + "." + mm::db::asText(*operation), mm::db::asText(*target));
  }
  // A run alone refused from the start took no way to compare with.
  for (const CallMade& call : refused ? std::vector<CallMade>{} : actingCallsAfter(beside, beside.writtenAt)) {
    if (undoingCall(call.name) != nullptr) continue;
    for (const MovedColumn& moved : write.moved) {
      if (!targetNames(call.target, write.moved, moved, aloneFiles, error)) continue;
      if (std::find(aloneCalls.begin(), aloneCalls.end(), std::make_pair(call.name, call.target)) != aloneCalls.end())
        continue;
      std::string columns;
      for (const MovedColumn& column : write.moved)
        if (column.table == moved.table && column.rowid == moved.rowid)
          columns += (columns.empty() ? "" : ", ") + column.column + " to " + mm::db::asText(column.value);
      problems += "  " + call.name + " on [" + call.target + "] made after the place, though the second writer had "
                  "moved " + moved.table + "#" + std::to_string(moved.rowid) + " there (" + columns +
                  "; run alone on that state it makes no such call): it acted on what it read before the place\n";
      break;
    }
  }
  if (!error.empty()) problems += "  the oracle could not read a database: " + error + "\n";
  if (write.readColumns)
    problems = withoutKnown(problems, oracleContext(request.request, beside.watched.run).handler, kValueReadBefore);
  return out;
}

// The requests the oracle meets whose index is PART modulo kPointParts.
bool inPart(size_t index, int part) { return index % kPointParts == static_cast<size_t>(part); }

// The problems of the records SERVED (a run as DB left it) wrote by its
// POINT-th place: a row of the main file it first changed after the place
// whose one record (the audit map, fuzz/oracles/AuditMap.h) was committed by
// the place told of that change before it was made: the record stays when
// the request stops at the place, without the change.  (A row it changed
// before the place too counts as that earlier change's, its record with it.)
std::string recordsAheadProblems(const PlaceRequest& request, const PointsRun& served, size_t point,
                                 mm::oracle::ReadFiles& files) {
  const LetIn& there = served.points[point - 1];
  const auto isRecord = [](const RowChange& change) {
    return change.file == DbFileKind::Platform && !isRecordedCall(change) && change.inserted();
  };
  const auto changedBefore = [&](const RowChange& change) {
    return std::any_of(there.changes.begin(), there.changes.end(), [&](const RowChange& row) {
      return row.file == change.file && row.table == change.table && row.rowid == change.rowid;
    });
  };
  std::vector<RowChange> judged;
  bool firstChanges = false;
  for (const RowChange& change : afterPoint(there, served.watched.changes)) {
    if (change.file == DbFileKind::Main && !changedBefore(change)) {
      judged.push_back(change);
      firstChanges = true;
    } else if (isRecord(change)) {
      judged.push_back(change);
    }
  }
  if (!firstChanges) return "";
  std::vector<RowChange> withEarlier = judged;
  for (const RowChange& record : there.changes)
    if (isRecord(record)) withEarlier.push_back(record);
  const mm::oracle::RequestContext context = oracleContext(request.request, served.watched.run);
  std::string error;
  const std::vector<std::string> withAll = mm::oracle::unauditedChanges(withEarlier, files, context, &error);
  const std::vector<std::string> withLater = mm::oracle::unauditedChanges(judged, files, context, &error);
  if (!error.empty()) return "  the audit map could not read the database: " + error + "\n";
  std::string problems;
  for (const std::string& line : withLater)
    if (std::find(withAll.begin(), withAll.end(), line) == withAll.end())
      problems += "  a change made after the place whose one record was committed by the place, before the "
                  "change it tells of (a stop there keeps the record without the change): " + line + "\n";
  return problems;
}

// REQUEST's problems with the second writers at each of SERVED's places
// with work after it (SERVED: its run alone as its own user, on DB as it
// left it), each reported to GoogleTest.
void meetAtEachPlace(const PlaceRequest& request, const PointsRun& served, const std::string& db) {
  const int user = request.request.user;
  std::string error;
  bool servedCovered = false;
  bool administrator = false;
  std::vector<PointWrite> withdrawn;
  {
    // Judged on DB as the served run left it, before a run beside a writer
    // puts it back.
    mm::oracle::ReadFiles files(db);
    servedCovered = mm::oracle::rightsViolations(served.watched.changes, user, files,
                                                 oracleContext(request.request, served.watched.run), &error)
                        .empty();
    ASSERT_EQ(error, "");
    administrator = isAdministrator(files, user);
    if (!administrator) {
      withdrawn = withdrawals(files, user, error);
      ASSERT_EQ(error, "");
    }
    for (size_t k = 1; k <= served.points.size(); ++k) {
      if (!worksAfter(served, k)) continue;
      const std::string problems = recordsAheadProblems(request, served, k, files);
      if (!problems.empty())
        ADD_FAILURE() << commandLine(request.request, user) << "\nat " << served.points[k - 1].name << " (place "
                      << k << " of " << served.points.size() << " where it lets others in), run with no second "
                      << "writer:\n" << problems;
    }
  }
  for (size_t k = 1; k <= served.points.size(); ++k) {
    const LetIn& point = served.points[k - 1];
    if (!worksAfter(served, k)) continue;
    const std::vector<RowChange> after = afterPoint(point, served.watched.changes);
    std::vector<PointWrite> writes;
    if (!administrator) {
      const bool rightsRead = point.tablesRead.count("SecEntityRights") || point.tablesRead.count("SecCapabilities");
      if (rightsRead) {
        writes.push_back(revocation(user));
        writes.insert(writes.end(), withdrawn.begin(), withdrawn.end());
      }
      mm::oracle::ReadFiles files(db);  // closed before the runs beside the writers
      if (std::optional<PointWrite> library = libraryMove(files, point.rowsRead, after, error))
        writes.push_back(std::move(*library));
      for (PointWrite& owner : ownerMoves(files, point.rowsRead, point.tablesRead, error))
        writes.push_back(std::move(owner));
      ASSERT_EQ(error, "");
    }
    for (PointWrite& move : valueMoves(point.rowsRead, point.changes, !actingCallsAfter(served, k).empty(), after,
                                       served.watched.changes, kRowsMovedPerPoint))
      writes.push_back(std::move(move));
    // Every column it read before the place, a row at a time, those it uses
    // after the place in a stored row, a record or a call first.
    std::set<std::string> usedAfter = recordedWords(after);
    for (std::string& text : textsStored(after)) usedAfter.insert(std::move(text));
    for (PointWrite& move : readColumnMoves(point.rowsRead, usedAfter, point.changes, after, kReadRowsMovedPerPoint))
      writes.push_back(std::move(move));
    // The place by its name: a worker's place may come before or after it.
    size_t occurrence = 0;
    for (size_t j = 1; j <= k; ++j) occurrence += served.points[j - 1].name == point.name;
    const AtPlace at{occurrence, point.name};
    const auto report = [&](const std::string& what, const std::string& problems) {
      if (!problems.empty())
        ADD_FAILURE() << commandLine(request.request, user) << "\nat " << point.name << " (place " << k << " of "
                      << served.points.size() << " where it lets others in), " << what << ":\n"
                      << problems;
    };
    for (const PointWrite& write : writes)
      report("a second writer committing " + write.what,
             write.kind == PointWrite::Kind::Revoke
                 ? judgeRevoked(request, user, at, write, served).problems
                 : judgeMoved(request, user, at, write, servedCovered, served).problems);
    report("a second writer holding the write lock to the request's end",
           judgeLocked(request, user, at, served).problems);
  }
}

class TwoWritersAtPoints : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { installHooks(); }
};

TEST_P(TwoWritersAtPoints, EachPlaceARequestLetsOthersInMeetsEachSecondWriter) {
  const std::vector<PlaceRequest>& all = placeRequests();
  ASSERT_GT(all.size(), 100u);
  for (size_t i = 0; i < all.size(); ++i) {
    if (!inPart(i, GetParam())) continue;
    const PlaceRequest& request = all[i];
    SCOPED_TRACE(request.request.name);
    std::string error;
    const std::string db = preparedDatabase(request.request, request.fixture, error);
    ASSERT_EQ(error, "");
    const PointsRun served = runNotingPoints(request.request, request.request.user, db, request.answers);
    ASSERT_EQ(served.watched.error, "");
    const bool failed = oracleContext(request.request, served.watched.run).failed;
    EXPECT_FALSE(stopped(served.watched.run))
        << commandLine(request.request, request.request.user)
        << "\nrun with no second writer, the request was stopped: a stop by its own change:\n"
        << served.watched.run.out;
    EXPECT_EQ(undoingProblems(served, failed), "") << commandLine(request.request, request.request.user);
    meetAtEachPlace(request, served, db);
    PointsRun exploredRun;
    const std::optional<PlaceRequest> other = explored(request, served, exploredRun, error);
    ASSERT_EQ(error, "");
    if (!other) continue;
    SCOPED_TRACE(other->request.name);
    // Met where it lets others in with work after it at a place the run
    // with its database's answers does not pass so.
    bool newPlace = false;
    for (size_t k = 1; k <= exploredRun.points.size() && !newPlace; ++k) {
      if (!worksAfter(exploredRun, k)) continue;
      newPlace = true;
      for (size_t j = 1; j <= served.points.size(); ++j)
        if (served.points[j - 1].name == exploredRun.points[k - 1].name && worksAfter(served, j)) newPlace = false;
    }
    if (!newPlace) continue;
    EXPECT_FALSE(stopped(exploredRun.watched.run))
        << commandLine(other->request, other->request.user)
        << "\nrun with no second writer, the request was stopped: a stop by its own change:\n"
        << exploredRun.watched.run.out;
    EXPECT_EQ(undoingProblems(exploredRun, oracleContext(other->request, exploredRun.watched.run).failed), "")
        << commandLine(other->request, other->request.user);
    meetAtEachPlace(*other, exploredRun, db);
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, TwoWritersAtPoints, ::testing::Range(0, kPointParts));

// A column another writer moves on in a row of the prepared database: the
// row by its key, the value it holds and the one it is given.
struct RowMove {
  const char* table;
  const char* where;  // the row's key, as an SQL condition
  const char* column;
  SqlValue was;
  SqlValue value;
};

// A request no request the oracle meets can stand for, with the second
// writer at one of its places given: one that passes the place only when
// the second writer also does what the outside world does there (a job the
// job manager is asked to stop is suspended: the platform records the call
// and leaves the job's row as it is, so a corpus request would wait out the
// suspension), with the rows it needs beyond the corpus database.
struct PlaceRow {
  const char* name;
  int user;
  std::vector<std::string> handlerAndElements;  // mmhost's words after --user; kRequestFileMark for the text
  const char* requestText;                      // an XML request's text, or ""
  Fixture fixture;
  const char* place;                       // where the second writer commits
  std::vector<std::string> worldAtPlace;   // what the outside world does there
  bool revoke;                             // the user's rights taken away there too
  std::vector<RowMove> moved;              // columns it decides on, moved on there
  // What the second writer also commits there beside which the request
  // must go on, ending as beside the outside world's change alone: a
  // change of what it neither reads nor needs (a right of its user on
  // another entity, a row of another library), or a unit it acts on moved
  // to where its user holds the right too.
  std::vector<std::string> goesOnBeside;
};

std::ostream& operator<<(std::ostream& out, const PlaceRow& row) { return out << row.name; }

// The configuration-only move of partition 8001 of store 800 with the job
// suspension asked (flags 3), by user 36 (the storage configuration
// capability alone), while auxiliary copy job 77 writes to the store's copy
// 7: the move suspends the job (the job manager answers its stop and wakeup),
// then moves the partition.
const Fixture kJobToSuspend{
    {sqlWrite("INSERT INTO JMJobInfo (jobId, domionId, opType, state) VALUES (77, 2, 104, 1)"),
     sqlWrite("INSERT INTO JMAdminJobInfoTable (jobId, domionId, opType, archGrpCopyID) VALUES (77, 2, 104, 7)")},
    {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
              "('RemoteService', 'stop', '77', 0, ''), ('RemoteService', 'wakeup', '77', 0, '')")}};
// The same with a second job, 78, on the store's copy.
const Fixture kJobsToSuspend{
    {sqlWrite("INSERT INTO JMJobInfo (jobId, domionId, opType, state) VALUES (77, 2, 104, 1), (78, 2, 104, 1)"),
     sqlWrite("INSERT INTO JMAdminJobInfoTable (jobId, domionId, opType, archGrpCopyID) VALUES (77, 2, 104, 7), "
              "(78, 2, 104, 7)")},
    {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
              "('RemoteService', 'stop', '', 0, ''), ('RemoteService', 'wakeup', '', 0, '')")}};
constexpr const char* kMoveWithSuspension =
    "<MediaManager_CanDDBMoveRunReq storeId=\"800\" subStoreId=\"8001\" sourceMAClientId=\"1\" targetMAClientId=\"2\" "
    "sourcePath=\"/srv/ddb/moving\" targetPath=\"/srv/ddb/moved\" flags=\"3\"/>";

// The same move with no job running, ma1 and ma2 of release 16 (past 14:
// the engine of the partition is stopped), the engine stop answered: the
// move reads the partition before its being-moved mark is kept and the
// engine is stopped, which let other writers in, and moves it in the turn
// after.
const Fixture kEngineStops{
    {sqlWrite("UPDATE APP_Client SET releaseId = 16 WHERE id IN (1, 2)")},
    {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
              "('DedupEngine', 'StopBySubStoreId', '800', 0, '')")}};

// The access path move of partition 6901 of store 690 (Gold) to another
// folder on ma1 with its data copied (mode 1), by user 6801 (the
// deduplication right on Gold, manages ma1): the directory move tool
// copies the data (safecopy answered 0), so the move clears the store's
// copy flag once its copy worker is done.
const Fixture kCopyDone{
    {},
    {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
              "('MoveDir', 'safecopy', 'ma1', 0, '')")}};
constexpr const char* kMoveWithCopy =
    "<EVGui_ParallelDedupConfigReq domionId=\"2\" copyId=\"7\" operation=\"4\" accessPathOperationMode=\"1\">"
    "<store storeId=\"690\" domionId=\"2\"/><config><mediaAgents><mediaAgent id=\"1\"/>"
    "<subStores subStoreId=\"6901\"><accessPath accessPathId=\"690\" path=\"/srv/ddb/gold2\"/></subStores>"
    "</mediaAgents></config></EVGui_ParallelDedupConfigReq>";

// USER's right to manage ma2, granted (the fixture's) or taken away (a
// second writer's).
std::string ma2Right(int user, bool granted) {
  const std::string id = std::to_string(user);
  return granted ? "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
                   "VALUES (1, " + id + ", 10, 2048, 2, 2)"
                 : "DELETE FROM SecEntityRights WHERE PrincipalType = 1 AND PrincipalId = " + id +
                       " AND RightId = 10 AND EntityCode = 2048 AND EntityId = 2";
}
// The same, with user 6801 also managing ma2, which the move never reaches.
const Fixture kCopyDoneManagingMa2{{sqlWrite(ma2Right(6801, true))}, kCopyDone.platform};
// The configuration-only move's job to suspend, with user 36 also holding
// the right to manage ma2 (the move's target media agent is asked through
// the capability alone).
const Fixture kJobToSuspendManagingMa2{
    {kJobToSuspend.main[0], kJobToSuspend.main[1], sqlWrite(ma2Right(36, true))}, kJobToSuspend.platform};
// Gold's second copy, where the access path move's store may lie too.
const Fixture kCopyDoneWithSecondCopy{
    {sqlWrite("INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (8, 6, 2, 'Secondary')")},
    kCopyDone.platform};
// What a second writer changes that none of those requests reads or needs:
// a right of the user's on another entity taken away, another user's right
// taken away, and another library renamed.
std::vector<std::string> unneededBy(int user) {
  return {ma2Right(user, false), "DELETE FROM SecEntityRights WHERE PrincipalType = 1 AND PrincipalId = 32",
          "UPDATE MMLibrary SET AliasName = 'Disk library one, renamed' WHERE LibraryId = 2"};
}

const PlaceRow kPlaceRows[] = {
    {"a configuration-only move whose user loses the capability at the suspension of its job",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobToSuspend,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 77"},
     true,
     {},
     {}},
    {"a configuration-only move whose access path another writer moves at the suspension of its job",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobToSuspend,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 77"},
     false,
     {{"IdxAccessPath", "IdxAccessPathId = 800", "Path", SqlValue{std::string("/srv/ddb/moving")},
       SqlValue{std::string("/srv/ddb/elsewhere")}}},
     {}},
    {"a configuration-only move whose access path another writer moves once its being-moved mark is kept",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kEngineStops,
     "point MoveMark::set",
     {},
     false,
     {{"IdxAccessPath", "IdxAccessPathId = 800", "Path", SqlValue{std::string("/srv/ddb/moving")},
       SqlValue{std::string("/srv/ddb/elsewhere")}}},
     {}},
    {"a configuration-only move whose partition another writer points at another index cache while its engine "
     "is stopped",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kEngineStops,
     "call DedupEngine.StopBySubStoreId",
     {},
     false,
     {{"IdxSIDBSubStore", "SubStoreId = 8001", "IdxCacheId", SqlValue{int64_t{800}}, SqlValue{int64_t{690}}}},
     {}},
    {"a configuration-only move of two jobs, the second suspended by another administrator at the first's stop",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobsToSuspend,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 77"},
     false,
     {{"JMJobInfo", "jobId = 78", "state", SqlValue{int64_t{1}}, SqlValue{int64_t{5}}}},
     {}},
    {"a configuration-only move of two jobs, the second suspended by another administrator and its user "
     "disabled at the first's stop",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobsToSuspend,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId IN (77, 78)", "UPDATE SecUsers SET Enabled = 0 WHERE UserId = 36"},
     true,
     {},
     {}},
    {"an access path move copying its data whose user loses the rights once its copy worker is done",
     6801,
     {"0x0dd827c5", kRequestFileMark},
     kMoveWithCopy,
     kCopyDone,
     "workers done",
     {},
     true,
     {},
     {}},
    {"an access path move copying its data beside a second writer that changes only what it does not need once "
     "its copy worker is done",
     6801,
     {"0x0dd827c5", kRequestFileMark},
     kMoveWithCopy,
     kCopyDoneManagingMa2,
     "workers done",
     {},
     false,
     {},
     unneededBy(6801)},
    {"a configuration-only move beside a second writer that changes only what it does not need at the suspension "
     "of its job",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobToSuspendManagingMa2,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 77"},
     false,
     {},
     unneededBy(36)},
    {"an access path move copying its data whose store another writer moves to another copy of its storage "
     "policy once its copy worker is done",
     6801,
     {"0x0dd827c5", kRequestFileMark},
     kMoveWithCopy,
     kCopyDoneWithSecondCopy,
     "workers done",
     {},
     false,
     {},
     {"UPDATE archCopySIDBStore SET CopyId = 8 WHERE SIDBStoreId = 690"}},
};

// The problems of REQUEST run as USER beside a second writer committing
// BESIDES at the place AT, where BESIDES is WORLD (what the outside world
// does there; none: the request run with no second writer) and changes
// the request must go on beside (PlaceRow::goesOnBeside): it must not be
// stopped, and must end as beside WORLD alone (exit status, rows, records
// and calls).
std::string goingOnProblems(const PlaceRequest& request, int user, const AtPlace& at,
                            const std::vector<OtherWrite>& world, const std::vector<OtherWrite>& besides) {
  const auto run = [&](const std::vector<OtherWrite>& writes, PointsRun& out) {
    std::string error;
    const std::string db = preparedDatabase(request.request, request.fixture, error);
    if (!error.empty()) return "the fixture: " + error;
    if (writes.empty()) {
      out = runNotingPoints(request.request, user, db, request.answers);
      return out.watched.error;
    }
    const std::string turn = db + ".point-turn";
    out = runWithWritesAtPoint(request.request, user, db, at, writes, turn, request.answers);
    removeDatabaseCopy(turn);
    if (!out.watched.error.empty()) return out.watched.error;
    return std::string(out.watched.waited ? "" : "never came to the place");
  };
  PointsRun reference;
  PointsRun beside;
  std::string problems;
  if (const std::string error = run(world, reference); !error.empty())
    return "  beside the outside world's change alone: " + error + "\n";
  if (const std::string error = run(besides, beside); !error.empty())
    return "  beside the second writer: " + error + "\n";
  if (stopped(beside.watched.run))
    problems += "  stopped by a change it must go on beside:\n" + beside.watched.run.out + "\n";
  if (beside.watched.run.status != reference.watched.run.status)
    problems += "  exit status " + std::to_string(beside.watched.run.status) + " beside the second writer, " +
                std::to_string(reference.watched.run.status) + " beside the outside world's change alone; the reply beside the writer:\n" +
                beside.watched.run.out + "\n";
  const auto want = runTexts(reference.watched.changes, {}, Texts::RowsRecordsAndCalls);
  const auto got = runTexts(beside.watched.changes, {}, Texts::RowsRecordsAndCalls);
  if (want != got)
    problems += "  left other rows, records or outside calls beside the second writer:\n" + differences(want, got);
  return problems;
}

class TwoWriterPlaceRows : public ::testing::TestWithParam<PlaceRow> {
 protected:
  static void SetUpTestSuite() { installHooks(); }
};

TEST_P(TwoWriterPlaceRows, TheRequestMeetsTheSecondWriterAtItsPlace) {
  const PlaceRow& row = GetParam();
  PlaceRequest request;
  request.request.kind = CorpusKind::Demo;
  request.request.name = row.name;
  request.request.user = row.user;
  request.request.requestText = row.requestText;
  request.request.args = {"xml", "--db", kDbMark, "--user", std::to_string(row.user)};
  request.request.args.insert(request.request.args.end(), row.handlerAndElements.begin(),
                              row.handlerAndElements.end());
  request.fixture = row.fixture;
  PointWrite write;
  for (const std::string& statement : row.worldAtPlace) write.writes.push_back(sqlWrite(statement));
  if (row.revoke) {
    const PointWrite revoked = revocation(row.user);
    write.kind = revoked.kind;
    write.writes.insert(write.writes.end(), revoked.writes.begin(), revoked.writes.end());
  }
  for (const RowMove& move : row.moved) {
    std::string error;
    mm::oracle::ReadFiles files(preparedDatabase(request.request, request.fixture, error));
    const std::optional<std::string> rowid = queryOneValue(
        files, "SELECT rowid FROM " + quotedName(move.table) + " WHERE " + move.where, error);
    ASSERT_EQ(error, "");
    ASSERT_TRUE(rowid && !rowid->empty()) << move.table << " " << move.where;
    const MovedColumn moved{move.table, std::stoll(*rowid), move.column, move.was, move.value};
    write.kind = PointWrite::Kind::Values;
    write.writes.push_back({"UPDATE " + quotedName(moved.table) + " SET " + quotedName(moved.column) +
                                " = :value WHERE rowid = :rowid",
                            {{":value", moved.value}, {":rowid", SqlValue{moved.rowid}}}});
    write.moved.push_back(moved);
  }
  const AtPlace at{0, row.place};
  if (!row.goesOnBeside.empty()) {
    std::vector<OtherWrite> besides = write.writes;
    for (const std::string& statement : row.goesOnBeside) besides.push_back(sqlWrite(statement));
    const std::string problems = goingOnProblems(request, row.user, at, write.writes, besides);
    EXPECT_EQ(problems, "") << commandLine(request.request, row.user) << "\nat " << row.place;
    return;
  }
  // Run alone, the request would wait out a suspension the outside world
  // never makes: no run alone stands beside these.
  const PointsRun served;
  const Judged judged = row.revoke ? judgeRevoked(request, row.user, at, write, served)
                                   : judgeMoved(request, row.user, at, write, true, served, true);
  EXPECT_TRUE(judged.reached) << commandLine(request.request, row.user) << "\nnever came to " << row.place << "\n"
                              << judged.problems;
  EXPECT_EQ(judged.problems, "") << commandLine(request.request, row.user) << "\nat " << row.place;
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoWriterPlaceRows, ::testing::ValuesIn(kPlaceRows));

// The places of the writing registrations, found from the runs of the
// requests the oracle meets (each as its own user, and explored with the
// calls its database does not take answered as taken): each place a run
// passes with work after it, and each place that a run answered as served
// passes in a registration that takes several operations in one request
// (one of its requests with two operation elements was served: a later
// operation may follow any place of an earlier one), but the undoing calls
// and the named commit points no work follows, is passed with work after
// it by a request the oracle meets (or is the place of a row above); and
// each named commit point is passed so or said to be one no work follows,
// never both.
TEST(TwoWriterPlaces, EachPlaceOfAWritingRegistrationIsMetWithWorkAfterIt) {
  installHooks();
  using Place = std::pair<std::string, std::string>;  // handler, place
  std::map<Place, std::string> passed;                // the first request that passes it with work after it
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> servedPlaces;  // handler -> place, request
  std::set<std::string> severalOperations;            // handlers
  const auto note = [&](const PlaceRequest& request, const PointsRun& run) {
    const std::string handler = oracleContext(request.request, run.watched.run).handler;
    for (size_t k = 1; k <= run.points.size(); ++k)
      if (worksAfter(run, k)) passed.emplace(Place{handler, run.points[k - 1].name}, request.request.name);
    if (oracleContext(request.request, run.watched.run).failed) return;
    if (operationElements(request.request) >= 2) severalOperations.insert(handler);
    for (const LetIn& point : run.points)
      if (!isFinalPlace(handler, point.name) &&
          !(point.name.starts_with("call ") && undoingCall(point.name.substr(5))))
        servedPlaces[handler].emplace_back(point.name, request.request.name);
  };
  for (const PlaceRequest& request : placeRequests()) {
    std::string error;
    const std::string db = preparedDatabase(request.request, request.fixture, error);
    ASSERT_EQ(error, "") << request.request.name;
    const PointsRun run = runNotingPoints(request.request, request.request.user, db, request.answers);
    ASSERT_EQ(run.watched.error, "") << request.request.name;
    note(request, run);
    PointsRun exploredRun;
    const std::optional<PlaceRequest> other = explored(request, run, exploredRun, error);
    ASSERT_EQ(error, "") << request.request.name;
    if (other) note(*other, exploredRun);
  }
  for (const PlaceRow& row : kPlaceRows)
    passed.emplace(Place{row.handlerAndElements.front(), row.place}, std::string("the row ") + row.name);
  std::set<Place> reported;
  for (const auto& [place, request] : passed) static_cast<void>(reported.insert(place));
  for (const std::string& handler : severalOperations) {
    for (const auto& [place, request] : servedPlaces[handler]) {
      if (!reported.insert({handler, place}).second) continue;
      ADD_FAILURE() << handler << " at " << place << ": served in " << request
                    << ", and its registration takes several operations in one request, so a later operation may "
                       "follow it; no request the two-writer oracle meets passes it with work after it (add one to "
                       "kOwnRequests, TwoWriterRequests.cpp)";
    }
  }
  for (const auto& [place, request] : passed)
    EXPECT_FALSE(isFinalPlace(place.first, place.second))
        << place.first << " at " << place.second << " is passed with work after it by " << request
        << ", yet listed as a place no work follows (TwoWriterPlaces.cpp)";
  for (const mm::request::ListedCommitPoint& point : mm::request::kCommitPoints) {
    const std::string name = commitPointName(point);
    const bool mid =
        std::any_of(passed.begin(), passed.end(), [&](const auto& entry) { return entry.first.second == name; });
    EXPECT_TRUE(mid || isFinalPlace("", name))
        << point.file << " " << name << ": no request the oracle meets passes it with work after it, and "
        << "it is not listed as a place no work follows (TwoWriterPlaces.cpp)";
  }
}

// What a run read before a place is the rows of the request's own tables:
// the open reads every table's columns through SQLite's table-valued
// pragmas before any request, and their rows never fill the notes (a
// request read there nothing the second writers could move).  The
// migration's place comes after it read its media agent's row.
TEST(TwoWriterReadNotes, ARunsNotesHoldTheRowsOfItsTablesNotTheSchema) {
  installHooks();
  const std::vector<PlaceRequest>& all = placeRequests();
  const auto request = std::find_if(all.begin(), all.end(), [](const PlaceRequest& r) {
    return r.request.name.ends_with("the index directory moved by a catalog migration while a job runs");
  });
  ASSERT_NE(request, all.end());
  std::string error;
  const std::string db = preparedDatabase(request->request, request->fixture, error);
  ASSERT_EQ(error, "");
  const PointsRun run = runNotingPoints(request->request, request->request.user, db, request->answers);
  ASSERT_EQ(run.watched.error, "");
  ASSERT_FALSE(run.points.empty());
  const std::vector<RowRead>& read = run.points.front().rowsRead;
  EXPECT_TRUE(std::none_of(read.begin(), read.end(),
                           [](const RowRead& row) { return row.table.starts_with("pragma_"); }));
  EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const RowRead& row) {
    return row.table == "APP_Client" && std::any_of(row.values.begin(), row.values.end(), [](const auto& value) {
             return value.second == SqlValue{std::string("ma1")};
           });
  }));
}

}  // namespace
}  // namespace mm::test
