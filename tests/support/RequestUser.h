// The requesting user of a test request, named as the host names it: the
// user id, and the login name of its SecUsers row (empty without one), which
// the library records its outside calls with; and the rights a test gives
// that user.
//
// Thread-safety: reads on the calling thread's connection.
#pragma once

#include "platform/net/MessageInfo.h"

namespace mm::test {

class TestDb;

void setRequestUser(MessageInfo& info, int userId);

// USER holds RIGHT on the entity ENTITYCODE/ENTITYID of the local domain.
void grantRight(TestDb& db, int user, int right, int entityCode, int entityId);

}  // namespace mm::test
