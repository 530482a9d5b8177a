// The rights a writing request was granted, asked again whenever it takes
// the write turn back.
//
// A writing request decides on its rights inside its request transaction
// (RequestTran.h), but that decision holds only within the write turn it
// was made in: once the transaction ended (before an outside call, at a
// named commit point, while it waited for its own workers) another writer
// may have taken a right away.  So the rights layer hands every question
// it answers yes during a writing request to rememberGrant, and when the
// request's transaction begins again after it ended, the layer asks every
// remembered question again inside the new turn, before the statement that
// began it runs.  No area has to remember to ask again.
//
// When a question is no longer answered yes (or cannot be read), the
// request is stopped there:
//   - every later write of the request fails at once with
//     kErrRightsWithdrawn, so nothing more is changed and the handler
//     answers its failure; its reads go on (they read the state after the
//     stop), and the records it still writes of what it did before the stop
//     (the outside call it made last) are held by its turn, which changes
//     nothing more: a commit point, or the request's end, keeps them;
//   - rightsWithdrawn() gives the reason; the frame then answers the request
//     as that refusal (RequestFrame.h), its replies since its last commit
//     point dropped: what its commit points kept stays, with its records;
//   - no further outside call that acts is made (RequestTran.h,
//     beforeOutsideCall): a call that only informs, or one that takes back
//     what the request did (waking the jobs it suspended), still goes;
//   - undoToCommitPoint, which a request's failure handling calls before it
//     writes what must stay after its failure (clearing a mark, putting a
//     row back), lets those writes through again: their turns ask nothing
//     again, as the request is already refused.
// A question that cannot be read stops the request the same way, with the
// database's failure as the reason (rightsUnread()).
//
// Only yes answers are remembered, and only during a writing request: a
// reading request reads one snapshot, and a no decides nothing that could
// be withdrawn.  A question asked again is not remembered again; the same
// question (by its key) is remembered once.
//
// Thread-safety: the ledger belongs to the thread that serves the request;
// it is emptied when the request's outermost scope ends.
#pragma once

#include <functional>
#include <string>

namespace mm::db {

// What a remembered question answers when asked again.
enum class Regrant {
  Holds,      // still yes
  Withdrawn,  // no longer: WHY says what was withdrawn
  Unread,     // could not be read: WHY says why
};

// Asks a granted question again, on the thread's connections, inside the
// request's new turn.  Sets WHY unless it answers Holds.
// REQUIRES: self-contained (no reference to objects of the request's stack,
// which may be gone when it is asked again).
using GrantQuestion = std::function<Regrant(std::string& why)>;

// Remembers QUESTION under KEY for the calling thread's writing request, to
// be asked again at each later begin of its transaction.  Nothing outside a
// writing request, while the request's questions are being asked again, or
// inside a NotAGrant.  A KEY already remembered keeps its first question.
void rememberGrant(const std::string& key, GrantQuestion question);

// While alive, the calling thread's yes answers are not remembered: a
// question asked to word a refusal (does the user hold the right on every
// entity of the kind, so that a missing one is said not to exist?) grants
// nothing.
class NotAGrant {
 public:
  NotAGrant();
  ~NotAGrant();
  NotAGrant(const NotAGrant&) = delete;
  NotAGrant& operator=(const NotAGrant&) = delete;
};

// The reason the calling thread's request was stopped because a right it
// was granted was withdrawn (or could not be read again); empty while it
// was not.
const std::string& rightsWithdrawn();

// True when the stop of rightsWithdrawn() came from a question that could
// not be read again (a database failure), not from a right taken away.
bool rightsUnread();

// Stops the calling thread's writing request as a refusal at this point,
// for WHY: a value it decided on before it let others in was changed by
// another writer meanwhile (TurnStamp.h).  What its open turn holds is
// undone (undoToCommitPoint), and it is then stopped as when a right it was
// granted is withdrawn (above): rightsWithdrawn() gives WHY, later
// statements fail until its failure handling undoes to its last commit
// point, and no call that acts is made.  REQUIRES: called by the request's
// handler, not from inside a body.  Nothing outside a writing request, or when it was stopped
// already.
void stopRequest(const std::string& why);

// How many questions the calling thread's request has remembered (tests).
size_t grantsRemembered();

}  // namespace mm::db
