// The request transaction (RequestTran.h) on the thread's frames: the
// outermost frame, marked as the request's, opened by openRequestTranIfDue
// (at a writing request's start and at its first statement after each
// commit) and ended by endFrame at a commit point or at the end of the
// request; and a reading request's snapshot, a read transaction on the
// thread's write connection outside the frames.
#include "platform/db/RequestTran.h"

#include <sqlite3.h>

#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestWorkers.h"
#include "platform/db/RowChangeHook.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace detail {
namespace {

// The index of the thread's open request transaction among its frames (it
// is the outermost), or -1 when none is open.
int requestFrame(const ThreadState& ts) {
  if (!ts.requestTran || !(ts.requestTran->bits.load() & 4)) return -1;
  return !ts.frames.empty() && ts.frames.front().state == ts.requestTran ? 0 : -1;
}

// True when the request transaction holds a change: a row written since it
// began (a statement run inside a savepoint that was undone counts too) or
// a record held.
bool holdsChanges(const ThreadState& ts) {
  if (sqlite3_total_changes64(ts.main.db()) != ts.requestTranChangesAtBegin) return true;
  for (const Frame& frame : ts.frames)
    if (!frame.held.empty()) return true;
  return false;
}

// Commits (or, COMMIT false, rolls back) the open request transaction with
// whatever is open above it; a commit is reported to the commit point hook
// as POINT.  One that holds no change only ends: no commit, no commit
// point, nothing for the fault hook to count; the turn is handed on all the
// same.
int endRequestTran(ThreadState& ts, bool commit, std::string& error, const fault::CommitPoint& point = {}) {
  ++ts.requestTranEnds;
  if (!holdsChanges(ts)) {
    const int code = endFrame(ts, 0, false, false, error);
    ts.requestTran.reset();
    forgetTurnRows();
    return code;
  }
  // Every row the turn changed is asked of the row guard before it may be
  // kept (RowChangeHook.h): a row no right of the user covers refuses the
  // commit, and the turn is rolled back.  A turn whose writes are refused
  // already is rolled back without asking.
  if (commit && ts.writesRefused.empty()) ts.writesRefused = askRowGuard(ts);
  forgetTurnRows();
  // Where the units of its placement questions lie as this turn leaves
  // them, the request's own moves and removals included (RequestGrants.h).
  if (commit) readWhereUnitsLie(ts);
  const bool rowsChanged = sqlite3_total_changes64(ts.main.db()) != ts.requestTranChangesAtBegin;
  // A request whose writes may not be kept rolls them back at any commit;
  // one that changed nothing has nothing to lose.
  const bool refused = commit && !ts.writesRefused.empty() && holdsChanges(ts);
  const int code = endFrame(ts, 0, commit && !refused, true, error);
  ts.requestTran.reset();
  keepWhereUnitsLie(ts, commit && !refused && code == kOk);
  if (refused) {
    error = ts.writesRefused;
    ts.workLost = true;
    return kErrRefused;
  }
  if (commit && code != kOk) {
    // The work since the last commit point is undone: nothing the request
    // writes later may be kept, and it cannot end as a success.
    if (ts.writesRefused.empty()) ts.writesRefused = "the request's changes could not be committed: " + error;
    ts.workLost = true;
  }
  if (commit && code == kOk) {
    // Rows a stopped request wrote are what its failure handling took back
    // (before its undo every write of it is refused).
    if (!ts.grantWithdrawn.empty() && rowsChanged) ts.tookBackAfterStop = true;
    afterCommitPoint(point);
  }
  return code;
}

}  // namespace

// Stops the request because a granted question no longer holds (REGRANT,
// WHY): every later write of the request fails at once with
// kErrRightsWithdrawn until its failure handling undoes to its last commit
// point (undoToCommitPoint); its reads go on, in the turn the stop found
// open or in new ones, and its records are held as ever.  A turn it holds
// stays open, changing nothing more, until then (or the request's end): a
// stop at the begin of a turn may come from inside a body that only reads,
// where it could not be rolled back, and the turn holds nothing yet.
// Returns that code, with ERROR the reason.
int stopForWithdrawnGrant(ThreadState& ts, Regrant regrant, const std::string& why, std::string& error) {
  ts.grantWithdrawn = why.empty() ? std::string("a right the request was granted could not be asked again") : why;
  ts.grantStop = regrant;
  // What the request writes from here on is refused until its failure
  // handling undoes to its last commit point (the undo a stop of its own
  // makes first, stopRequest, is no failure handling).
  ts.undoing = false;
  ts.beginFailedCode = kErrRightsWithdrawn;
  ts.beginFailedError = ts.grantWithdrawn;
  ts.workLost = true;
  if (ts.share) ts.share->noteStop(ts.grantWithdrawn, ts.grantStop);
  mm::log::write(mm::log::Level::Error, "mm::db::RequestGrants",
                 "the request is stopped: a right it was granted no longer holds: " + ts.grantWithdrawn);
  error = ts.grantWithdrawn;
  return kErrRightsWithdrawn;
}

