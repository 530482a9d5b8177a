// The secure session of test requests (see the header).
#include "support/TestSession.h"

namespace mm::test {

CBaseSecureSocket& testSession() {
  static CBaseSecureSocket session([] {
    CBaseSecureSocket::Key key;
    key.fill(0x5a);
    return key;
  }());
  return session;
}

}  // namespace mm::test
