// A named commit point: the one place where a request keeps what it did so
// far, whatever happens to it later.
//
// A request's writes are one request transaction that the frame commits
// when the request is answered as a success and rolls back when it is
// answered as a failure (platform/db/RequestTran.h); an outside call
// commits it too.  Where a request's rules keep the work done before a
// later failure (each entry stored before a failure stays, say), the
// handler says so here, at that place: what it wrote so far is committed
// with its records.  gui_server/README.md lists every such place with its
// reason, and RequestCommitPoints.h lists the same places (file and
// function) for the tests that hold each commit a request makes to that
// list; nothing else commits a request's writes.
//
//   if (mm::request::commitPoint(responder.log(), "each entry stored stays") != 0)
//     return fail(...);            // the writes since the last commit point are undone
//
// Thread-safety: the thread serving the request.
#pragma once

#include "platform/db/SourcePlace.h"

class EvDebug;

namespace mm::request {

// Commits the calling thread's request transaction (nothing to do when none
// is open).  REASON names the rule that keeps the work (for the log line of
// a failure).  0, or the error code, logged under LOG's tag: the writes since
// the last commit point are then undone.  A transaction of the request's own
// still open above it fails the commit point (kErrMisuse), committing nothing.
// WHERE, the caller's function, and REASON are the commit point's name: a
// second commit point in one function gives a reason of its own.
int commitPoint(EvDebug& log, const char* reason, const mm::db::SourcePlace& where = mm::db::SourcePlace::current());

// Undoes what the request did since its last commit point (the request
// transaction rolled back with every level above it), for a request that
// then writes what must stay after its failure (the clearing of a mark it
// committed), followed by a commit point.  0, or the error code, logged.
int undoToCommitPoint(EvDebug& log, const char* reason);

}  // namespace mm::request