namespace {

// "The database was busy: ..." (RequestTran.h, beforeOutsideCall): the reason
// of a request stopped because the turn in which its rights were to be asked
// again could not begin.
constexpr unsigned long kMsgDatabaseBusy = 0x230007a5;
// "The information could not be read from or written to the database.": the
// same for a begin that failed otherwise.
constexpr unsigned long kMsgDatabaseFailure = 0x230001e3;

// The turn in which the request's grants were to be asked again could not
// begin (CODE, ERROR: the write turn or the database's lock did not come
// within the busy time-out, say): nothing the request was granted can be
// said to hold, so it is stopped there as when a question cannot be read,
// its reason saying why.  Its calls that take back what it did still go.
void stopForFailedTurn(ThreadState& ts, int code, const std::string& error) {
  mm::log::write(mm::log::Level::Error, "mm::db::RequestTran",
                 "the turn in which the request's rights were to be asked again could not begin: " + error);
  const unsigned long reason = code == kErrBusy ? kMsgDatabaseBusy : kMsgDatabaseFailure;
  std::string ignored;
  stopForWithdrawnGrant(ts, Regrant::Unread, mm::log::locText(reason, 0, {}), ignored);
  ts.stoppedAtFailedTurn = true;
}

// A stop one of the request's workers found (RequestWorkers.h), taken over
// by the request while it was not stopped itself.
void adoptWorkersStop(ThreadState& ts) {
  std::string why;
  Regrant stop = Regrant::Holds;
  if (!ts.grantWithdrawn.empty() || !ts.share || !ts.share->stop(why, stop)) return;
  std::string ignored;
  stopForWithdrawnGrant(ts, stop, why, ignored);
}

// Asks every question the request was granted again, inside the turn that
// has just begun: 0 when all hold, else the request is stopped
// (stopForWithdrawnGrant).
int askGrantsAgain(ThreadState& ts, std::string& error) {
  ts.askingGrantsAgain = true;
  Regrant answer = Regrant::Holds;
  std::string why;
  for (size_t i = 0; i < ts.grants.size() && answer == Regrant::Holds; ++i) answer = ts.grants[i].ask(why);
  ts.askingGrantsAgain = false;
  ts.grantsHeldAt = ts.requestTranEnds;
  if (answer == Regrant::Holds) return kOk;
  return stopForWithdrawnGrant(ts, answer, why, error);
}

}  // namespace

void noteStatementFailure(const std::string& what, bool wrote) {
  ThreadState* ts = threadStateIfAlive();
  if (ts == nullptr || ts->requestScopes == 0) return;
  if (ts->writesRefused.empty())
    ts->writesRefused = "a statement of the request failed (" + what + "): its changes are not kept";
  if (wrote) ts->workLost = true;
}

