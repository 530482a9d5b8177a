// The places where each writing registration lets other writers in with
// work after them (a row of the main file changed, or an outside call that
// acts): found by reading each writing handler's commit points, its loops
// over several units (drives, media, containers, partitions, history rows,
// parameters, operation elements) and its outside calls.  The two-writer
// oracle (TwoWriterPointsTest.cpp) meets a request at each such place; a
// test holds the corpus to this list, so that each place is passed, with
// work after it, by a demo request or seed (or by a request the oracle
// meets beside them, or, where only another writer lets a request pass the
// place, by a row of the oracle's own), and to the list of named commit
// points (gui_server/frame/RequestCommitPoints.h).
//
// Thread-safety: constant data.
#pragma once

#include <string_view>
#include <vector>

namespace mm::test {

struct MidRequestPlace {
  std::string_view handler;  // as the request oracles name it: "onMsgDriveControl", "0x0dd827c5"
  std::string_view place;    // "call Family.operation", "point function", "workers done"
  std::string_view after;    // the work that follows it
};

// Every place of a writing registration that work follows.
const std::vector<MidRequestPlace>& midRequestPlaces();

// A named commit point that no work of its request follows, and why.
struct FinalCommitPoint {
  std::string_view function;  // as gui_server/frame/RequestCommitPoints.h names it
  std::string_view why;
};

const std::vector<FinalCommitPoint>& finalCommitPoints();

}  // namespace mm::test
