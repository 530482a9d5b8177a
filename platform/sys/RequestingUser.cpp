// One thread-local user name and request link per thread.
#include "platform/sys/RequestingUser.h"

#include <utility>

namespace mm::sys {
namespace {

// These two hold what the calling thread knows of its request. handOver copies both into a value,
// and HandedOverScope installs that value on the worker, putting the earlier pair back when it
// ends.
thread_local std::string t_requestingUser;
thread_local std::shared_ptr<RequestLink> t_requestLink;

}  // namespace

const std::string& requestingUser() { return t_requestingUser; }

void setRequestingUser(std::string name) { t_requestingUser = std::move(name); }

const std::shared_ptr<RequestLink>& requestLink() { return t_requestLink; }

void setRequestLink(std::shared_ptr<RequestLink> link) { t_requestLink = std::move(link); }

RequestingUserScope::RequestingUserScope(std::string name) : before_(std::move(t_requestingUser)) {
  t_requestingUser = std::move(name);
}

RequestingUserScope::~RequestingUserScope() { t_requestingUser = std::move(before_); }

std::optional<HandedOver> handOver() {
  // A thread without a link may always hand over; a link is asked afresh on each call.
  if (t_requestLink && !t_requestLink->mayHandOver()) return std::nullopt;
  return HandedOver{t_requestingUser, t_requestLink};
}

HandedOverScope::HandedOverScope(HandedOver handed)
    : user_(std::move(handed.user)), linkBefore_(std::exchange(t_requestLink, std::move(handed.link))) {}

// The link is put back here, then user_ is destroyed and restores the name, the reverse of the
// order in which they were set.
HandedOverScope::~HandedOverScope() { t_requestLink = std::move(linkBefore_); }

}  // namespace mm::sys
