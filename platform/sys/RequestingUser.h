// The name of the user whose request the calling thread serves, which the
// outside calls of platform/effects are recorded with: set by the host's
// start of a request (through mm::effects::setRequestingUser), empty for the
// library itself.  A thread the library starts for a request's work (a
// KvThreadPool item, a KvThread) runs with the user of the thread that
// handed it over, so a worker's calls name the user the request's own calls
// name.
//
//   mm::sys::setRequestingUser("operator");
//   const std::string handedOver = mm::sys::requestingUser();
//   ... on the worker: const mm::sys::RequestingUserScope scope(handedOver);
//
// Thread-safety: one value per thread; each function reads or sets the
// calling thread's.
#pragma once

#include <string>

namespace mm::sys {

// The calling thread's requesting user ("" when none).
const std::string& requestingUser();
// Sets the calling thread's requesting user to NAME.
void setRequestingUser(std::string name);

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

}  // namespace mm::sys
