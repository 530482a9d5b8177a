// Inside of the data-access layer: the process database, each thread's
// connections, statement caches and transaction frames, cursors, and
// statement execution on SQLite.  Only platform/db uses this header.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/HeldRecords.h"
#include "platform/db/RequestAccess.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/SqlExec.h"
#include "platform/db/StatementCache.h"
#include "platform/db/WriterQueue.h"

namespace mm::db::detail {

// Where the unit of a placement question lay (RequestGrants.cpp).
struct Placement;

struct ThreadState;
class RequestShare;
class Cursor;
struct CursorState;

// The state of one DBtran, owned jointly by the DBtran and, while it is open,
// by its frame: whatever ends the frame (its own commit or rollback, an
// enclosing transaction, a reopened database, the thread's end) writes here,
// never into the DBtran, so a DBtran destroyed on another thread cannot be
// written after it is gone.  OWNER, BITS and ENDEDCODE are atomic because
// such a misuse reads them from the other thread.
struct TranState {
  std::atomic<ThreadState*> owner{nullptr};  // the thread whose frame holds it, while open
  std::atomic<int> bits{0};                  // 4 while open
  std::atomic<int> endedCode{0};             // kErrTranEnded or kErrReopened once ended by others
  bool lazy = false;                         // opened by a never-started DBtran's first statement
};

// One open transaction level of a thread: the outermost has no savepoint.
// HELD: the platform-file records made while it was the innermost level,
// and those of the nested levels that committed into it (HeldRecords.h).
struct Frame {
  std::shared_ptr<TranState> state;
  std::string savepoint;
  std::vector<HeldRecord> held;
  bool request = false;  // the request transaction of the thread's request scope
};

// What a SQL body is, found once per connection: its statements' texts, whether
// one of them writes, and what is left after a statement that could not be
// prepared before the ones ahead of it ran (run as it stands).
struct ScriptPlan {
  std::vector<std::string> statements;
  std::string rest;
  bool writes = false;
  size_t count() const { return statements.size() + (rest.empty() ? 0 : 2); }
};

// One SQLite connection of a thread with its statement cache, its open
// cursors (read ahead before a write on it, detached when it closes) and its
// SQL body plans.
class Connection {
 public:
  Connection() = default;
  ~Connection() { close(0); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return m_db; }
  void adopt(sqlite3* db) { m_db = db; }
  StatementCache& cache() { return m_cache; }
  // Reads every open cursor of this connection to its end into memory and
  // gives its statement back.
  void drainCursors();
  void addCursor(std::shared_ptr<CursorState> cursor) { m_cursors.push_back(std::move(cursor)); }
  void removeCursor(const CursorState* cursor);
  // The plan of SQL, made on its first use on this connection.
  const ScriptPlan& plan(const std::string& sql);
  // Begins (a deferred BEGIN) or commits a read transaction of the layer's
  // own, through two statements kept prepared for it outside the cache: the
  // snapshot of a reading request, begun and ended once per request.  An
  // SQLite code (SQLITE_DONE when it ran).
  int beginRead() { return stepOwn(m_beginRead, "BEGIN"); }
  int commitRead() { return stepOwn(m_commitRead, "COMMIT"); }
  // Reads open cursors ahead (CAUSE non-zero: a reopen or close of the
  // database) or just ends them (0: the thread's end), finalizes every
  // statement and closes the connection.
  void close(int cause);