int openRequestTranIfDue(ThreadState& ts, Connection& conn, std::string& error) {
  if (ts.requestScopes == 0 || ts.requestAccess != RequestAccess::Writes || ts.awaitingWorkers > 0) return kOk;
  // A stopped request still takes turns, to read and to hold its records;
  // its writes are refused statement by statement (refuseStoppedWrite).
  if (ts.beginFailedCode != kOk && ts.beginFailedCode != kErrRightsWithdrawn && ts.frames.empty()) {
    error = ts.beginFailedError;
    return ts.beginFailedCode;
  }
  if (!ts.frames.empty()) return kOk;
  // A turn after an end asks again what was granted before (below); one
  // that cannot begin then stops the request (stopForFailedTurn).  A turn
  // of undoing work asks nothing again and is stopped by nothing: it
  // restores what was there before the request.
  const bool undoing = ts.undoing || ts.undoingScopes > 0;
  const bool grantsDue =
      !undoing && !ts.grants.empty() && ts.grantWithdrawn.empty() && ts.grantsHeldAt != ts.requestTranEnds;
  // The process's own writers queue for the write turn first, in arrival
  // order; BEGIN IMMEDIATE then waits (busy time-out) only for other processes.
  atTurnBegin(fault::TurnStep::Asking);
  if (int code = ts.takeWriterTurn(error); code != kOk) {
    atTurnBegin(fault::TurnStep::Answered, code);
    if (grantsDue) stopForFailedTurn(ts, code, error);
    return code;
  }
  SqlResult r;
  ts.layerStatement = true;
  const int code = runStatement(conn.db(), "BEGIN IMMEDIATE", {}, {}, 0, false, r);
  ts.layerStatement = false;
  atTurnBegin(fault::TurnStep::Answered, code);
  if (code != kOk) {
    ts.handOnWriterTurn();
    error = r.error;
    if (grantsDue) stopForFailedTurn(ts, r.code, error);
    // The layer's own statement is never refused as a request's write: the
    // database answered that it cannot be written here (its shared-memory
    // index read-only to the process, say).
    return r.code == kErrWrongConnection ? kErrReadOnly : r.code;
  }
  auto state = std::make_shared<TranState>();
  state->owner.store(&ts);
  state->bits.fetch_or(4);
  ts.requestTran = state;
  ts.requestTranChangesAtBegin = sqlite3_total_changes64(conn.db());
  ts.frames.push_back(Frame{std::move(state), std::string(), {}, true});
  // A turn after an end: what was granted before is asked again first
  // (RequestGrants.h), after a stop a worker found is taken over.  A
  // withdrawn one stops the request here; the turn stays open all the same,
  // for the reads and records that follow, whose writes are refused.  Once
  // stopped, later turns ask nothing again.
  if (grantsDue) adoptWorkersStop(ts);
  if (grantsDue && ts.grantWithdrawn.empty()) {
    std::string why;
    askGrantsAgain(ts, why);
    return kOk;
  }
  // Undoing work decides nothing on the grants: they stay due for a later
  // turn that does not undo.
  if (!undoing) ts.grantsHeldAt = ts.requestTranEnds;
  return kOk;
}

bool mayActNow(ThreadState& ts, std::string& error) {
  if (ts.requestScopes == 0 || ts.requestAccess != RequestAccess::Writes) return true;
  adoptWorkersStop(ts);
  if (ts.grantWithdrawn.empty() && ts.frames.empty() && !ts.grants.empty() && ts.grantsHeldAt != ts.requestTranEnds) {
    // The turn ended since the grants were last asked (at an earlier call or
    // a commit point), and no statement took it back in between: what
    // follows would rest on that older turn, so the grants are asked in a
    // turn of their own, which ends holding nothing (a stop leaves it open,
    // empty, to its undo or end; a turn that cannot begin stops the request).
    std::string ignored;
    Connection* conn = open(Link::Main, ignored);
    if (conn != nullptr && openRequestTranIfDue(ts, *conn, ignored) == kOk && requestFrame(ts) == 0)
      endRequestTran(ts, false, ignored);
  }
  if (ts.grantWithdrawn.empty()) return true;
  error = ts.grantWithdrawn;
  return false;
}

int refuseStoppedWrite(const ThreadState& ts, const Connection& conn, sqlite3_stmt* statement, std::string& error) {
  if (ts.requestScopes == 0 || ts.layerStatement || &conn != &ts.main || ts.beginFailedCode != kErrRightsWithdrawn ||
      ts.undoing || ts.undoingScopes > 0 || sqlite3_stmt_readonly(statement))
    return kOk;
  error = ts.beginFailedError;
  return kErrRightsWithdrawn;
}

int enterRequestStatement(ThreadState& ts, Connection& conn, std::string& error) {
  if (ts.requestScopes == 0 || ts.layerStatement || &conn != &ts.main) return kOk;
  if (!ts.frames.empty()) return kOk;
  if (ts.requestAccess == RequestAccess::Writes) return openRequestTranIfDue(ts, conn, error);
  if (ts.snapshot) return kOk;
  // A deferred BEGIN: the first read after it takes the snapshot, which the
  // request's later statements share.  A cursor still open on the
  // connection keeps what it read, as before any BEGIN.
  conn.drainCursors();
  if (const int rc = conn.beginRead(); rc != SQLITE_DONE) {
    error = sqlite3_errmsg(conn.db());
    return mapCode(rc);
  }
  ts.snapshot = true;
  return kOk;
}

