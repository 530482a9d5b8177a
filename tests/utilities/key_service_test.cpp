// The key service (Kvc): hexadecimal text to bytes, and a wrapped key
// opened under this installation's key file, or refused with a line that
// shows neither form of the key.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "platform/log/LogSink.h"
#include "platform/security/EncryptionKeyFile.h"
#include "platform/security/KVPassword.h"
#include "platform/security/Kvc.h"
#include "support/TestDb.h"

namespace {

TEST(KeyService, HexadecimalTextToBytes) {
  struct Case {
    const char* hex;
    std::string bytes;
  };
  const Case cases[] = {{"00ff10", std::string("\x00\xff\x10", 3)}, {"ABcd", "\xab\xcd"}, {"", ""},
                        {"abc", ""},  {"0x12", ""}, {"12 34", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(Kvc::hex2bin(c.hex).view(), c.bytes);
  }
  EXPECT_EQ(Kvc::hex2bin(nullptr).getSize(), 0u);
}

class KeyUnwrap : public mm::test::DbTest {};

TEST_F(KeyUnwrap, OpensUnderTheKeyFileOrGivesNothing) {
  mm::security::EncryptionKey secret;
  ASSERT_TRUE(mm::security::loadOrCreateKeyFile(KVPassword().keyFilePath(), secret));
  const std::string key = "0123456789abcdef0123456789abcdef";
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + key.size());
  randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(key.data()),
                        key.size(), sealed.data(), secret.data());
  std::string hex(sealed.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), sealed.data(), sealed.size());
  hex.pop_back();
  EXPECT_EQ(Kvc::unWrapKey(hex.c_str()).view(), key);

  // One byte changed: nothing, and a line without either form of the key.
  std::string changed = hex;
  changed[changed.size() - 1] = changed.back() == '0' ? '1' : '0';
  mm::log::Capture log;
  EXPECT_EQ(Kvc::unWrapKey(changed.c_str()).getSize(), 0u);
  EXPECT_EQ(log.count(mm::log::Level::Error, "does not unwrap"), 1);
  EXPECT_FALSE(log.contains(key));
  EXPECT_FALSE(log.contains(hex.substr(0, 20)));
  EXPECT_EQ(Kvc::unWrapKey("not hex").getSize(), 0u);
}

}  // namespace
