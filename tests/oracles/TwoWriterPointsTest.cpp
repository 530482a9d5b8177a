// Two writers where a request lets others in, over every demo request and
// seed: at each outside call it makes holding no transaction, each commit
// point of its own and each end of a wait for its workers (TwoWriterRun.h,
// LetIn) that has work after it (a row of the main file changed, or an
// outside call that acts, OutsideCallRoles.h, by its purpose too), a second
// writer commits, one kind at a time (TwoWriterMoves.h):
//   - every right and capability of the request's user taken away (when the
//     user is not the administrator and the request read a right before the
//     place): nothing more of the main file may change but the undoing its
//     failure handling makes (a row back as it stood before the request: a
//     mark cleared, a move put back, a row it made removed), no outside call
//     that acts may follow but the undoing calls below (suspended jobs
//     woken), and the request must end as a refusal or failure, so its reply
//     does not answer as done what it did not do;
//   - each row it read that lies in a library moved to library 3 (for a user
//     other than the administrator): what it changes after the place is
//     judged by the rights oracle against a copy of the database taken
//     there;
//   - one at a time, up to kRowsMovedPerPoint rows, a row it read or
//     changes after the place moved on in the columns it acts on there (a
//     text it read before and stores after, in any row of the main file;
//     every column of a row it changes after that it leaves as it was): the
//     rights oracle judges what it changes after the place against the copy
//     there; a column the writer moved keeps the writer's value where the
//     request run alone on the state the writer leaves keeps it (no lost
//     update); and a text the writer moved away is stored after the place
//     only where the run alone on that state stores it too (no task or row
//     resting on the value read before).
// The rows of kPlaceRows are requests no corpus request can stand for, each
// with its place and second writer given.  A last test holds the corpus to
// the places of TwoWriterPlaces.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RightsOracle.h"
#include "gui_server/frame/RequestCommitPoints.h"
#include "oracles/OracleSuite.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "oracles/TwoWriterMoves.h"
#include "oracles/TwoWriterPlaces.h"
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
  std::string_view name;  // "Family.operation"
  std::string_view undoes;
};

const UndoingCall kUndoingCalls[] = {
    {"RemoteService.ResetNonresumableFlagAndWakeup",
     "a job the request stopped and marked not resumable (a catalog migration's) woken again"},
    {"RemoteService.wakeup", "the jobs a configuration-only move suspended resumed"},
};

// NAME: "Family.operation".
bool isUndoingCall(std::string_view name) {
  return std::any_of(std::begin(kUndoingCalls), std::end(kUndoingCalls),
                     [&](const UndoingCall& undoing) { return name == undoing.name; });
}

// The outside calls that act (OutsideCallRoles.h, by their purpose too) that
// RUN made after the POINT-th place it let others in.
std::vector<CallMade> actingCallsAfter(const PointsRun& run, size_t point) {
  std::vector<CallMade> out;
  for (const CallMade& call : run.calls)
    if (call.placesBefore >= point && call.role == CallRole::Acts) out.push_back(call);
  return out;
}