int refuseUnwritable(Connection& main, std::string& error) {
  if (processDatabaseUnwritable(error)) return kErrReadOnly;
  std::string ignored;
  Connection* platform = open(Link::Platform, ignored);
  for (Connection* conn : {&main, platform}) {
    // A file that cannot be opened fails the request's statements by itself.
    if (conn == nullptr || sqlite3_db_readonly(conn->db(), "main") != 1) continue;
    error = std::string(sqlite3_db_filename(conn->db(), "main")) + " cannot be written by this process";
    return kErrReadOnly;
  }
  return kOk;
}

bool readingRequestOn(const ThreadState& ts, const Connection& conn) {
  return ts.requestScopes > 0 && ts.requestAccess == RequestAccess::Reads && !ts.layerStatement && &conn == &ts.main;
}

void endSnapshot(ThreadState& ts) {
  if (!ts.snapshot) return;
  ts.snapshot = false;
  sqlite3* db = ts.main.db();
  if (db == nullptr || sqlite3_get_autocommit(db)) return;
  // A cursor still open keeps the rows it had to read.
  ts.main.drainCursors();
  if (ts.main.commitRead() != SQLITE_DONE) {
    mm::log::write(mm::log::Level::Error, "mm::db::RequestTranScope",
                   std::string("the request's snapshot did not end: ") + sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace detail

RequestTranScope::RequestTranScope(RequestAccess access) {
  detail::ThreadState& ts = detail::threadState();
  outermost_ = ts.requestScopes == 0;
  ++ts.requestScopes;
  if (!outermost_) {
    if (access == RequestAccess::Writes && ts.requestAccess == RequestAccess::Reads)
      mm::log::write(mm::log::Level::Error, "mm::db::RequestTranScope",
                     "a request that writes runs inside one registered as reading: its writes are refused");
    return;
  }
  ts.requestAccess = access;
  if (access != RequestAccess::Writes) return;
  // The threads the request hands work to take its share over with the work.
  ts.share = std::make_shared<detail::RequestShare>();
  mm::sys::setRequestLink(ts.share);
  // No database open: nothing to begin, the handler's statements fail by themselves.
  std::string ignored;
  detail::Connection* conn = detail::open(detail::Link::Main, ignored);
  if (conn == nullptr) return;
  beginCode_ = detail::refuseUnwritable(*conn, beginError_);
  if (beginCode_ == kOk) beginCode_ = detail::openRequestTranIfDue(ts, *conn, beginError_);
  if (beginCode_ == kOk) return;
  mm::log::write(mm::log::Level::Error, "mm::db::RequestTranScope",
                 beginCode_ == kErrReadOnly
                     ? "the request may not run: " + beginError_
                     : "the request's transaction could not begin; each of its statements fails: " + beginError_);
  ts.beginFailedCode = beginCode_;
  ts.beginFailedError = "the request's transaction could not begin: " + beginError_;
}

RequestTranScope::~RequestTranScope() {
  detail::ThreadState& ts = detail::threadState();
  if (outermost_ && detail::requestFrame(ts) == 0) {
    std::string error;
    if (detail::endRequestTran(ts, false, error) != kOk)
      mm::log::write(mm::log::Level::Error, "mm::db::RequestTranScope", "the request's rollback failed: " + error);
  }
  if (outermost_) {
    detail::endSnapshot(ts);
    ts.requestTran.reset();
    ts.writesRefused.clear();
    ts.workLost = false;
    ts.requestAccess = RequestAccess::Writes;
    ts.beginFailedCode = kOk;
    ts.beginFailedError.clear();
    ts.grants.clear();
    ts.grantsHeldAt = 0;
    ts.grantWithdrawn.clear();
    ts.grantStop = Regrant::Holds;
    ts.tookBackAfterStop = false;
    ts.stoppedAtFailedTurn = false;
    ts.lastCallNotMade = false;
    ts.undoing = false;
    ts.undoingScopes = 0;
    detail::forgetGuardedRequest();
    if (ts.share) mm::sys::setRequestLink(nullptr);
    ts.share.reset();
  }
  --ts.requestScopes;
}

OwnWorkersAwaited::OwnWorkersAwaited() {
  detail::ThreadState& ts = detail::threadState();
  if (ts.requestScopes == 0) return;
  inRequest_ = true;
  ++ts.awaitingWorkers;
  if (detail::requestFrame(ts) != 0) return;
  std::string error;
  if (ts.frames.size() == 1 && !detail::holdsChanges(ts)) {
    if (detail::endRequestTran(ts, false, error) != kOk)
      mm::log::write(mm::log::Level::Error, "mm::db::OwnWorkersAwaited", "the request's transaction did not end: " + error);
    return;
  }
  mm::log::write(mm::log::Level::Error, "mm::db::OwnWorkersAwaited",
                 "the request waits for its workers holding the write turn with changes or a transaction of its own "
                 "open: their writes wait for it");
}

OwnWorkersAwaited::~OwnWorkersAwaited() {
  if (!inRequest_) return;
  --detail::threadState().awaitingWorkers;
  detail::afterWorkersAwaited();
}

int RequestTranScope::finish(bool success, std::string& error) {
  detail::ThreadState& ts = detail::threadState();
  if (!outermost_) return kOk;
  if (detail::requestFrame(ts) != 0) {
    // Nothing open; a commit of the request that failed earlier undid work
    // that a success would claim.
    if (!success || !ts.workLost) return kOk;
    error = ts.writesRefused.empty() ? std::string("the request's work was undone after a failure") : ts.writesRefused;
    return kErrRefused;
  }
  if (ts.frames.size() > 1) {
    // A level of the request's own left open: undone, and no commit.
    mm::log::write(mm::log::Level::Error, "mm::db::RequestTranScope",
                   std::to_string(ts.frames.size() - 1) + " transaction(s) of the request left open: rolled back");
    rollbackTransBeyond(1);
    if (success) {
      detail::endRequestTran(ts, false, error);
      error = "a transaction of the request was left open";
      return kErrMisuse;
    }
  }
  // The turn a stop left open took no statement since: what it holds are
  // records of what the request did before the stop (an outside call
  // made), and they stay with the request's failure.
  const bool keepsRecordsOnly = !success && ts.beginFailedCode == kErrRightsWithdrawn &&
                                sqlite3_total_changes64(ts.main.db()) == ts.requestTranChangesAtBegin;
  const int code = detail::endRequestTran(ts, success || keepsRecordsOnly, error);
  if (code == kOk && success && ts.workLost) {
    error = ts.writesRefused.empty() ? std::string("the request's work was undone after a failure") : ts.writesRefused;
    return kErrRefused;
  }
  return code;
}

void failWrites(const std::string& reason) {
  detail::ThreadState& ts = detail::threadState();
  if (ts.requestScopes > 0 && ts.writesRefused.empty())
    ts.writesRefused = reason.empty() ? std::string("the request's writes may not be kept") : reason;
}

bool undoingWork() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && ts->requestScopes > 0 && (ts->undoing || ts->undoingScopes > 0);
}

UndoingWork::UndoingWork() {
  detail::ThreadState& ts = detail::threadState();
  if (ts.requestScopes == 0) return;
  inRequest_ = true;
  ++ts.undoingScopes;
}

UndoingWork::~UndoingWork() {
  detail::ThreadState& ts = detail::threadState();
  if (inRequest_ && ts.undoingScopes > 0) --ts.undoingScopes;
}

bool requestTranOpen() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && detail::requestFrame(*ts) == 0;
}

bool requestTranHoldsChanges() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && detail::requestFrame(*ts) == 0 && detail::holdsChanges(*ts);
}

