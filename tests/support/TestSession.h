// The secure session of test requests: one fixed key, so that a test seals
// what a client would send sealed (passwords) and reads back what the
// library sealed for it.
//
// Thread-safety: the session is made once; sealing and opening may run on
// any thread.
#pragma once

#include "platform/net/CBaseSecureSocket.h"

namespace mm::test {

CBaseSecureSocket& testSession();

}  // namespace mm::test
