// Wrapped keys for tests (see WrappedKeys.h).
#include "support/WrappedKeys.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

#include "platform/security/EncryptionKeyFile.h"
#include "platform/security/KVPassword.h"

namespace mm::test {

std::string wrapKey(const std::string& key) {
  mm::security::EncryptionKey secret;
  EXPECT_TRUE(mm::security::loadOrCreateKeyFile(KVPassword().keyFilePath(), secret));
  // The text holds the nonce, then the tag and ciphertext: a 16-byte key gives 24 + 16 + 16 = 56
  // bytes, so 112 digits.
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + key.size());
  randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(key.data()),
                        key.size(), sealed.data(), secret.data());
  std::string hex(sealed.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), sealed.data(), sealed.size());
  // sodium_bin2hex ends its text with a null, for which the string was sized one longer; dropped,
  // the result holds digits alone.
  hex.pop_back();
  return hex;
}

}  // namespace mm::test