uint64_t requestTransactionEnds() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr ? ts->requestTranEnds : 0;
}

bool requestWorkLost() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && ts->workLost;
}

size_t transactionsAboveRequest() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr) return 0;
  return ts->frames.size() - (detail::requestFrame(*ts) == 0 ? 1 : 0);
}

int commitPoint(std::string& error, const char* reason, const SourcePlace& where) {
  detail::ThreadState& ts = detail::threadState();
  if (detail::requestFrame(ts) != 0) return kOk;
  if (ts.frames.size() > 1) {
    error = "a transaction of the request is still open: nothing committed";
    return kErrMisuse;
  }
  return detail::endRequestTran(ts, true, error,
                                {fault::CommitPoint::Kind::Named, where.file_name(), where.function_name(),
                                 reason != nullptr ? reason : ""});
}

int undoToCommitPoint(std::string& error) {
  detail::ThreadState& ts = detail::threadState();
  const int code = detail::requestFrame(ts) == 0 ? detail::endRequestTran(ts, false, error) : kOk;
  // The writes a failed statement (or an unreadable value) refused are
  // undone now: what the request writes next, to stay after its failure,
  // may be kept; the request itself can no longer end as a success.
  if (code == kOk && !ts.writesRefused.empty()) {
    ts.workLost = true;
    ts.writesRefused.clear();
  }
  // What the failure handling meets from here on is its own, and what it
  // writes takes back what the request did.
  ts.lastCallNotMade = false;
  if (code == kOk && ts.requestScopes > 0) ts.undoing = true;
  // A request stopped by a withdrawn grant may now write what must stay
  // after its failure; it stays stopped (rightsWithdrawn).
  if (code == kOk && ts.beginFailedCode == kErrRightsWithdrawn) {
    ts.beginFailedCode = kOk;
    ts.beginFailedError.clear();
  }
  return code;
}

