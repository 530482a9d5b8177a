// What an outside call does, and what its failure does to its request: two
// properties of a call, kept apart.
//
// What it does (CallRole):
//   - it acts: it changes something elsewhere (a setting sent to a
//     service, registry keys pushed, a job stopped, a session opened).
//     A writing request stopped because a right it was granted was withdrawn
//     (platform/db/RequestGrants.h) makes no more such calls, and the granted
//     rights are asked again before each one once the request let others in;
//   - it only informs: it changes nothing elsewhere (a console told to
//     refresh): it goes after a stop too;
//   - it undoes: it takes back what its own request did (the jobs it stopped
//     woken, the session it opened closed): it goes after a stop too, for
//     nothing the request did may stay half done because it was stopped.
// Every call not listed below acts.
//
// Whether its failure only logs (from the rules of the request that makes
// it): when the other side does not take such a call (nothing answers, it
// answers a failure, or this side could not make or record it), the failure
// is recorded and logged in Effects.cpp and the caller gets the answer of a
// notice recorded, with what became of the call in Answer::undelivered
// (Effects.h): no request fails by it, whichever area makes it.  That says
// nothing of what the call does: a call that acts and whose failure only
// logs is still not made after a stop (its refusal is then logged as "not
// made" with the stop's reason; the request itself is answered as the stop).
//
// One table lists every call that does not simply act with its failure
// reaching its request, each row with what the call does and why.  A row
// names a family and an operation; where the same operation is made for
// other ends elsewhere, the row names a purpose too, and only a call whose
// origin names that purpose (Origin::purpose) matches it: the purposes are
// the constants below.
//
// For a test or an oracle that fails an outside call: a call whose failure
// only logs, failed, leaves the request answered as in the run where it was
// taken, with the same rows and records (the recorded call aside); any
// other call that fails fails its request (or is answered as the request's
// rules say).  failureOnlyLogged(origin) tells which, from the origin that
// watchCallsForTest hands over; roleOf(origin) tells what the call does.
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
// deduplication access path folder, whose failure fails its request).
inline constexpr const char kPurposeIndexCacheLocation[] = "index cache location rewrite";

enum class CallRole {
  Acts,     // changes something elsewhere
  Informs,  // changes nothing elsewhere
  Undoes,   // takes back what its own request did
};

const char* callRoleName(CallRole role);

struct ListedCall {
  Family family;
  const char* operation;
  const char* purpose;  // "": every call of the family and operation
  CallRole role;
  bool failureLogged;   // its failure is only logged: it never fails its request
  const char* why;      // what the call does, and why its failure only logs (when it does)
};

// Every listed call, in the table's order.
const std::vector<ListedCall>& listedCalls();

// What a call of FAMILY and OPERATION, made for PURPOSE (empty: none named),
// does: the role of its row, Acts when none lists it.
CallRole roleOf(Family family, std::string_view operation, std::string_view purpose = {});
CallRole roleOf(const Origin& origin);

// True when the failure of such a call is only logged and never fails its
// request.
bool failureOnlyLogged(Family family, std::string_view operation, std::string_view purpose = {});
bool failureOnlyLogged(const Origin& origin);

}  // namespace mm::effects
