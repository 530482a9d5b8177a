// What the calling thread knows of the request it serves, and hands to the
// threads that do the request's work: the user the outside calls of
// platform/effects are recorded with, and the request's link, through which
// the database layer tells a worker whether the request was stopped
// (platform/db/RequestWorkers.h).  The host's start of a request sets the
// user (through mm::effects::setRequestingUser), the request's scope the
// link; both are empty for the library itself.  A thread the library starts
// for a request's work (a KvThreadPool item, a KvThread) runs with the user
// and the link of the thread that handed it over, so a worker's calls name
// the request's user and are held to the request's stop.
//
//   mm::sys::setRequestingUser("operator");
//   const std::optional<mm::sys::HandedOver> handed = mm::sys::handOver();  // on the request's thread
//   if (!handed) ... the request may hand over no more work
//   ... on the worker: const mm::sys::HandedOverScope scope(*handed);
//
// Thread-safety: one value of each per thread; each function reads or sets
// the calling thread's.  A link is shared by the request's thread and its
// workers: its members are thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mm::sys {

// A request's link, as this layer sees it: the database layer defines it.
class RequestLink {
 public:
  virtual ~RequestLink() = default;
  // Asked on the thread that hands work over, each time it does: false when
  // the request may hand over no more work (it was stopped).
  virtual bool mayHandOver() = 0;
};

// The calling thread's requesting user ("" when none).
const std::string& requestingUser();
// Sets the calling thread's requesting user to NAME.
void setRequestingUser(std::string name);

// The calling thread's request link (null when none).
const std::shared_ptr<RequestLink>& requestLink();
// Sets the calling thread's request link to LINK (null: none).
void setRequestLink(std::shared_ptr<RequestLink> link);

// The calling thread's requesting user set to NAME for the scope's life,
// then put back as it was.
class RequestingUserScope {
 public:
  explicit RequestingUserScope(std::string name);
  ~RequestingUserScope();
  RequestingUserScope(const RequestingUserScope&) = delete;
  RequestingUserScope& operator=(const RequestingUserScope&) = delete;

 private:
  std::string before_;
};

// What a thread hands over with a piece of work.
struct HandedOver {
  std::string user;
  std::shared_ptr<RequestLink> link;
};

// The calling thread's user and link, for work it hands over now; nothing
// when its link says the request may hand over no more work.
std::optional<HandedOver> handOver();

// The calling thread runs with HANDED's user and link for the scope's life,
// then with what it had before.
class HandedOverScope {
 public:
  explicit HandedOverScope(HandedOver handed);
  ~HandedOverScope();
  HandedOverScope(const HandedOverScope&) = delete;
  HandedOverScope& operator=(const HandedOverScope&) = delete;

 private:
  RequestingUserScope user_;
  std::shared_ptr<RequestLink> linkBefore_;
};

}  // namespace mm::sys
