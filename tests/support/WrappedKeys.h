// Wrapped keys as the platform keeps them in archChunk.hwEncKey: the nonce,
// then the key sealed with libsodium's secretbox under this installation's
// key file (KVPassword's), as hexadecimal text.  Tests build them to see
// keys unwrapped, or refused, by the key service.
//
// REQUIRES: a test database is open (the key file lies beside it).
#pragma once

#include <string>

namespace mm::test {

// KEY (any bytes) wrapped under the current key file, which is made when
// there is none yet.
std::string wrapKey(const std::string& key);

}  // namespace mm::test