 private:
  int stepOwn(sqlite3_stmt*& st, const char* sql);

  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_beginRead = nullptr;
  sqlite3_stmt* m_commitRead = nullptr;
  StatementCache m_cache;
  std::vector<std::shared_ptr<CursorState>> m_cursors;
  std::unordered_map<std::string, ScriptPlan> m_plans;
};

// A pooled read-only connection to the main file, lent to one ReadSession at
// a time, which holds one read transaction on it (its snapshot) until it ends.
struct ReadLink {
  Connection conn;
  bool lent = false;
  bool snapshot = false;  // a read transaction is open
};

// The connections and open transactions of one thread.  Lives in thread-local
// storage; its connections close (rolling back what is open) when the thread
// ends or the process database changes.
//
// The thread holds the write turn of the main file (TURN) exactly while it
// has frames open, and for the length of one write statement run outside a
// transaction; the turn is handed on only once SQLite's transaction on the
// connection has ended.
struct ThreadState {
  uint64_t generation = 0;
  Connection main;      // the write connection to the main file
  Connection platform;  // the connection to the platform file
  // Read-only connections of the thread's ReadSessions: one serves them all
  // while they follow each other; sessions alive at once each get their own.
  std::vector<std::unique_ptr<ReadLink>> readLinks;
  std::vector<Frame> frames;
  std::shared_ptr<WriterQueue> writers;  // the queue of the database MAIN was opened on
  std::shared_ptr<WriterQueue> turn;     // the queue whose turn the thread holds, or null
  // How many bodies that only read the thread is running, one inside another:
  // while it is above 0, every statement on MAIN that writes, or begins or
  // ends a transaction, is refused (kErrWrongConnection) before it runs.  A
  // count of the thread's own, not a setting of the connection: changing a
  // connection setting expires the statements open on it, and a reading body
  // is often run between the steps of a read on the same connection.
  int readingBodies = 0;
  // How many request scopes (RequestTran.h) are open on the thread, one
  // inside another, and what the outermost one declared (REQUESTACCESS).
  // A writing request holds the request transaction, the outermost frame,
  // from the scope's start, and opens it again at its first statement on
  // MAIN after each commit; the outermost scope ends it.  REQUESTTRAN is its
  // state while it is open.
  int requestScopes = 0;
  RequestAccess requestAccess = RequestAccess::Writes;
  std::shared_ptr<TranState> requestTran;
  // A reading request's read transaction (a deferred BEGIN) is open on MAIN:
  // its one snapshot, from its first statement to the end of its scope.
  bool snapshot = false;
  // Above 0 while a writing request waits for work it handed to threads with
  // connections of their own (RequestTran.h, OwnWorkersAwaited): it neither
  // holds nor takes the write turn meanwhile.
  int awaitingWorkers = 0;
  // The writing request's transaction could not begin at its scope's start
  // (the write turn or the database's lock did not come within the busy
  // time-out): every later begin of the request fails at once with this
  // code and text, so its statements fail instead of each waiting again.
  int beginFailedCode = 0;
  std::string beginFailedError;
  // True while the layer runs a statement of its own on MAIN for the request
  // (the BEGIN IMMEDIATE of its transaction): not a statement of the
  // request, so neither refused as a reading request's write nor the cause
  // of another begin.
  bool layerStatement = false;
  // How many times the thread's request transaction ended (RequestTran.h,
  // requestTransactionEnds): each end lets other writers in.
  uint64_t requestTranEnds = 0;
  // The read transactions the thread began on the main file (a statement
  // run outside a transaction begins one; a transaction, at its first read):
  // what readTransactionsBegun() (LayerCounts.h) reports.
  uint64_t readTransactions = 0;
  // Why the request's writes may not be kept (RequestTran.h, failWrites;
  // noteStatementFailure); empty while they may.  Cleared when the outermost scope ends.
  std::string writesRefused;
  // The main connection's count of changed rows when the request
  // transaction began: a request that changed none has nothing to refuse.
  int64_t requestTranChangesAtBegin = 0;
  // A commit of the request transaction failed or was refused: what it held
  // is undone, so the request cannot end as a success.  Cleared with
  // writesRefused.
  bool workLost = false;
  // The questions the writing request was granted (RequestGrants.h), each
  // once by its key, asked again at each later begin of its transaction; a
  // placement question also holds where its unit lay at the end of the
  // request's last turn (PLACEMENT, RequestGrants.cpp).
  struct Grant {
    std::string key;
    GrantQuestion ask;
    std::shared_ptr<Placement> placement;
  };
  std::vector<Grant> grants;
  // requestTranEnds when the grants were last known to hold: asked again
  // (or made) in the turn that began after that many ends.
  uint64_t grantsHeldAt = 0;
  // Above 0 inside a NotAGrant; true while the grants are asked again.
  int notAGrant = 0;
  bool askingGrantsAgain = false;
  // Why the request was stopped by a grant withdrawn, or that could not be
  // read again, or whose unit was removed (GRANTSTOP says which); empty
  // while it was not.
  std::string grantWithdrawn;
  Regrant grantStop = Regrant::Holds;
  // True once the stopped request took back, after its stop, something it
  // had done: an undoing outside call went, or rows it wrote after the stop
  // were committed (RequestTran.h, stopTookBack).
  bool tookBackAfterStop = false;
  // True when the stop came from a turn that could not begin (the database
  // busy past the time-out): RequestTran.h, stoppedAtFailedTurn.
  bool stoppedAtFailedTurn = false;
  // True while the request's last outside call was not made because it was
  // stopped, and it made none since (RequestTran.h, lastCallNotMade).
  bool lastCallNotMade = false;
  // True once the request's work since its last commit point was undone for
  // its failure handling (undoToCommitPoint) and while a put-back of the
  // frame runs (UndoingWork): what it writes from then on takes back what it
  // did, so no granted right is asked again for it and no stop refuses it
  // (RequestTran.h, undoingWork).  Cleared when the outermost scope ends.
  bool undoing = false;
  int undoingScopes = 0;
  // What the writing request shares with the threads it hands work to
  // (RequestWorkers.h): made by its outermost scope, also the thread's
  // request link (platform/sys/RequestingUser.h) while the scope lasts.
  std::shared_ptr<RequestShare> share;

