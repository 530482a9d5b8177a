// One thread-local name per thread.
#include "platform/sys/RequestingUser.h"

#include <utility>

namespace mm::sys {
namespace {

thread_local std::string t_requestingUser;

}  // namespace

const std::string& requestingUser() { return t_requestingUser; }

void setRequestingUser(std::string name) { t_requestingUser = std::move(name); }

RequestingUserScope::RequestingUserScope(std::string name) : before_(std::move(t_requestingUser)) {
  t_requestingUser = std::move(name);
}

RequestingUserScope::~RequestingUserScope() { t_requestingUser = std::move(before_); }

}  // namespace mm::sys
