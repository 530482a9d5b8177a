// The runs of the two-writer oracle: a corpus request (RequestCorpus.h) run
// while a second connection holds the write turn of its database with a
// change of a row the request reads, run while a second connection commits
// a change at one of the places it lets other writers in or between two of
// its statements, and the two requests of a pair run at once from two
// processes, each with its own connections.
//
// The second writer is a connection of the test's own, opened without the
// change record's hook (its change is no part of the request's record).
// Beside a request's first statement it runs on a thread of its own: it
// begins IMMEDIATE, makes its change and commits only once the request waits
// for the lock it holds (SQLite's busy handler slept: mm::db::busyWaits()
// grew), so the change lands while the request waits for its turn, and the
// request must decide on it.  At a place where the request lets others in
// it commits on the request's own thread, which holds no write turn then:
// an outside call (platform/effects' watchCallsForTest; a writing request
// commits before each), a commit of the request's own (platform/db/
// FaultHook.h's commit point hook: a named commit point) and the end of its
// wait for its workers (the workers-awaited hook).  Before a statement (the
// statement hook) it commits while a reading request holds only its
// snapshot.
//
// What a request read is learnt from SQLite, on every connection opened
// once installReadHook() ran: the authorizer gives the tables of the main
// file that its statements read (a statement is authorized as it is
// prepared, and each run opens its database again, so each run's statements
// are seen), and a trace of each result row gives the rows it read, by the
// table and column each value came from.
//
// Thread-safety: one thread drives these (the hooks and the process
// database are process-wide); runBesideWriter runs the writer on a thread it
// joins before it returns.  REQUIRES: mm::oracle::installChangeHook() and
// installReadHook() ran.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RequestCorpus.h"
#include "platform/db/SqlValue.h"

struct sqlite3;

namespace mm::test {

// NAME quoted as an SQL identifier.
std::string quotedName(const std::string& name);

// The outside calls the oracle's own watch answers as taken (code 0, no
// output) in a run, each "Family.operation": a run that explores the way a
// request takes when the other side takes a call that its database answers
// with a failure (PlatformAnswers) or leaves unanswered.
using CallAnswers = std::set<std::string>;

// A change another writer makes: one statement (named binds) that must
// change rows.
struct OtherWrite {
  std::string sql;
  std::vector<std::pair<std::string, mm::db::SqlValue>> binds;  // ":name" -> value
  std::string describe() const;
};

// Makes WRITE on DB and commits it at once, on a connection of the test's
// own.  False, with ERROR, when it fails or changes no row.
bool commitOtherWrite(const std::string& db, const OtherWrite& write, std::string& error);

// Makes WRITES on DB in one transaction of a connection of the test's own
// and commits them.  False, with ERROR (nothing committed), when one fails
// or none changes a row (ERROR then kNothingChanged).
inline constexpr const char* kNothingChanged = "no write changed a row";
bool commitOtherWrites(const std::string& db, const std::vector<OtherWrite>& writes, std::string& error);

// Sets SQLite's authorizer and a trace of the rows read on every connection
// opened from now on, noting the tables of the main file that a run's
// statements read and the rows they gave.  Idempotent.
void installReadHook();

// Sets DB's host setting DbBusyTimeoutMs (how long a request waits for a
// write lock another connection holds, read when the database is opened)
// to MS.  False, with ERROR, when it cannot.
bool setBusyTimeout(const std::string& db, long long ms, std::string& error);

// The write lock of a main file held by a connection of the test's own
// (BEGIN IMMEDIATE, no change record's hook) from take() until letGo() or
// the object's end.
class HeldWriteLock {
 public:
  HeldWriteLock() = default;
  ~HeldWriteLock() { letGo(); }
  HeldWriteLock(const HeldWriteLock&) = delete;
  HeldWriteLock& operator=(const HeldWriteLock&) = delete;
  // Takes DB's write lock, waiting up to WAITMS for another connection
  // that holds it.  False, with ERROR, when it cannot.
  bool take(const std::string& db, int waitMs, std::string& error);
  void letGo();
  bool held() const { return held_ != nullptr; }

