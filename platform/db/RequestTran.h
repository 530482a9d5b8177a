// The request transaction: the one transaction that holds every write of a
// request, and the one snapshot a reading request reads, kept by the frame
// that serves the request.
//
// The frame opens a RequestTranScope around each handler with the access its
// registration declares (RequestAccess.h):
//   - Writes: the scope begins the request transaction at once (the write
//     turn, then BEGIN IMMEDIATE on the thread's write connection), before
//     the handler runs, so every read the handler makes (rights, stored
//     values, the old values its records show, the library an entity belongs
//     to) is inside the transaction that writes.  Every write joins it; a
//     DBtran of the request (a platform class's own transaction) becomes a
//     savepoint inside it; records are held by it (HeldRecords.h).  After
//     each commit below, the request's next statement on the main file takes
//     the write turn and begins it again, so the request reads again inside
//     it before it decides; no outside call is made while the turn is held.
//   - Reads: the request takes no write turn.  Its first statement on the
//     main file opens one read transaction (a deferred BEGIN) that lasts to
//     the scope's end, so a reply built from several statements, its rights
//     checks included (SqlExec.h, ReadSession), shows one state, and the
//     database's read lock is taken once.  A write it tries on the main file
//     is refused (kErrWrongConnection, one error line, LayerCounts.h counts
//     it), which fails the request: its registration is wrong.
//
// The request transaction ends only at a commit point or at the end:
//   - before each outside call (beforeOutsideCall, which platform/effects
//     asks): committed when it is the only level open, so what was written
//     so far stays, with its records.  With a level of the request's own
//     open above it (a DBtran, the request's schedule) the call is refused
//     unless it names an allowance;
//   - at a named commit point of a request that keeps what it did before a
//     later failure (commitPoint);
//   - at the end (RequestTranScope::finish): committed when the request was
//     answered as a success, rolled back when it was answered as a failure,
//     a refusal or by an exception; a commit whose records cannot be
//     written rolls the change back and reports it.
// One that holds no change (nothing written, no record held) ends without a
// commit, is no commit point and counts as none for the fault hook.
// What reports a failure itself (a refusal alert, a failure's audit record
// or event) is written at once (When::AtOnce), so the rollback leaves it.
//
// A request that hands work to threads with connections of their own waits
// for them inside an OwnWorkersAwaited, so it does not hold the write turn
// they need; its next statement after the wait takes the turn again, and
// what it decides on afterwards is read again inside the transaction.
//
//   mm::db::RequestTranScope scope(access);     // the frame, around the handler
//   ... the handler runs ...
//   std::string error;
//   if (scope.finish(answeredAsSuccess, error) != 0) ...answer the failure
//
// Scopes nest (a request carried out as another request): only the
// outermost one opens and ends the request transaction and decides the
// access; an inner one joins it and its finish does nothing.  An inner scope
// that writes inside an outer one registered as reading has its writes
// refused (one error line): the outer registration must say Writes.
//
// Thread-safety: a scope, the request transaction and the snapshot belong to
// the thread that serves the request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/RequestAccess.h"
#include "platform/db/SourcePlace.h"

namespace mm::db {

class RequestTranScope {
 public:
  // The outermost scope of the thread serves a request of ACCESS: for
  // Writes it begins the request transaction now (see beginCode).
  explicit RequestTranScope(RequestAccess access);
  // Rolls back the request transaction when the outermost scope ends with it
  // still open (finish was not called, or the request threw), and ends a
  // reading request's snapshot.
  ~RequestTranScope();
  RequestTranScope(const RequestTranScope&) = delete;
  RequestTranScope& operator=(const RequestTranScope&) = delete;

  // Ends the request transaction of the outermost scope: SUCCESS commits it
  // (0, or the error code of a failed commit, the transaction then rolled
  // back, with ERROR set), otherwise rolls it back (0).  Levels still open
  // above it (a DBtran the request never ended) are rolled back first, with
  // one error line, and fail a commit.  A request whose earlier commit
  // failed or was refused (its work since the commit point before undone)
  // fails a SUCCESS too (kErrRefused), also with nothing open.  Nothing to
  // do (no write, an inner scope): 0.
  int finish(bool success, std::string& error);

