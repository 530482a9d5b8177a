// Test-only hook: makes the Nth statement on the main file, the Nth commit,
// or the Nth write to the platform file (an audit record, an alert, a
// recorded outside call, written at once or by a commit), counted from the
// call, fail with kErrInjected (a failing commit rolls its transaction back),
// so tests can prove that work failing half-way leaves no rows behind.
// Counts are process-wide.
#pragma once

class DBtable;

namespace mm::db::fault {

enum class FaultOn { Statement, Commit, PlatformWrite };

// N >= 1: the Nth statement (or commit) from now fails, once.
void failNth(FaultOn on, int n);
void clearFaults();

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

// Called with CONTEXT after each commit of a request transaction
// (RequestTran.h: before an outside call, at a named commit point, at the
// end of a request answered as a success), on the committing thread: the
// commit points of a request.  Null (the default) removes the hook.
void setCommitPointHook(CommitHook hook, void* context);

}  // namespace mm::db::fault

namespace mm::db::detail {
// True when the statement (or commit) about to run must fail; counts it.
bool faultFires(fault::FaultOn on);
fault::JoinHook joinHook();
// Runs the commit hook, when one is set.
void afterOutermostCommit();
// Runs the commit point hook, when one is set.
void afterCommitPoint();
}  // namespace mm::db::detail