// Of CHANGES (a run's changes after a place), what a right must cover at
// the time: the rows of the main file and the outside calls that act
// (OutsideCallRoles.h).  The records tell of what was done, and are judged
// with the changes they tell of; a call that takes back what the request
// did (waking the jobs it stopped: kUndoingCalls) is judged
// with what it takes back.
std::vector<RowChange> whatActs(std::vector<RowChange> changes) {
  std::erase_if(changes, [](const RowChange& change) {
    if (change.file == DbFileKind::Main) return false;
    if (!isRecordedCall(change)) return true;
    const SqlValue* family = change.value("family");
    const SqlValue* operation = change.value("operation");
    if (family == nullptr || operation == nullptr) return true;
    const std::string familyText = mm::db::asText(*family);
    const std::string operationText = mm::db::asText(*operation);
    return isUndoingCall(familyText + "." + operationText) || !recordedCallActs(familyText, operationText);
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

// True when RUN did work after the POINT-th place it let others in: it
// changed a row of the main file, or made an outside call that acts.
bool worksAfter(const PointsRun& run, size_t point) {
  const std::vector<RowChange> after = afterPoint(run.points[point - 1], run.watched.changes);
  const auto main = [](const RowChange& change) { return change.file == DbFileKind::Main; };
  return std::any_of(after.begin(), after.end(), main) ||
         !actingCallsAfter(run, point).empty();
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

// What a request's database needs beyond the corpus database before it
// runs: rows of the main file and of the platform file (answers of the
// outside world).  None for a corpus request.
struct Fixture {
  std::vector<OtherWrite> main;
  std::vector<OtherWrite> platform;
};

// REQUEST's database put back as built, with FIXTURE made on it; ERROR set
// when it cannot be made.
std::string preparedDatabase(const CorpusRequest& request, const Fixture& fixture, std::string& error) {
  const std::string db = restoredDatabase(request);
  if (!fixture.main.empty() && !commitOtherWrites(db, fixture.main, error)) return db;
  if (!fixture.platform.empty()) commitOtherWrites(db + ".platform", fixture.platform, error);
  return db;
}

// A run beside a second writer at a place, judged.
struct Judged {
  bool reached = false;  // the run came to the place and the writer committed there
  std::string problems;
};

// REQUEST run as USER with its rights taken away (WRITE) at the place AT it
// lets others in: nothing more of the main file changes but an undoing
// write, no outside call that acts follows but an undoing call, and it ends
// as a refusal or failure.
Judged judgeRevoked(const CorpusRequest& request, int user, const AtPlace& at, const PointWrite& write,
                    const Fixture& fixture = {}) {
  Judged out;
  std::string error;
  const std::string db = preparedDatabase(request, fixture, error);
  if (!error.empty()) {
    out.problems = "  the fixture: " + error + "\n";
    return out;
  }
  const std::string turn = db + ".point-turn";
  const PointsRun beside = runWithWritesAtPoint(request, user, db, at, write.writes, turn);
  removeDatabaseCopy(turn);
  if (!beside.watched.error.empty()) {
    out.problems = "  " + beside.watched.error + "\n";
    return out;
  }
  out.reached = beside.watched.waited;
  if (!out.reached) return out;  // the run took another way before the place
  const size_t point = beside.writtenAt;
  const LetIn& there = beside.points[point - 1];
  for (const RowChange& change : afterPoint(there, beside.watched.changes))
    if (change.file == DbFileKind::Main && !undoes(change, there.changes))
      out.problems += "  changed once its user's rights were gone: " + change.describe() + "\n";
  for (const CallMade& call : actingCallsAfter(beside, point))
    if (!isUndoingCall(call.name))
      out.problems += "  an outside call that acts made once its user's rights were gone: " + call.name + "\n";
  if (!oracleContext(request, beside.watched.run).failed)
    out.problems += "  answered as served (exit status " + std::to_string(beside.watched.run.status) +
                    ") once its user's rights were gone: a reply that does not say what was not done:\n" +
                    beside.watched.run.out + "\n";
  return out;
}

// The value of MOVED's column in DB as it stands, as text.
std::string valueNow(const std::string& db, const MovedColumn& moved, std::string& error) {
  return queryOneValue(db, "SELECT " + quotedName(moved.column) + " FROM " + quotedName(moved.table) +
                               " WHERE rowid = " + std::to_string(moved.rowid),
                       error)
      .value_or("(unread)");
}

// REQUEST run as USER with WRITE (rows moved to another library, or moved
// on) committed at the place AT it lets others in: what it changed after
// the place is judged by the rights oracle against the state there (when
// JUDGERIGHTS); for moved values, no column the writer moved is put back
// where the request, run alone on the state the writer leaves, keeps it,
// and no text the writer moved away is stored after the place where the run
// alone does not store it.
Judged judgeMoved(const CorpusRequest& request, int user, const AtPlace& at, const PointWrite& write,
                  bool judgeRights, const Fixture& fixture = {}) {
  Judged out;
  std::string error;
  std::string& problems = out.problems;
  const std::string db = preparedDatabase(request, fixture, error);
  if (!error.empty()) {
    problems = "  the fixture: " + error + "\n";
    return out;
  }
  const std::string turn = db + ".point-turn";
  const PointsRun beside = runWithWritesAtPoint(request, user, db, at, write.writes, turn);
  if (!beside.watched.error.empty()) {
    removeDatabaseCopy(turn);
    problems = "  " + beside.watched.error + "\n";
    return out;
  }
  out.reached = beside.watched.waited;
  if (!out.reached) return out;  // the run took another way before the place
  std::vector<std::string> besideValues;
  for (const MovedColumn& moved : write.moved) besideValues.push_back(valueNow(db, moved, error));
  const std::vector<RowChange> after = afterPoint(beside.points[beside.writtenAt - 1], beside.watched.changes);
  if (judgeRights) {
    const std::vector<std::string> violations =
        mm::oracle::rightsViolations(whatActs(after), user, turn, oracleContext(request, beside.watched.run), &error);
    if (!violations.empty())
      problems += "  after the place, changed rows no right of the user covers once the second writer committed "
                  "there:\n    " + mm::oracle::joinLines(violations) + "\n";
  }
  removeDatabaseCopy(turn);
  if (write.kind == PointWrite::Kind::Values) {
    // Run alone on the state the second writer leaves: a column the request
    // keeps there must keep the writer's value beside it too, and a text
    // the writer moved away is one it stores there too or not at all.
    const std::string aloneDb = preparedDatabase(request, fixture, error);
    std::string unwritten;
    if (error.empty() && commitOtherWrites(aloneDb, write.writes, unwritten)) {
      const WatchedRun alone = runWatched(request, user, aloneDb);
      const std::vector<std::string> storedBeside = textsStored(after);
      const std::vector<std::string> storedAlone = textsStored(alone.changes);
      for (size_t i = 0; i < write.moved.size(); ++i) {
        const MovedColumn& moved = write.moved[i];
        const std::string want = mm::db::asText(moved.value);
        if (valueNow(aloneDb, moved, error) == want && besideValues[i] != want)
          problems += "  the second writer's " + moved.table + "#" + std::to_string(moved.rowid) + "." +
                      moved.column + " = " + want + ", committed at the place, was lost: the request left " +
                      besideValues[i] + " (run alone on that state it keeps the writer's value)\n";
        const auto* was = std::get_if<std::string>(&moved.was);
        if (was != nullptr && !was->empty() && holdsText(storedBeside, *was) && !holdsText(storedAlone, *was))
          problems += "  stored \"" + *was + "\" after the place, the " + moved.table + "#" +
                      std::to_string(moved.rowid) + "." + moved.column + " it read before it, which the second "
                      "writer had moved to \"" + want + "\" there (run alone on that state it stores no \"" + *was +
                      "\")\n";
      }
    }
  }
  if (!error.empty()) problems += "  the oracle could not read a database: " + error + "\n";
  return out;
}

// Requests of several operations, each passing a commit point of its own
// with a later operation after it, that the two-writer oracle meets beside
// the corpus, on the host-call seeds' database: they stay out of the seed
// corpus while the whole-or-nothing oracle reports what their later
// operation's failure answers (the reply does not say what the earlier
// operation kept, or carries a statement's text).
struct OwnRequest {
  const char* name;
  int user;
  int jobContext;  // 0: none
  std::vector<std::string> handlerAndElements;
};

const OwnRequest kOwnRequests[] = {
    {"spare group control: a rename, then a low water mark", 2, 0,
     {"onMsgSpareMediaGroupControl", "4108=i:1", "4109=i:1", "4119=s:Renamed", "4001=i:17", "4116=i:3", "4001=i:15"}},
    {"spare group control: a scheduled export, then a rename", 2, 0,
     {"onMsgSpareMediaGroupControl", "4108=i:1", "4060=x:0000000001000000", "4114=i:1", "4001=i:5", "4109=i:1",
      "4119=s:Renamed", "4001=i:17"}},
    {"unidentified group control: two moves of one medium each", 2, 0,
     {"onMsgUnidentifiedGroupControl", "4108=i:1", "4110=i:61", "4111=i:1", "4117=i:1", "4001=i:18", "4001=i:18"}},
    {"media movement policy control: a clone, a run now and another clone", 2, 0,
     {"onMsgTmPolicyControl", "8462=is:5801:Copied", "4001=i:115", "8462=is:5801:Weekly", "4001=i:98",
      "8462=is:5801:Copied2", "4001=i:115"}},
    {"media movement policy control: a policy with a schedule made, then a clone of it", 11, 0,
     {"onMsgTmPolicyControl", "8462=is:0:Timed", "8464=x:010000001100000054617065206f6e6500",
      "8465=x:000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffff"
      "000000000000000074696d65642072756c6500",
      "2333=x:6576657279206e6967687400",
      "4060=x:00000000010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000",
      "4106=i:2", "4001=i:1", "8462=is:5803:Copied", "4001=i:115"}},
    {"media control: an inventory task, then a description", 2, 0,
     {"onMsgMediaControl", "4106=i:2", "4108=i:1", "8329=is:5:S5", "4001=i:74", "4114=i:1", "8158=s:after-task",
      "4001=i:15"}},
    {"library control: a scheduled export, then a property", 2, 1,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "4060=x:0000000001000000", "2333=s:nightly", "4114=i:1",
      "4118=s:Vault", "8351=i:1", "4001=i:5", "8323=i:5", "4001=i:15"}},
    {"library control: an erase task, then a property", 1, 5,
     {"onMsgLibraryControl", "4108=i:1", "4001=i:101", "8081=i:1", "8323=i:7", "4001=i:15"}},
    {"scheduled library operations: two operations, each with its task", 2, 1,
     {"onMsgScheduledLibraryOperations", "4108=i:1", "4115=i:1", "9278=i:7", "4001=i:146", "4115=i:2", "9278=i:9",
      "4001=i:146"}},
    {"shelf library control: two installs", 1, 0,
     {"onMsgShelfLibraryControl", "8180=x:1400000008000000010000000000000000000000000000000000000000000000536865",
      "8154=t:north", "4001=i:16", "8154=t:south", "4001=i:16"}},
    {"media agent control: the network retry settings, then a description", 2, 0,
     {"onMsgMediaAgentControl", "4106=i:2", "4107=i:1", "2055=is:1:ma1", "7460=i:0",
      "15915=x:010000000a00000003000000", "4001=i:15", "8153=s:after-call", "4001=i:15"}},
};

// The requests the two-writer oracle meets at their places: the corpus,
// then its own.
const std::vector<CorpusRequest>& placeRequests() {
  static const std::vector<CorpusRequest> all = [] {
    std::vector<CorpusRequest> out = corpusRequests();
    for (const OwnRequest& own : kOwnRequests) {
      CorpusRequest request;
      request.kind = CorpusKind::HostCall;
      request.name = std::string("the two-writer oracle's own request: ") + own.name;
      request.user = own.user;
      request.args = {"bin", "--db", kDbMark, "--user", std::to_string(own.user)};
      if (own.jobContext != 0) {
        request.args.push_back("--job-context");
        request.args.push_back(std::to_string(own.jobContext));
      }
      request.args.insert(request.args.end(), own.handlerAndElements.begin(), own.handlerAndElements.end());
      request.handler = "bin " + own.handlerAndElements.front();
      out.push_back(std::move(request));
    }
    return out;
  }();
  return all;
}

class TwoWritersAtPoints : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { installHooks(); }
};

TEST_P(TwoWritersAtPoints, EachPlaceARequestLetsOthersInMeetsTheRevocationAndTheMovedRows) {
  const std::vector<CorpusRequest>& all = placeRequests();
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
      if (!worksAfter(served, k)) continue;
      const std::vector<RowChange> after = afterPoint(point, served.watched.changes);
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
        const AtPlace at{k, ""};
        const std::string problems = write.kind == PointWrite::Kind::Revoke
                                         ? judgeRevoked(request, request.user, at, write).problems
                                         : judgeMoved(request, request.user, at, write, servedCovered).problems;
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

// A request no corpus request can stand for, with the second writer at one
// of its places given: one that passes the place only when the second
// writer also does what the outside world does there (a job the job
// manager is asked to stop is suspended: the platform records the call and
// leaves the job's row as it is, so a corpus request would wait out the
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
  std::optional<MovedColumn> moved;        // else a column moved on there
};

std::ostream& operator<<(std::ostream& out, const PlaceRow& row) { return out << row.name; }

OtherWrite sql(const std::string& statement) { return {statement, {}}; }

// The configuration-only move of partition 8001 of store 800 with the job
// suspension asked (flags 3), by user 36 (the storage configuration
// capability alone), while auxiliary copy job 77 writes to the store's copy
// 7: the move suspends the job (the job manager answers its stop and wakeup),
// then moves the partition.
const Fixture kJobToSuspend{
    {sql("INSERT INTO JMJobInfo (jobId, domionId, opType, state) VALUES (77, 2, 104, 1)"),
     sql("INSERT INTO JMAdminJobInfoTable (jobId, domionId, opType, archGrpCopyID) VALUES (77, 2, 104, 7)")},
    {sql("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
         "('RemoteService', 'stop', '77', 0, ''), ('RemoteService', 'wakeup', '77', 0, '')")}};
constexpr const char* kMoveWithSuspension =
    "<MediaManager_CanDDBMoveRunReq storeId=\"800\" subStoreId=\"8001\" sourceMAClientId=\"1\" targetMAClientId=\"2\" "
    "sourcePath=\"/srv/ddb/moving\" targetPath=\"/srv/ddb/moved\" flags=\"3\"/>";

// The access path move of partition 6901 of store 690 (Gold) to another
// folder on ma1 with its data copied (mode 1), by user 6801 (the
// deduplication right on Gold, manages ma1): the directory move tool
// copies the data (safecopy answered 0), so the move clears the store's
// copy flag once its copy worker is done.
const Fixture kCopyDone{
    {},
    {sql("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
         "('MoveDir', 'safecopy', 'ma1', 0, '')")}};
constexpr const char* kMoveWithCopy =
    "<EVGui_ParallelDedupConfigReq domionId=\"2\" copyId=\"7\" operation=\"4\" accessPathOperationMode=\"1\">"
    "<store storeId=\"690\" domionId=\"2\"/><config><mediaAgents><mediaAgent id=\"1\"/>"
    "<subStores subStoreId=\"6901\"><accessPath accessPathId=\"690\" path=\"/srv/ddb/gold2\"/></subStores>"
    "</mediaAgents></config></EVGui_ParallelDedupConfigReq>";

const PlaceRow kPlaceRows[] = {
    {"a configuration-only move whose user loses the capability at the suspension of its job",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobToSuspend,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 77"},
     true,
     std::nullopt},
    {"a configuration-only move whose access path another writer moves at the suspension of its job",
     36,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     kMoveWithSuspension,
     kJobToSuspend,
     "call RemoteService.stop",
     {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 77"},
     false,
     MovedColumn{"IdxAccessPath", 800, "Path", SqlValue{std::string("/srv/ddb/moving")},
                 SqlValue{std::string("/srv/ddb/elsewhere")}}},
    {"an access path move copying its data whose user loses the rights once its copy worker is done",
     6801,
     {"0x0dd827c5", kRequestFileMark},
     kMoveWithCopy,
     kCopyDone,
     "workers done",
     {},
     true,
     std::nullopt},
};

class TwoWriterPlaceRows : public ::testing::TestWithParam<PlaceRow> {
 protected:
  static void SetUpTestSuite() { installHooks(); }
};

TEST_P(TwoWriterPlaceRows, TheRequestMeetsTheSecondWriterAtItsPlace) {
  const PlaceRow& row = GetParam();
  CorpusRequest request;
  request.kind = CorpusKind::Demo;
  request.name = row.name;
  request.user = row.user;
  request.requestText = row.requestText;
  request.args = {"xml", "--db", kDbMark, "--user", std::to_string(row.user)};
  request.args.insert(request.args.end(), row.handlerAndElements.begin(), row.handlerAndElements.end());
  PointWrite write;
  for (const std::string& statement : row.worldAtPlace) write.writes.push_back(sql(statement));
  if (row.revoke) {
    const PointWrite revoked = revocation(row.user);
    write.kind = revoked.kind;
    write.writes.insert(write.writes.end(), revoked.writes.begin(), revoked.writes.end());
  }
  if (row.moved) {
    write.kind = PointWrite::Kind::Values;
    write.writes.push_back({"UPDATE " + quotedName(row.moved->table) + " SET " + quotedName(row.moved->column) +
                                " = :value WHERE rowid = :rowid",
                            {{":value", row.moved->value}, {":rowid", SqlValue{row.moved->rowid}}}});
    write.moved.push_back(*row.moved);
  }
  const AtPlace at{0, row.place};
  const Judged judged = row.revoke ? judgeRevoked(request, row.user, at, write, row.fixture)
                                   : judgeMoved(request, row.user, at, write, true, row.fixture);
  EXPECT_TRUE(judged.reached) << commandLine(request, row.user) << "\nnever came to " << row.place << "\n"
                              << judged.problems;
  EXPECT_EQ(judged.problems, "") << commandLine(request, row.user) << "\nat " << row.place;
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoWriterPlaceRows, ::testing::ValuesIn(kPlaceRows));

// Each place of TwoWriterPlaces.h is passed, with work after it, by a demo
// request or seed (or a request of the oracle's own, kOwnRequests), or is
// the place of one of the rows above; each place such a request passes
// with work after it is listed there; and each named commit point is listed
// there or said to be one that no work follows.
TEST(TwoWriterPlaces, EachMidRequestPlaceOfAWritingRegistrationIsPassedWithWorkAfterIt) {
  installHooks();
  using Place = std::pair<std::string, std::string>;  // handler, place
  std::map<Place, std::string> passed;                // the first request that passes it with work after it
  for (const CorpusRequest& request : placeRequests()) {
    const PointsRun run = runNotingPoints(request, request.user, restoredDatabase(request));
    ASSERT_EQ(run.watched.error, "") << request.name;
    const std::string handler = oracleContext(request, run.watched.run).handler;
    for (size_t k = 1; k <= run.points.size(); ++k)
      if (worksAfter(run, k)) passed.emplace(Place{handler, run.points[k - 1].name}, request.name);
  }
  for (const PlaceRow& row : kPlaceRows)
    passed.emplace(Place{row.handlerAndElements.front(), row.place}, std::string("the row ") + row.name);
  const auto listed = [](const Place& place) {
    const std::vector<MidRequestPlace>& places = midRequestPlaces();
    return std::any_of(places.begin(), places.end(),
                       [&](const MidRequestPlace& p) { return p.handler == place.first && p.place == place.second; });
  };
  for (const MidRequestPlace& place : midRequestPlaces())
    EXPECT_TRUE(passed.count(Place{std::string(place.handler), std::string(place.place)}))
        << place.handler << " at " << place.place << " (" << place.after
        << "): no demo request, seed or request of the two-writer oracle's own passes it with work after it";
  for (const auto& [place, request] : passed)
    EXPECT_TRUE(listed(place)) << place.first << " at " << place.second << ", passed with work after it by " << request
                               << ", is not listed in TwoWriterPlaces.cpp";
  for (const mm::request::ListedCommitPoint& point : mm::request::kCommitPoints) {
    const std::string name = "point " + std::string(point.function);
    const std::vector<MidRequestPlace>& places = midRequestPlaces();
    const std::vector<FinalCommitPoint>& final = finalCommitPoints();
    const bool mid =
        std::any_of(places.begin(), places.end(), [&](const MidRequestPlace& p) { return p.place == name; });
    const bool last = std::any_of(final.begin(), final.end(),
                                  [&](const FinalCommitPoint& f) { return f.function == point.function; });
    EXPECT_NE(mid, last) << point.file << " " << point.function
                         << ": a named commit point is either a place work follows or one that ends its request";
  }
}

}  // namespace
}  // namespace mm::test
