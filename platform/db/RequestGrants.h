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
// database's failure as the reason (rightsUnread()); so does a unit another
// writer removed, with REMOVED as the reason: both end the request as a
// failure (stoppedAsFailure()).
//
// A right found through where a unit lies (a medium's library, a history
// row's policy, a store's copy) is remembered as a placement question
// (rememberPlacement): the unit's places and the user's right on a place.
// It is asked again as the whole question, the right on the unit where it
// lies now, whoever moved it.  Where the unit lies is read again at the end
// of each of the request's own turns that commits, inside that turn, so
// what the request itself moved or removed is where the unit lies for it;
// asked again in a later turn:
//   - it lies where it lay then: the question holds;
//   - it lies nowhere any more: another writer removed it, and the request
//     ends there as a failure, not a refusal (Regrant::Removed);
//   - it lies elsewhere: the right there is asked (on each new place, or
//     the whole rule again), and when it does not hold the request is
//     stopped with that place's refusal; when it holds, where the unit lies
//     now is what later turns compare.
//
// Only yes answers are remembered, and only during a writing request: a
// reading request reads one snapshot, and a no decides nothing that could
// be withdrawn.  A question asked again is not remembered again; the same
// question (by its key) is remembered once.
//
// Thread-safety: the ledger belongs to the thread that serves the request;
// it is emptied when the request's outermost scope ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mm::db {

// What a remembered question answers when asked again.
enum class Regrant {
  Holds,      // still yes
  Withdrawn,  // no longer: WHY says what was withdrawn
  Unread,     // could not be read: WHY says why
  Removed,    // the unit it was found through lies nowhere any more: WHY says which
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

// Where a unit lies: the ids of the places that hold it (its libraries, its
// policy, its copy), or, for a right found through several facts (a rule's
// media agents and its switch), ids that stand for each fact, as its
// question reads them; in any order, each once.  None once the unit lies
// nowhere (has no row).
using Places = std::vector<int64_t>;

// A question found through where a unit lies (see above).  Each part
// REQUIRES: self-contained, as a GrantQuestion.
struct PlacementQuestion {
  // Reads where the unit lies now into PLACES, on the thread's connections:
  // Holds, or Unread with WHY.
  std::function<Regrant(Places& places, std::string& why)> where;
  // Asks the user's right on the unit lying at NOW (somewhere), which is not
  // where it lay for the request (BEFORE, both in ascending order): Holds,
  // else Withdrawn with that place's refusal text in WHY (or Unread).
  std::function<Regrant(const Places& before, const Places& now, std::string& why)> rightThere;
  // Why the request fails when another writer removed the unit.
  std::string removed;
};

// A rightThere for a unit whose places each give a right of their own (a
// medium in a library, a history row of a policy): RIGHTON asked of each
// place of NOW that BEFORE does not hold, the first that does not hold
// answering.  A place the unit left asks nothing.
std::function<Regrant(const Places& before, const Places& now, std::string& why)> eachNewPlace(
    std::function<Regrant(int64_t place, std::string& why)> rightOn);

// Remembers QUESTION under KEY as rememberGrant does, the unit lying at
// PLACES now (read in the calling turn, the right there asked).
void rememberPlacement(const std::string& key, Places places, PlacementQuestion question);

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

// True when the request's stop is a failure, not a refusal: a question
// that could not be read again (rightsUnread()), or a unit another writer
// removed (rightsWithdrawn() says which).
bool stoppedAsFailure();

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
