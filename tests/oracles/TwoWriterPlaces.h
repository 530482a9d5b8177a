// The places where a request lets other writers in (TwoWriterRun.h, LetIn)
// and what follows them: the work a run did after a place (a row of the
// main file changed, an outside call that acts), found from its runs, not
// listed.  The two-writer oracle (TwoWriterPointsTest.cpp) meets a request
// at each place with work after it; TwoWriterPlacesTest.cpp holds the
// requests it meets to the places their registrations have: each place
// passed with work after it by a run, and each place a run of a
// registration that takes several operations in one request passes (a later
// operation may follow it), is passed with work after it by a request the
// oracle meets.  The places that no work can follow (a named commit point
// that ends its request, a call whose answer ends it) are listed here, each
// with why.
//
// Thread-safety: pure functions over a run, and constant data.
#pragma once

#include <string_view>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/TwoWriterRun.h"

namespace mm::test {

// The outside calls that act (OutsideCallRoles.h, by their purpose too)
// that RUN made after the POINT-th place it let others in (1-based).
std::vector<CallMade> actingCallsAfter(const PointsRun& run, size_t point);

// What a run changed after POINT (END: its change record at its end): the
// call that lets others in at an outside call is the first call of its
// name recorded after it, and is no part of what follows (a worker's call
// made beside it may be recorded first).
std::vector<mm::oracle::RowChange> afterPoint(const LetIn& point, const std::vector<mm::oracle::RowChange>& end);

// CHANGES (of RUN, after its POINT-th place) without the rows of the
// outside calls RUN decided on before that place: a worker's call, decided
// on its own thread before a second writer committed there, may be
// recorded only after.  Each recorded call that went is matched to the
// call RUN made (CallMade) of its name and target in their order.
std::vector<mm::oracle::RowChange> withoutCallsDecidedBefore(const PointsRun& run, size_t point,
                                                             std::vector<mm::oracle::RowChange> changes);

// True when RUN did work after the POINT-th place it let others in: it
// changed a row of the main file, or made an outside call that acts.
bool worksAfter(const PointsRun& run, size_t point);

// A place after which no work of its request can follow, and why: a named
// commit point (of any request), or an outside call of a registration
// whose answer ends its request.
struct FinalPlace {
  std::string_view handler;  // as the request oracles name it ("onMsgDriveControl"); "" for a commit point
  std::string_view place;    // "point Function" (RequestCommitPoints.h's name), "call Family.operation"
  std::string_view why;
};

const std::vector<FinalPlace>& finalPlaces();

// True when PLACE (a LetIn's name) of a request of HANDLER is one of
// finalPlaces().
bool isFinalPlace(std::string_view handler, std::string_view place);

}  // namespace mm::test
