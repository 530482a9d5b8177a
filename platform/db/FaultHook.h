// Test-only hook: makes the Nth statement on the main file, the Nth commit,
// or the Nth write of a platform-file row (an audit record, an alert or an
// event written at once, or by a commit into the main file's pending records;
// a recorded outside call), counted from the call, fail with kErrInjected (a
// failing commit rolls its transaction back), so tests can prove that work
// failing half-way leaves no rows behind.  The move of committed records to
// the platform file (PendingRecords.h) counts for none of them: a record
// counts once, where it is written with its change.  Or it
// makes the Nth statement that writes rows of the main file fail as a
// constraint or trigger abort would (kErrConstraint, the statement undone,
// the transaction left open), a failure the request goes on past unless its
// handler looks at it.  Counts are process-wide.
#pragma once

#include <vector>

#include "platform/db/SqlValue.h"

class DBtable;

namespace mm::db::fault {

enum class FaultOn { Statement, Commit, PlatformWrite, Constraint };

// N >= 1: the Nth statement (or commit, platform-file write, statement that
// writes) from now fails, once.
void failNth(FaultOn on, int n);
void clearFaults();
// True while the failure armed for ON has not fired yet: the work ran out of
// statements (commits, platform-file writes) before reaching it.
bool faultPending(FaultOn on);

// Called by DBtran::addObject with the joining object before it joins; an
// exception the hook throws leaves the object out of the transaction and
// reaches addObject's caller.  Null (the default) removes the hook.
using JoinHook = void (*)(DBtable* object);
void setJoinHook(JoinHook hook);

// Called with CONTEXT after each commit of an outermost transaction
// succeeded (its held records written), on the committing thread, so a test
// can see the rows as other connections see them at that point.  Null (the
// default) removes the hook.
using CommitHook = void (*)(void* context);
void setCommitHook(CommitHook hook, void* context);

// What a commit of a request transaction was (RequestTran.h).
struct CommitPoint {
  enum class Kind {
    OutsideCall,  // before an outside call (platform/effects)
    Named,        // a named commit point of the request's rules
    End,          // the end of the request: no commit point
  };
  Kind kind = Kind::End;
  // Named: the source file and the function (as the compiler names it)
  // that named it, and the reason it gave (the rule that keeps the work).
  // The three together are the commit point's name: a second commit point
  // inside the function of a listed one is another commit point, told by
  // its reason.
  const char* file = "";
  const char* function = "";
  const char* reason = "";
};

// Called with CONTEXT and what was committed after each commit of a request
// transaction, on the committing thread: the commit points of a request and
// its end.  Null (the default) removes the hook.
using CommitPointHook = void (*)(void* context, const CommitPoint& point);
void setCommitPointHook(CommitPointHook hook, void* context);

// Called with CONTEXT before each statement on the main file that the
// Statement fault counts (the N-th of failNth), on the thread that runs it,
// once the statement is prepared and bound and before it runs: so a test can
// commit another writer's change between two statements of a request.  Null
// (the default) removes the hook.
using StatementHook = void (*)(void* context);
void setStatementHook(StatementHook hook, void* context);

// Called with CONTEXT on a request's thread when its wait for work it handed
// to threads with connections of their own ends (RequestTran.h,
// OwnWorkersAwaited): what those threads committed on their own stays, as
// at a commit point of the request.  Null (the default) removes the hook.
using WorkersAwaitedHook = void (*)(void* context);
void setWorkersAwaitedHook(WorkersAwaitedHook hook, void* context);

// The two steps of the begin of a write turn on the main file (a request
// transaction's turn, RequestTran.h, or a DBtran of its own: a BEGIN
// IMMEDIATE, never a savepoint inside one already open).
enum class TurnStep {
  Asking,    // the thread is about to ask for the turn: it holds no lock of the main file
  Answered,  // the begin answered (CODE: 0, or why the turn did not begin)
};
// Called with CONTEXT, the step and, once answered, its code, on the thread
// whose turn begins: a test takes the main file's write lock at the N-th
// turn's begin and lets it go once that begin answered.  Null (the
// default) removes the hook.
using TurnBeginHook = void (*)(void* context, TurnStep step, int code);
void setTurnBeginHook(TurnBeginHook hook, void* context);

// Called with CONTEXT, the record's kind ("audit record", "alert", "event")
// and its row id after a record of the platform file was written at once
// (HeldRecords.h, When::AtOnce: one that tells of the request's own refusal
// or failure), on the writing thread.  Null (the default) removes the hook.
using AtOnceRecordHook = void (*)(void* context, const char* what, long long rowId);
void setAtOnceRecordHook(AtOnceRecordHook hook, void* context);

// Called with CONTEXT, the record's kind and the values bound to its INSERT
// each time a record of the platform file is made (HeldRecords.h,
// writeRecord), on the making thread, before it is held or written: a record
// held by a transaction reaches the platform file only after the commit, so
// that a test can tell which step of a request made it.  Null (the default)
// removes the hook.
using RecordMadeHook = void (*)(void* context, const char* what, const std::vector<SqlValue>& values);
void setRecordMadeHook(RecordMadeHook hook, void* context);

// The steps of an outermost commit that holds records and of their move to
// the platform file (PendingRecords.h), in the order they run.  The move of
// records left pending, when a database is opened, runs from RecordsCopied on.
enum class RecordStep {
  PendingWritten,     // the records are written in the main file's transaction, not yet committed
  MainCommitted,      // the main file committed the change and its pending records
  RecordsCopied,      // the platform file's transaction holds the records, not yet committed
  PlatformCommitted,  // the platform file committed them; their pending rows are still there
  PendingRemoved,     // the pending rows are deleted: the move is done
};
// Called with CONTEXT and the step just reached, on the thread that runs it,
// so that a test can end the process there.  Null (the default) removes the
// hook.
using RecordStepHook = void (*)(void* context, RecordStep step);
void setRecordStepHook(RecordStepHook hook, void* context);

}  // namespace mm::db::fault

namespace mm::db::detail {
// True when the statement (or commit) about to run must fail; counts it.
bool faultFires(fault::FaultOn on);
fault::JoinHook joinHook();
// Runs the commit hook, when one is set.
void afterOutermostCommit();
// Runs the commit point hook, when one is set.
void afterCommitPoint(const fault::CommitPoint& point);
// Runs the statement hook, when one is set.
void beforeStatement();
// Runs the workers-awaited hook, when one is set.
void afterWorkersAwaited();
// Runs the turn-begin hook, when one is set.
void atTurnBegin(fault::TurnStep step, int code = 0);
// Runs the at-once record hook, when one is set.
void afterRecordAtOnce(const char* what, long long rowId);
// Runs the record-made hook, when one is set.
void atRecordMade(const char* what, const std::vector<SqlValue>& values);
// Runs the record step hook, when one is set.
void atRecordStep(fault::RecordStep step);
}  // namespace mm::db::detail
