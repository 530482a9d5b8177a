// Which outside calls only inform, and which take back what their request
// did.  A call that only informs tells another
// service about something this side did and keeps (a console's refresh, a
// pruning switch, a power status refresh): the request's rules log its
// failure and go on.  Every other call acts, and what it answers decides
// what the request does.
//
// One table lists the calls that only inform, each with the rule that
// makes it so.  Effects.cpp reads it for every call: when the other side
// does not take such a call (nothing answers, it answers a failure, or this
// side could not make or record it), the failure is recorded and logged
// there and the caller gets the answer of a notice recorded, with what
// became of the call in Answer::undelivered (Effects.h).  So no request
// fails by such a call, whichever area makes it.
//
// For a test or an oracle that fails an outside call: a call that only
// informs, failed, leaves the request answered as in the run where it was
// taken, with the same rows and records (the recorded call aside); a call
// that acts and fails fails its request (or is answered as the request's
// rules say).  onlyInforms(origin) tells which, from the origin that
// watchCallsForTest hands over.
//
// A row names a family and an operation.  Where the same operation acts in
// other requests, the row names a purpose too, and only a call whose origin
// names that purpose (Origin::purpose) matches it: the purposes are the
// constants below.
//
// Thread-safety: pure functions over a constant table.
#pragma once

#include <string_view>
#include <vector>

#include "platform/effects/Family.h"

namespace mm::effects {

struct Origin;

// The power status refresh of a cloud media agent whose power management was
// just enabled (the same operation powers a machine on or off: that acts).
inline constexpr const char kPurposePowerStatusRefresh[] = "power status refresh";
// The directory tool asked to rewrite a media agent's index cache location
// after its index cache profile changed (the same tool operation labels a
// deduplication access path folder: that acts).
inline constexpr const char kPurposeIndexCacheLocation[] = "index cache location rewrite";

struct InformingCall {
  Family family;
  const char* operation;
  const char* purpose;  // "": every call of the family and operation
  const char* rule;     // why its failure is only logged
};

// Every call that only informs, in the table's order.
const std::vector<InformingCall>& informingCalls();

// A call that takes back what its request did (the jobs it suspended woken
// again): the failure handling of a request stopped because a right it was
// granted was withdrawn still makes it (platform/db/RequestGrants.h), while
// no call that acts is made any more.
struct UndoingCall {
  Family family;
  const char* operation;
  const char* rule;  // what it takes back
};

// Every call that takes back what its request did, in the table's order.
const std::vector<UndoingCall>& undoingCalls();

// True when a call of FAMILY and OPERATION takes back what its request did.
bool undoes(Family family, std::string_view operation);

// The same for the call ORIGIN describes.
bool undoes(const Origin& origin);

// True when a call of FAMILY and OPERATION, made for PURPOSE (empty: none
// named), only informs.
bool onlyInforms(Family family, std::string_view operation, std::string_view purpose = {});

// The same for the call ORIGIN describes.
bool onlyInforms(const Origin& origin);

}  // namespace mm::effects
