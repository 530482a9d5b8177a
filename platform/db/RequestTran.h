// The request transaction: the one transaction that holds every write of a
// request, opened by the request's first write and ended by the frame that
// serves the request.
//
// While a RequestTranScope is alive on a thread, the thread's first write
// of the main file (a statement that writes, a DBtran started or first
// used, an audit record, alert or event held with the transaction) begins
// the request transaction: BEGIN IMMEDIATE on the thread's write connection,
// once the write turn is the thread's.  Every later write joins it; a
// DBtran of the request (a platform class's own transaction) becomes a
// savepoint inside it; records are held by it (HeldRecords.h).  A request
// that only reads opens nothing and takes no write turn.
//
// It ends only at a commit point or at the end of the request:
//   - before each outside call (beforeOutsideCall, which platform/effects
//     asks): committed when it is the only level open, so what was written
//     so far stays, with its records; the next write begins it again.  With
//     a level of the request's own open above it (a DBtran, the request's
//     schedule) the call is refused unless it names an allowance;
//   - at a named commit point of a request that keeps what it did before a
//     later failure (commitPoint);
//   - at the end (RequestTranScope::finish): committed when the request was
//     answered as a success, rolled back when it was answered as a failure,
//     a refusal or by an exception; a commit whose records cannot be
//     written rolls the change back and reports it.
// What reports a failure itself (a refusal alert, a failure's audit record
// or event) is written at once (When::AtOnce), so the rollback leaves it.
//
//   mm::db::RequestTranScope scope;             // the frame, around the handler
//   ... the handler runs ...
//   std::string error;
//   if (scope.finish(answeredAsSuccess, error) != 0) ...answer the failure
//
// Scopes nest (a request carried out as another request): only the
// outermost one opens and ends the request transaction; an inner one joins
// it and its finish does nothing.
//
// Thread-safety: a scope and the request transaction belong to the thread
// that serves the request.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>

namespace mm::db {

class RequestTranScope {
 public:
  RequestTranScope();
  // Rolls back the request transaction when the outermost scope ends with it
  // still open (finish was not called, or the request threw).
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

 private:
  bool outermost_ = false;
};

// True while the calling thread's request transaction is open: written to,
// not yet committed or rolled back.
bool requestTranOpen();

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
// later.  WHERE (the caller's function) names it to the commit point hook
// (FaultHook.h), which holds it to the list of gui_server/README.md.  0
// (also with nothing open); kErrMisuse with ERROR when a level of the
// request's own is open above it (nothing is committed); else the commit's
// error code with ERROR, the transaction rolled back.
int commitPoint(std::string& error, const std::source_location& where = std::source_location::current());

// Rolls back the calling thread's request transaction with every level
// open above it (their DBtran objects ended), so nothing the request did
// since its last commit point stays: for a request that must write after
// its failure what stays whatever (clearing a mark it committed, then a
// commit point).  The refusal of a failed statement or of failWrites ends
// with the writes it refused: later writes may be kept again, while the
// request can no longer end as a success.  0 (also with nothing open), or
// the rollback's error code with ERROR.
int undoToCommitPoint(std::string& error);

// Marks the calling thread's request as one whose writes may not be kept:
// something a change or its record depends on could not be read (a name an
// audit record shows, say).  Every later commit of the request (a commit
// point, an outside call, its end) rolls back instead and fails with REASON,
// so the request is answered as failed.  Nothing outside a request scope.
void failWrites(const std::string& reason);

enum class OutsideCall {
  Go,       // nothing is open, or the request transaction was committed, or the call is allowed
  Refused,  // a transaction of the request's own is open and the call names no allowance
  Failed,   // committing the request transaction failed (rolled back): the call must not be made
};

// Asked before every outside call of the calling thread (platform/effects):
// commits the request transaction when it is the only level open; with
// another level open the call goes only when ALLOWED.  ERROR is set for
// Failed.
OutsideCall beforeOutsideCall(bool allowed, std::string& error);

}  // namespace mm::db