OutsideCall beforeOutsideCall(bool allowed, CallKind kind, std::string& error, const CallGuardQuestion& guard) {
  detail::ThreadState* ts = detail::threadStateIfAlive();
  const bool writingRequest =
      ts != nullptr && ts->requestScopes > 0 && ts->requestAccess == RequestAccess::Writes;
  if (kind == CallKind::Acts && !writingRequest) {
    // A worker of a writing request (RequestWorkers.h) acts only while the
    // request was not stopped and what it was granted still holds.
    if (detail::RequestShare* share = detail::workerShare(); share != nullptr && !share->holdsForWorker(error))
      return OutsideCall::Withdrawn;
  }
  if (ts == nullptr) return OutsideCall::Go;
  if (kind == CallKind::Acts && writingRequest && !detail::mayActNow(*ts, error)) {
    ts->lastCallNotMade = true;
    return OutsideCall::Withdrawn;
  }
  if (writingRequest && !ts->writesRefused.empty()) {
    // Its writes are refused, so nothing it decided since may stand: the
    // transaction is undone (as the commit before the call would undo it),
    // and no call that acts or informs is made.  What it undoes rests on
    // what it did, not on what it could not read: that call goes.
    if (detail::requestFrame(*ts) == 0 && ts->frames.size() == 1) detail::endRequestTran(*ts, true, error);
    if (kind != CallKind::Undoes || !ts->frames.empty()) {
      error = ts->writesRefused;
      return OutsideCall::Failed;
    }
  }
  // The call guard asks in the turn the commit below ends, once what the
  // request was granted still holds; its refusal stopped the request, and
  // the turn is left to its failure handling, as a stop leaves one.
  if (kind == CallKind::Acts && writingRequest && guard) {
    std::string refusal = guard();
    // The turn it asked in may itself have stopped the request (a granted
    // right asked again as it began).
    if (refusal.empty() && !ts->grantWithdrawn.empty()) refusal = ts->grantWithdrawn;
    if (!refusal.empty()) {
      error = std::move(refusal);
      ts->lastCallNotMade = true;
      return OutsideCall::Withdrawn;
    }
  }
  if (!ts->frames.empty()) {
    if (detail::requestFrame(*ts) != 0 || ts->frames.size() != 1)
      return allowed ? OutsideCall::Go : OutsideCall::Refused;
    if (detail::endRequestTran(*ts, true, error, {fault::CommitPoint::Kind::OutsideCall}) != kOk)
      return OutsideCall::Failed;
  }
  // A call that takes back what a stopped request did is what its failure
  // handling took back (stopTookBack).
  if (kind == CallKind::Undoes && writingRequest && !ts->grantWithdrawn.empty()) ts->tookBackAfterStop = true;
  ts->lastCallNotMade = false;
  return OutsideCall::Go;
}

bool stopTookBack() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr || ts->grantWithdrawn.empty()) return false;
  // Rows written in the turn open now, after the stop's undo, are taken
  // back too (the answer is written before that turn ends).
  return ts->tookBackAfterStop ||
         (detail::requestFrame(*ts) == 0 && sqlite3_total_changes64(ts->main.db()) != ts->requestTranChangesAtBegin);
}

bool stoppedAtFailedTurn() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && !ts->grantWithdrawn.empty() && ts->stoppedAtFailedTurn;
}

bool lastCallNotMade() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && ts->requestScopes > 0 && ts->lastCallNotMade;
}

}  // namespace mm::db