 private:
  sqlite3* held_ = nullptr;
};

// Copies DB and its platform file as they stand to TO and TO + ".platform"
// (replacing them).  False, with ERROR, when it cannot.
bool snapshotDatabase(const std::string& db, const std::string& to, std::string& error);

// Removes the copy COPY and COPY + ".platform", where they are.
void removeDatabaseCopy(const std::string& copy);

// One run of a request watched by the change record.
struct WatchedRun {
  CorpusRun run;
  std::vector<mm::oracle::RowChange> changes;
  // For runBesideWriter: the request waited for the lock the second writer
  // held (its change was committed while it waited), and the second writer's
  // own failure, if any.
  bool waited = false;
  std::string error;
};

// Runs REQUEST as USER on DB, as DB stands, with the calls of ANSWERS
// answered as taken.
WatchedRun runWatched(const CorpusRequest& request, int user, const std::string& db, const CallAnswers& answers = {});

// Runs REQUEST as USER on DB while a second connection holds the write turn
// with WRITE, committed once the request waits for it.
WatchedRun runBesideWriter(const CorpusRequest& request, int user, const std::string& db, const OtherWrite& write);

// A row a run read: the table its values came from and the columns it read
// with their values (SQLite's column origins of each result row), and the
// row they name in the main file when it was found (0 when no single row
// held those values when it was looked up).
struct RowRead {
  std::string table;
  std::vector<std::pair<std::string, mm::db::SqlValue>> values;  // column -> value as read
  int64_t rowid = 0;
};

// A place where a run let other writers in: an outside call made while it
// held no transaction on the thread that serves it ("call
// Family.operation"; its workers' calls go beside its turns), a commit point of its own
// ("point Class::function" for a listed one, "unlisted function" for
// another) or the end of its wait for its workers ("workers done"); and
// what it had done by then.
struct LetIn {
  std::string name;
  std::set<std::string> tablesRead;              // of the main file, by its statements before it
  std::vector<RowRead> rowsRead;                 // before it, each row once, in the order first read
  std::vector<mm::oracle::RowChange> changes;    // its change record there
  size_t grants = 0;  // the questions of its granted rights it had remembered (platform/db/RequestGrants.h)
};

// An outside call a run made (a refused one is none): "Family.operation",
// the host, client or entity it goes to, its role (by the call's purpose
// too, which its recorded row does not keep) and how many places the run
// had let others in before it (the call that lets others in counts its own
// place after it; a worker's call, decided on its own thread, the places
// whose second writer had committed when the watch saw it), and whether a
// worker of the request made it.
struct CallMade {
  std::string name;
  std::string target;
  CallRole role = CallRole::Acts;
  size_t placesBefore = 0;
  bool byWorker = false;
};

// A run watched by the change record, with each place it let other writers
// in and each outside call it made (in order).
struct PointsRun {
  WatchedRun watched;
  std::vector<LetIn> points;
  std::vector<CallMade> calls;
  size_t writtenAt = 0;  // the place (1-based) where a second writer committed; 0: none
};

// Runs REQUEST as USER on DB, as DB stands (the calls of ANSWERS answered
// as taken), noting each place it lets other writers in, with the rows it
// read before each (looked up there).
PointsRun runNotingPoints(const CorpusRequest& request, int user, const std::string& db,
                          const CallAnswers& answers = {});

// Where a second writer commits: the NTH place (1-based) a run lets others
// in, or, when NAME is given, the NTH place of that name (0: the first).
// A place by its name is the same place in two runs of a request whose
// workers let others in at once, in an order of their own.
struct AtPlace {
  size_t nth = 0;
  std::string name;
};

// Runs REQUEST as USER on DB, and at the place AT it lets other writers in
// commits WRITES on a connection of the test's own, then copies DB to TURN
// (and TURN + ".platform") as it then stands.  OUT.points holds what the
// run had done at each place (at the place AT, its change record read once
// WRITES are in, so a row both changed shows the writer's values there;
// rows read are not looked up), OUT.writtenAt that place's number.
// OUT.watched.waited is true when WRITES were committed; a failed write or
// copy is its error (WRITES that change no row there are none: not waited,
// no error).
PointsRun runWithWritesAtPoint(const CorpusRequest& request, int user, const std::string& db, const AtPlace& at,
                               const std::vector<OtherWrite>& writes, const std::string& turn,
                               const CallAnswers& answers = {});

// How long a request waits for a write lock another connection holds, in
// runWithLockAtPoint (DB's host setting DbBusyTimeoutMs, set for the run):
// short, as the lock is never let go while the request runs.
inline constexpr int kBusyTimeoutMs = 100;

// Runs REQUEST as USER on DB, and at the place AT it lets other writers in
// a connection of the test's own takes the write lock of the main file
// (BEGIN IMMEDIATE) and holds it until the request ended, far past the
// request's busy time-out (kBusyTimeoutMs): no turn of the request can
// begin after that place.  OUT.watched.waited is true when the lock was
// taken there.
PointsRun runWithLockAtPoint(const CorpusRequest& request, int user, const std::string& db, const AtPlace& at,
                             const CallAnswers& answers = {});

// The calls of CHANGES (a run's change record) that the other side did not
// take (recorded not reachable, failed, or answered with a failure code:
// failureCode's, OutsideCallRoles.h), of the calls that act or ask, each
// "Family.operation".
CallAnswers callsNotTaken(const std::vector<mm::oracle::RowChange>& changes);

// A column of a main-file table: its name, declared type and whether it is
// part of the primary key.
struct TableColumn {
  std::string name;
  std::string type;  // upper case
  bool key = false;
};

// The columns of TABLE on the main file of FILES.
std::vector<TableColumn> tableColumns(mm::oracle::ReadFiles& files, const std::string& table, std::string& error);

// A run of a request whose statements were counted.
struct StatementsRun {
  WatchedRun watched;
  int statements = 0;                  // on the main file, as the Statement fault counts them
  bool writeTurnHeld = false;          // a statement ran while the thread held a write transaction
  std::set<std::string> tablesRead;    // of the main file
};

// Runs REQUEST as USER on DB, as DB stands, counting its statements.
StatementsRun runNotingStatements(const CorpusRequest& request, int user, const std::string& db);

// Runs REQUEST as USER on DB, committing WRITES on a connection of the
// test's own just before its STATEMENT-th statement on the main file
// (1-based).  OUT.watched.waited is true when they were committed.
StatementsRun runWithWritesBeforeStatement(const CorpusRequest& request, int user, const std::string& db,
                                           int statement, const std::vector<OtherWrite>& writes);

// The changes that AT (a change record taken during a run) and END (the
// run's record at its end) show to differ: what the run changed after AT,
// each row with its state at AT as its state before.
std::vector<mm::oracle::RowChange> changedAfter(const std::vector<mm::oracle::RowChange>& at,
                                                const std::vector<mm::oracle::RowChange>& end);

// True when USER is the administrator of the database of FILES (the
// platform file's host setting AdminUserId).
bool isAdministrator(mm::oracle::ReadFiles& files, int user);

// A and B run at once on one database.
struct PairRun {
  int statusA = -1, statusB = -1;
  // Each waited for the lock while a connection of the test held it, so
  // both had begun when the first of them was let in.
  bool firstWaited = false, secondWaited = false;
};

// Runs A and B at once on DB, A in this process and B in a child process of
// its own (mmhost's entry holds one process database per process).  A
// connection of the test holds the write lock until both wait for it (each
// process's busy handler slept) or ended, then lets them in.  Both wait for
// the lock up to a minute (DB's host setting), as long as the child may take.
// False, with ERROR, when the lock, the child or its report fails.
bool runPairAtOnce(const CorpusRequest& a, const CorpusRequest& b, const std::string& db, PairRun& out,
                   std::string& error);

// The rows of TABLES (both files) of DB as they stand, each as a row that
// the change record would show as inserted, for runTexts (RunTexts.h).
std::vector<mm::oracle::RowChange> rowsOf(const std::string& db,
                                          const std::vector<std::pair<mm::oracle::DbFileKind, std::string>>& tables,
                                          std::string& error);

// The rows SQL (named binds BINDS) gives on the main file of FILES; ERROR set
// (and none given) when it fails.
std::vector<mm::db::SqlRow> queryRows(mm::oracle::ReadFiles& files, const std::string& sql,
                                      const std::vector<std::pair<std::string, mm::db::SqlValue>>& binds,
                                      std::string& error);

// The first value of the first row of SQL (a query without binds) on the
// main file of FILES, as text; "" for no row; none, with ERROR, when it fails.
std::optional<std::string> queryOneValue(mm::oracle::ReadFiles& files, const std::string& sql, std::string& error);

}  // namespace mm::test