  // 0 when the request's transaction began, or there was none to begin
  // (the request reads, joins an outer scope or a transaction of the
  // caller's, or no database is open).  Else the error code of the begin
  // (the write turn or the database's lock did not come within the busy
  // time-out, say), with its text in beginError(), logged: every statement,
  // transaction and held record of the request then fails at once with it
  // (nothing waits again), so the handler answers the failure as it answers
  // any failed read, and nothing is written.
  // kErrReadOnly when a file of the database cannot be written by the
  // process (SQLite opened the main file or the platform file read-only: a
  // file read-only to the host's user; or the BEGIN answered so), found
  // before the write turn is taken, once per request: the request may not
  // run at all (the frame answers it without calling its handler), for
  // its changes could not stay or its records could not reach the
  // platform file.
  int beginCode() const { return beginCode_; }
  const std::string& beginError() const { return beginError_; }

 private:
  bool outermost_ = false;
  int beginCode_ = 0;
  std::string beginError_;
};

// While alive, the calling thread's writing request waits for work it handed
// to threads with connections of their own (a pool of copy workers, say):
// it neither holds nor takes the write turn, which those threads need to
// write.  Made with the request transaction open and holding no change, it
// ends that transaction (no commit point); the request's next statement
// after it takes the turn again.  Made while the request holds a change or
// a level of its own is open, it logs an error and the turn stays held (the
// workers' writes then wait for the busy time-out): commit or undo first.
// Made only while such work may still run, so that the error tells of a
// wait that is real: a request whose workers have all ended (or that handed
// them nothing) waits for nothing and keeps its transaction as it is.
// Nothing outside a request.
class OwnWorkersAwaited {
 public:
  OwnWorkersAwaited();
  ~OwnWorkersAwaited();
  OwnWorkersAwaited(const OwnWorkersAwaited&) = delete;
  OwnWorkersAwaited& operator=(const OwnWorkersAwaited&) = delete;

 private:
  bool inRequest_ = false;
};

// True while the calling thread's request transaction is open: begun (for
// a writing request, from its start and again after each commit at its next
// statement), not yet committed or rolled back.
bool requestTranOpen();

// True while the calling thread's request transaction is open and holds a
// change: a row written since it began, or a record held.
bool requestTranHoldsChanges();

// How many times the calling thread's request transaction has ended (an
// outside call's commit, a commit point, an end with nothing changed), as a
// count that only grows.  A value a request read while the count was N and
// decides on while it is no longer N may have been changed by another
// writer in between: the layer's own stamps read it (RequestGrants.h for
// rights, TurnStamp.h for values); a handler uses those, never the count.
uint64_t requestTransactionEnds();

// True when the calling thread's request lost work it did (a write, a
// nested commit or a commit of the request that failed): the request can no
// longer end as a success, whether or not its transaction is open.
bool requestWorkLost();

// The transactions the calling thread holds besides its request
// transaction (a DBtran of the request's own, the request's schedule, a
// caller's transaction around the request): an outside call made now is
// refused unless it names an allowance.
size_t transactionsAboveRequest();

// A named commit point: commits the calling thread's request transaction
// when it is open, so what the request did so far stays whatever happens
// later.  WHERE (the caller's function) and REASON (the rule that keeps the
// work) name it to the commit point hook (FaultHook.h), which holds it to
// the list of gui_server/README.md.  0
// (also with nothing open); kErrMisuse with ERROR when a level of the
// request's own is open above it (nothing is committed); else the commit's
// error code with ERROR, the transaction rolled back.
int commitPoint(std::string& error, const char* reason = "", const SourcePlace& where = SourcePlace::current());

// Rolls back the calling thread's request transaction with every level
// open above it (their DBtran objects ended), so nothing the request did
// since its last commit point stays: for a request that must write after
// its failure what stays whatever (clearing a mark it committed, then a
// commit point).  The refusal of a failed statement or of failWrites ends
// with the writes it refused: later writes may be kept again, while the
// request can no longer end as a success.  0 (also with nothing open), or
// the rollback's error code with ERROR.
int undoToCommitPoint(std::string& error);

// True while what the calling thread's writing request writes takes back
// what it did: after its failure handling undid its work to its last commit
// point (undoToCommitPoint), and inside an UndoingWork.  Such writes restore
// rows to what they were before the request: no granted right is asked
// again for their turns (the grants stay due for a later turn that does not
// undo), a turn that cannot begin stops nothing (the write fails, and its
// caller may try again), and no stop refuses them (refuseStoppedWrite).
bool undoingWork();

// While alive, the calling thread's request does undoing work (undoingWork):
// a put-back the frame runs, in a write turn of its own.  Nothing outside a
// request scope.
class UndoingWork {
 public:
  UndoingWork();
  ~UndoingWork();
  UndoingWork(const UndoingWork&) = delete;
  UndoingWork& operator=(const UndoingWork&) = delete;

