// The failures that keep part of a request's work: for each request (its
// handler or XML request type code, as mmhost names it) and each commit point
// (tests/oracles/FaultedRun.h: an outside call's, or a named commit point of
// gui_server/frame/RequestCommitPoints.h) at which a run answered as a
// failure may leave changes of the main file behind, what its reply must
// say: the texts one of which it holds (what mmhost prints of it, so "no
// reply was sent" for a host call that answers by its result alone).  The
// whole-or-nothing oracle fails a failed run that keeps changes at a commit
// point this table does not list, or whose reply holds none of the listed
// texts; a request ended by an exception is answered by the frame, and only
// its commit point is held to the table.
//
// Thread-safety: constant data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mm::test {

struct KeptAfterFailure {
  std::string_view handler;      // "onMsgLibraryControl", "0x0dd827c5"
  std::string_view commitPoint;  // "call LibraryHardware.autoCleanDrive", "point Request::runStoredTask"
  std::vector<std::string_view> replies;  // the reply holds one of them
};

// The row of HANDLER and COMMITPOINT, or null.
const KeptAfterFailure* keptAfterFailure(std::string_view handler, std::string_view commitPoint);

// A step whose failure its request outlives: a run of HANDLER answered as a
// success after a fault may lack rows of TABLES that the run without a fault
// made, and differ in nothing else.
struct OutlivedFailure {
  std::string_view handler;
  std::vector<std::string_view> tables;
};

// The row of HANDLER, or null.
const OutlivedFailure* outlivedFailure(std::string_view handler);

// True when OUT (what mmhost printed of a reply) holds the frame's text of
// a request stopped (gui_server/frame/RequestRefusal.h: a right withdrawn,
// the database busy past the time-out), whose every wording says what
// stays of what the request did: any request's reply after any commit
// point says what stayed so.
bool saysStopped(const std::string& out);

}  // namespace mm::test