  ~ThreadState();
  // Closes every connection; open frames end with CAUSE (kErrReopened).
  void closeAll(int cause);
  // Ends frames from index FIRST upwards, which an enclosing frame's end (or
  // CAUSE) took with it: their DBtran objects learn it through their state.
  void dropFramesFrom(size_t first, int cause);
  // Removes the frames from index FIRST upwards; once none is left, the
  // write turn is handed on.  REQUIRES: their transaction levels have ended
  // on the connection.
  void popFrames(size_t first);
  // Takes the write turn of the main file, behind the process's writers that
  // came first: 0 (also when the thread holds it already), or kErrBusy with
  // ERROR set when it did not come within the busy time-out.
  // REQUIRES: the main connection is open.
  int takeWriterTurn(std::string& error);
  // Hands the write turn on, when the thread holds it.
  void handOnWriterTurn();
  // The connection object of DB; null for a connection the thread does not own.
  Connection* find(sqlite3* db);
  // A read link not lent to any session (a new one when all are), lent now.
  ReadLink& lendReadLink();
};

// Ends the level at INDEX of TS's frames with the levels above it: COMMIT
// commits it (an outermost level with its held records, written into the
// main file's pending records before its COMMIT and moved to the platform
// file right after it: PendingRecords.h) or releases its savepoint (its
// records go to the level around it); otherwise, or when the commit fails,
// it is rolled back and its records dropped.
// COUNTED: the commit counts for the fault hook.  Returns 0, or
// kErrInjected (an injected commit failure, rolled back) or the error code,
// with ERROR set.
int endFrame(ThreadState& ts, size_t index, bool commit, bool counted, std::string& error);

// Opens the request transaction of TS (BEGIN IMMEDIATE on the write
// connection CONN, once the write turn is the thread's) when a writing
// request's scope is open, no transaction is and the request does not wait
// for its own workers: 0, also when there is nothing to open; else the error
// code with ERROR set (kErrReadOnly when the database answers the BEGIN that
// the file cannot be written).  Called at the scope's start and before a
// request's statement, DBtran or held record finds none open.
int openRequestTranIfDue(ThreadState& ts, Connection& conn, std::string& error);

// kErrReadOnly, with ERROR naming the file and why, when the process
// database was opened only to be read (a file of it, or their folder, the
// process may not write: processDatabaseUnwritable) or SQLite opened the
// thread's connection to the main file (MAIN) or to the platform file
// read-only (the file became read-only to the process's user since): a
// request that writes may not run, for what it changes could not stay, or its records could not reach
// the platform file.  Else 0.  Opens the platform file's connection when it
// is not open; one that cannot open is left to the statements that use it.
// Reads no page of either file: the flag is the connection's.
int refuseUnwritable(Connection& main, std::string& error);

// The placement questions of TS (RequestGrants.h, rememberPlacement):
// readWhereUnitsLie reads where each unit lies, inside the request's turn
// about to commit, and keepWhereUnitsLie keeps that as where it lies for
// the request once the commit stood (COMMITTED), or drops it.  A read that
// fails keeps what was kept before (and, as any failed statement, refuses
// the commit).
void readWhereUnitsLie(ThreadState& ts);
void keepWhereUnitsLie(ThreadState& ts, bool committed);

// GRANT's question as a worker of the request asks it (RequestWorkers.h):
// on its own copy of where a placement's unit lay, keeping nothing, so
// several workers may ask it at once while the request's own ledger stays
// as the request's turns left it.
GrantQuestion questionForWorkers(const ThreadState::Grant& grant);

// Stops the writing request of TS as a refusal, for WHY (RequestGrants.h):
// every later write of the main file fails with kErrRightsWithdrawn
// (refuseStoppedWrite) until it undoes to its last commit point, and it can
// no longer end as a success.  REGRANT Unread or Removed: WHY is a
// failure (a failed read, a unit removed by another writer), not a
// refusal.  Returns kErrRightsWithdrawn, with ERROR the reason.
int stopForWithdrawnGrant(ThreadState& ts, Regrant regrant, const std::string& why, std::string& error);

// On the thread of TS's writing request, before a call that acts or a
// hand-over of work: a stop a worker found is taken over; when the
// request's transaction ended since its grants were last asked and no
// statement took the turn back, they are asked again in a turn of their
// own (a turn that cannot begin stops the request: the database is busy).
// True when the request may go on (it was not stopped, or it is no writing
// request); else false with ERROR the stop's reason.
bool mayActNow(ThreadState& ts, std::string& error);

// Before a statement runs on CONN: when CONN is the thread's write
// connection and a request scope is open with no transaction, a writing
// request takes its transaction again (openRequestTranIfDue) and a reading
// one opens its snapshot.  0, or the error code of the begin with ERROR set.
int enterRequestStatement(ThreadState& ts, Connection& conn, std::string& error);

// The statement STATEMENT prepared on CONN for a request stopped by a
// withdrawn grant (stopForWithdrawnGrant): kErrRightsWithdrawn, with ERROR
// the reason, when it would write the main file; 0 for a read, whatever
// isn't the stopped request's, and the layer's own statements.
int refuseStoppedWrite(const ThreadState& ts, const Connection& conn, sqlite3_stmt* statement, std::string& error);

// True while the thread serves a request registered as reading and the
// statement about to run on CONN is the request's own (not the layer's):
// a write it tries there is refused.
bool readingRequestOn(const ThreadState& ts, const Connection& conn);

// Ends a reading request's snapshot on TS's write connection, reading its
// open cursors ahead first.  Nothing when none is open.
void endSnapshot(ThreadState& ts);

// Notes on the calling thread that a statement of its request failed in the
// database (WHAT says how): the request's writes are then not kept
// (RequestTran.h, failWrites), for what it went on to do may rest on what
// it could not read or write.  A refusal of the data layer, a constraint, an
// update that matched no row are answers the request handles, not failures.
// Nothing outside a request scope.
// WROTE: the statement wrote rows (or a commit of the request's failed),
// or it met a damaged file: the work it did is undone, or what it read is
// not what is stored, so the request cannot end as a success.
void noteStatementFailure(const std::string& what, bool wrote);

ThreadState& threadState();
// The calling thread's state when it has one (null before its first use and
// after the thread's end).
ThreadState* threadStateIfAlive();

enum class Link { Main, Platform, ReadOnly };

// The thread's connection to LINK (Main or Platform), opened on first use
// (after a change of the process database, every connection of the thread
// closes first); null with ERROR set when no database is open or the file
// cannot be opened.
Connection* open(Link link, std::string& error);
// Opens CONN on LINK's file when it is closed (as open()).
bool openOn(Connection& conn, Link link, std::string& error);
// The thread's connection to FILE (as open()).
sqlite3* connection(DbFile file, std::string& error);
// Makes MAIN and PLATFORM (each a writable connection to the process
// database's file of that name, or null) the thread's connections, as
// open() would have opened them: the connections the open read both files'
// schemas on go on serving the thread, so their schemas are not read again.
// Takes ownership of both; one the thread already holds a connection for is
// closed.  REQUIRES: the process database was just set (setProcessDatabase)
// and may be written.
void adoptThreadConnections(sqlite3* main, sqlite3* platform);

// Gives DB the layer's busy handler: a lock another connection holds is
// waited for up to BUSYMS milliseconds, each sleep counted (busyWaits()).
void waitWhenBusy(sqlite3* db, int busyMs);

// Maps an SQLite result code to a layer code.  A code of the database's own
// failure (not a constraint, not a read-only refusal) is noted for the
// request the thread serves (noteStatementFailure).
int mapCode(int sqliteCode);
// As mapCode, for the result of stepping ST: a failure of a statement that
// writes rows also means the request lost work it meant to do.
int mapStepCode(int sqliteCode, sqlite3_stmt* st);

using NamedParams = std::vector<std::pair<std::string, SqlValue>>;

// Runs the single statement SQL on DB.  Positional values bind by index,
// named ones by name.  Keeps at most MAXROWS rows (0: all).  COUNTED: the
// statement counts for the fault hook.  Fills OUT (code, error, rows,
// changes, last insert id); returns OUT.code.  Does not log.
int runStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional,
                 const NamedParams& named, size_t maxRows, bool counted, SqlResult& out);
