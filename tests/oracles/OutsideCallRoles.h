// The oracles' own roles of the outside calls (platform/effects), written
// from what gui_server/README.md and the platform's headers say each call
// tells or does, not read from the product's table of calls
// (platform/effects/CallRoles.h).  The whole-or-nothing oracle fails each
// call of a request in turn and judges the request by the call's row here;
// the two-writer oracle wants no call that acts after a stop.  A test holds
// the product's table to this list both ways, so a call that acts and is
// listed there as one that only informs (then made after a stop), or a
// call whose failure the product only logs and this list does not (or the
// other way round), fails an oracle test, whatever case the product's own
// tests give it.
//
//   - Acts: every call not listed, and the listed ones that change
//     something elsewhere.  What it answers decides what the request does:
//     failed, answered with a failure code or answered by nothing, the
//     request fails, keeping nothing since its last commit point; unless
//     its row says its failure is only logged (failureLogged): then the
//     request is answered as when it was taken, with the same rows and
//     records (the recorded call aside).  Either way it is not made after
//     the request was stopped.
//   - Informs: it tells another side of something this side did and keeps.
//     However it fails, the request is answered as when it was taken, with
//     the same rows and records (the recorded call aside).
//   - Asks: it reads what another side holds and changes nothing there (a
//     host's addresses, a folder's label, a prediction).  Failed, answered
//     with a failure code or answered by nothing, its answer is no yes: the
//     request fails (keeping nothing since its last commit point), unless
//     answeredAsks() names the call as one whose failure its request
//     answers otherwise, as the call's Part says; such a request then goes
//     on without the answer, and nothing rests on it (no change of the main
//     file, no call that acts after it), and leaves the rows and records of
//     the run where it was answered (the reply may differ).
//   - NoticeAnswerUnread: a notice whose answer the caller does not look
//     at (the job manager's task notices): answered with a failure code or
//     by nothing, the request goes on as when it was taken; a notice that
//     could not be made at all fails it as a call that acts.
//   - Undoes: it takes back what its own request did (the jobs it stopped
//     woken, the session it opened closed): made after the request was
//     stopped too; failed, it fails the request as a call that acts does.
//
// Thread-safety: constant data.
#pragma once

#include <string_view>
#include <vector>

#include "platform/effects/Effects.h"

namespace mm::test {

enum class CallRole { Acts, Asks, Informs, NoticeAnswerUnread, Undoes };

struct KnownCallRole {
  mm::effects::Family family;
  std::string_view operation;
  std::string_view purpose;  // "": every call of the family and operation
  CallRole role;
  // Its failure is only logged: the request goes on as when it was taken
  // (every call that only informs; a call that acts whose row says so).
  bool failureLogged;
  std::string_view tells;    // what the call tells or does, or why its answer is not read
  // For a call that undoes: the call it takes back ("Family.operation"), on
  // the same target, made earlier by the same request.
  std::string_view takesBack = {};
};

// The calls that do not act, and those that act whose failure is only
// logged, in no particular order.
const std::vector<KnownCallRole>& knownCallRoles();

// The role of a call of FAMILY and OPERATION made for PURPOSE (empty: none
// named): the row's whose purpose is PURPOSE, else the row's of every
// purpose, else Acts.
CallRole callRole(mm::effects::Family family, std::string_view operation, std::string_view purpose);
CallRole callRole(const mm::effects::Origin& origin);

// True when the failure of a call of FAMILY and OPERATION made for PURPOSE
// is only logged: the row the role comes from says so.
bool failureLogged(mm::effects::Family family, std::string_view operation, std::string_view purpose);
bool failureLogged(const mm::effects::Origin& origin);

// True when a call recorded as FAMILY (its familyName) and OPERATION acts:
// no row of the list names them with another role, whatever its purpose (a
// record does not keep the purpose a call named).
bool recordedCallActs(std::string_view family, std::string_view operation);

// "acts", "asks", "only informs", "a notice whose answer is not read",
// "undoes".
const char* roleName(CallRole role);

// An asking call whose failure its request answers otherwise than by
// failing, as the call's Part says.
struct AnsweredAsk {
  mm::effects::Family family;
  std::string_view operation;
  std::string_view answer;  // what the request does without the answer
};

// The asking calls answered otherwise, in no particular order.
const std::vector<AnsweredAsk>& answeredAsks();

// The row of the call named NAME ("Family.operation", a " [purpose]"
// after it aside), or null.
const AnsweredAsk* answeredAsk(std::string_view name);

// The calls that take back what their request did before (a job it stopped
// woken again): made after a stop too, and only for what the request itself
// did, each once for the call it takes back.  The Undoes rows of
// knownCallRoles, in their order.
const std::vector<KnownCallRole>& knownUndoingCalls();

// The undoing row of the call named NAME ("Family.operation"), or null.
const KnownCallRole* undoingCall(std::string_view name);

// The code of an answer that reports a failure, for a call of FAMILY: the
// directory move tool answers a media manager message id (from 0x23000000
// on; below it the tool's value, a cache id say), every other family a code
// other than 0.
int failureCode(mm::effects::Family family);

}  // namespace mm::test
