// The requesting user of a test request, named as the host names it: the
// user id, and the login name of its SecUsers row (empty without one), which
// the library records its outside calls with.
//
// Thread-safety: reads on the calling thread's connection.
#pragma once

#include "platform/net/MessageInfo.h"

namespace mm::test {

void setRequestUser(MessageInfo& info, int userId);

}  // namespace mm::test