// Runs every statement of SQL in turn, binding POSITIONAL to each one's
// parameters; the rows are those of the last statement.
int runScript(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional, size_t maxRows,
              bool counted, SqlResult& out);

// Leases SQL's statement on CONN and binds POSITIONAL (or NAMED): refused
// when SQL holds more than one statement or the parameters do not fit, when
// the thread's transaction was lost, or by the fault hook when COUNTED.  Open
// cursors are read ahead first when the statement writes.  Returns a layer
// code with ERROR set.
// FIT Prefix: POSITIONAL may hold more values than the statement takes (the
// statements of a body take the first ones).
// FIT InOrder: NAMED are the parameters of a translated fragment, each named
// once and in the order the text names them, so they bind by number.
// READSONLY: anything but a query (a write, a transaction or connection
// control statement) is refused with kErrWrongConnection before it runs.
enum class Fit { Exact, Prefix, InOrder };
// HINT: as StatementCache::acquire's.
int prepareBound(Connection& conn, const std::string& sql, const std::vector<SqlValue>& positional,
                 const NamedParams& named, bool counted, StatementCache::Lease& lease, std::string& error,
                 Fit fit = Fit::Exact, bool readsOnly = false, StatementCache::Hint* hint = nullptr);
// The two halves of prepareBound for a caller that binds by itself: leasing
// (with the same refusals), then, once bound, the fault hook (when COUNTED)
// and reading open cursors ahead when the statement writes.
int prepareLease(Connection& conn, const std::string& sql, StatementCache::Lease& lease, std::string& error,
                 bool readsOnly = false, StatementCache::Hint* hint = nullptr);
