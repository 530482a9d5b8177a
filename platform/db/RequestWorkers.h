// What a writing request shares with the threads it hands work to (a pool
// of copy workers), so that its stop reaches them: its link
// (platform/sys/RequestingUser.h), made by its request scope and taken over
// by every thread that does its work.
//
//   - A hand-over (KvThreadPool::doWork, KvThread::createThread) is made
//     like a call that acts: when the request's transaction ended since its
//     granted questions were last asked, they are asked again first, in a
//     turn of their own; a stopped request hands over no more work.  Each
//     hand-over gives the workers the questions the request was granted so
//     far.
//   - A worker's outside call that acts (RequestTran.h, beforeOutsideCall)
//     is refused once the request was stopped, with the stop's reason; else
//     the worker asks those questions again first, on its own connections: a
//     worker cannot tell whether the request let others in since, and while
//     the request holds its turn the answers are the same.  A question that
//     no longer holds stops the request: the worker's call is refused, and
//     the request takes the stop over at its next turn, hand-over or call
//     that acts.
// A worker's calls that only inform or undo go as the request's own do.
//
// Only platform/db uses this header.
//
// Thread-safety: a share is used by the request's thread and its workers
// at once; every member locks.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/db/RequestGrants.h"
#include "platform/sys/RequestingUser.h"

namespace mm::db::detail {

class RequestShare final : public mm::sys::RequestLink {
 public:
  // On the thread that hands work over: for the request's own thread, the
  // check of a call that acts (the questions asked again when its
  // transaction ended since), then the questions handed on; for a worker
  // handing work on, its own check (holdsForWorker).  False when the
  // request was stopped.
  bool mayHandOver() override;

  // The request's stop, noted by the request's thread: WHY its reason,
  // STOP what stopped it (a right withdrawn, a question that could not be
  // read, a unit removed).  The first stop noted stays.
  void noteStop(const std::string& why, Regrant stop);
  // The stop noted (by the request or a worker): true with WHY and STOP
  // set, false while there is none.
  bool stop(std::string& why, Regrant& stop) const;

  // On a worker, before an outside call that acts: true when the request
  // was not stopped and every question handed over still holds; else false
  // with ERROR the stop's reason (a question that no longer holds is noted
  // as the request's stop, logged).
  bool holdsForWorker(std::string& error);

 private:
  mutable std::mutex mutex_;
  std::string stopped_;
  Regrant stop_ = Regrant::Holds;
  std::vector<GrantQuestion> questions_;
};

// The share of the request whose work the calling thread does (a worker's:
// taken over with the work), or null.
RequestShare* workerShare();

}  // namespace mm::db::detail