 private:
  bool inRequest_ = false;
};

// Marks the calling thread's request as one whose writes may not be kept:
// something a change or its record depends on could not be read (a name an
// audit record shows, say).  Every later commit of the request (a commit
// point, an outside call, its end) rolls back instead and fails with REASON,
// so the request is answered as failed.  Nothing outside a request scope.
void failWrites(const std::string& reason);

enum class OutsideCall {
  Go,         // nothing is open, or the request transaction was committed, or the call is allowed
  Refused,    // a transaction of the request's own is open and the call names no allowance
  // Committing the request transaction failed (rolled back), or the
  // request's writes may not be kept: the call must not be made.
  Failed,
  // The request was stopped (RequestGrants.h): a right it was granted no
  // longer holds, could not be read, or the turn in which it was to be asked
  // again could not begin: a call that acts is not made.
  Withdrawn,
};

// What an outside call does, as platform/effects/CallRoles.h lists it.
enum class CallKind {
  Acts,     // changes something elsewhere
  Informs,  // changes nothing elsewhere
  Undoes,   // takes back what the request itself did (the jobs it stopped woken)
};

// Asked before every outside call of the calling thread (platform/effects):
// commits the request transaction when it is the only level open; with
// another level open the call goes only when ALLOWED.
//   - A writing request whose writes may not be kept (a statement of it
//     failed, failWrites) makes no call that acts or informs, even one that
//     changed nothing before it: what the call would do may rest on what the
//     request could not read, and no record of the call could be kept with
//     it (undoToCommitPoint lets the calls of what stays after the failure
//     go again).  A call that UNDOES what the request did rests on what it
//     did: it goes (its open transaction undone first).
//   - A call that ACTS of a writing request is not made once the request was
//     stopped (a right it was granted withdrawn: RequestGrants.h); when its
//     transaction ended since its grants were last asked (at another call or
//     a commit point) and no statement took the turn back, they are asked
//     again first, in a turn of their own.  A turn that cannot begin (another
//     process holds the database's write lock past the busy time-out) stops
//     the request there, its reason saying the database was busy: nothing it
//     was granted can be said to hold.  Calls that only inform or undo still
//     go after a stop.
//   - A call that acts of a worker the request handed work to is held to the
//     request's stop the same way (RequestWorkers.h).
//   - A call that acts of a writing request is then asked of GUARD (the call
//     guard's question, platform/security/CallGuard.h), in the turn the
//     commit before the call ends: a refusal (its text) stopped the request,
//     the call is not made and the turn is not committed.
// ERROR is set for Failed and Withdrawn.
using CallGuardQuestion = std::function<std::string()>;
OutsideCall beforeOutsideCall(bool allowed, CallKind kind, std::string& error, const CallGuardQuestion& guard = {});

// True when the calling thread's request was stopped (rightsWithdrawn) and
// its failure handling then took back something the request had done: a
// call that undoes went after the stop, or rows it wrote after its undo to
// its last commit point were committed or are held by its open turn (a
// mark cleared, a row put back).  The reply then says so.
bool stopTookBack();

// True when the calling thread's request was stopped because the turn in
// which its granted rights were to be asked again could not begin (the
// database busy past the time-out): a failure, not a refusal
// (rightsUnread()), whose reason says the database was busy.
bool stoppedAtFailedTurn();

// True while the calling thread's writing request's last outside call was
// not made because the request was stopped (Withdrawn above), and it made no
// call since nor undid to its last commit point: a failure it meets
// meanwhile (a tool that did not run) is that call's not being made, which
// its reply tells as the stop; no event reports it (platform/audit,
// EvEvent).
bool lastCallNotMade();

}  // namespace mm::db