int startLease(Connection& conn, StatementCache::Lease& lease, bool counted, std::string& error);
// Steps a bound statement to its end (as runStatement does) into OUT.
int stepToEnd(sqlite3* db, sqlite3_stmt* st, size_t maxRows, SqlResult& out);

// The process database that open() opens; each change makes every thread
// reopen its connections at their next use.  MAINUNWRITABLE and
// PLATFORMUNWRITABLE say why the process may not write the main file or
// the platform file (empty: it may); the connections to such a file read it
// as it is (openAsItIs) and write nothing into it or beside it.
void setProcessDatabase(const std::string& path, int busyTimeoutMs, const std::string& mainUnwritable = {},
                        const std::string& platformUnwritable = {});
void clearProcessDatabase();
bool processDatabase(std::string& path);
// True, with WHY naming the file and why ("<path> cannot be written by this
// process"), when the process database is open and the process may not
// write one of its files: it was opened only to be read.
bool processDatabaseUnwritable(std::string& why);
// The same for its file FILE alone.
bool processDatabaseUnwritable(DbFile file, std::string& why);
// Changes with every open or close of the process database.
uint64_t databaseGeneration();
// The writers waiting for the write turn of the process database (for tests).
size_t writersWaiting();
// What the write queue of the process database counted since it was opened
// (for tests): the turns asked for, the turns handed to a waiting writer,
// and the waiting writers a grant passed over (WriterQueue::overtaken: 0
// while the turn passes in arrival order).
struct WriterTurnCounts {
  uint64_t handedToWaiters = 0;
  uint64_t overtaken = 0;
  uint64_t taken = 0;
};
WriterTurnCounts writerTurnCounts();

// Runs one statement on the thread's platform-file connection DB; a write
// counts for the fault hook's platform-file writes.  Fills OUT as
// runStatement does and returns OUT.code.
int runPlatformStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params, SqlResult& out);

// The text of a code for logs: "<fixed text>: <detail>".
std::string describe(int code, const std::string& detail);

}  // namespace mm::db::detail
