// PasswordWrapper over the key file named by the host setting: round trip,
// fresh nonces, one changed byte, another key, and no clear text in the log.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "gui_server/utilities/utilitiesPassword.h"
#include "platform/db/Database.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

namespace {

class PasswordWrapperTest : public mm::test::DbTest {};

// The encrypted text with one byte of the sealed data changed.
std::string withOneByteChanged(const std::string& encrypted, std::size_t at) {
  std::vector<unsigned char> bin(encrypted.size());
  std::size_t len = 0;
  EXPECT_EQ(sodium_base642bin(bin.data(), bin.size(), encrypted.data(), encrypted.size(), nullptr,
                              &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  bin[at % len] ^= 0x01;
  std::string out(sodium_base64_ENCODED_LEN(len, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bin.data(), len, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

TEST_F(PasswordWrapperTest, RoundTripAndFailures) {
  mm::log::Capture capture;
  const std::string secret = "Pa55-w0rd!";
  PasswordWrapper wrap(secret);
  const char* first = wrap.encrypt();
  ASSERT_NE(first, nullptr);
  const std::string a = first;
  ASSERT_NE(wrap.strongEncrypt(), nullptr);
  const std::string b = wrap.strongEncrypt();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find(secret), std::string::npos);

  PasswordWrapper unwrap(a);
  ASSERT_NE(unwrap.decrypt(), nullptr);
  EXPECT_STREQ(unwrap.decrypt(), secret.c_str());

  // The key file was created beside the database with mode 0600.
  struct stat st {};
  ASSERT_EQ(::stat((db.path() + ".key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  for (std::size_t at : {0u, 23u, 24u, 39u, 40u, 45u}) {
    unwrap.init(withOneByteChanged(a, at));
    EXPECT_EQ(unwrap.decrypt(), nullptr) << "byte " << at;
  }

  // Another key file: the same text no longer opens.
  ASSERT_EQ(mm::db::setHostSetting("EncryptionKeyFile", db.path() + ".other-key"), 0);
  unwrap.init(a);
  EXPECT_EQ(unwrap.decrypt(), nullptr);

  for (const auto& line : capture.lines()) {
    EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }
}

TEST_F(PasswordWrapperTest, EncryptedFormOfAKeptPassword) {
  PasswordWrapper wrap("kept-secret");
  const char* enc = wrap.getEncPassword(0);
  ASSERT_NE(enc, nullptr);
  PasswordWrapper unwrap{std::string(enc)};
  ASSERT_NE(unwrap.decrypt(), nullptr);
  EXPECT_STREQ(unwrap.decrypt(), "kept-secret");

  PasswordWrapper empty(static_cast<const char*>(nullptr));
  EXPECT_EQ(empty.getEncPassword(0), nullptr);
  EXPECT_EQ(empty.decrypt(), nullptr);
}

TEST(PasswordWrapperNoDatabase, FailsWithoutAKeyFile) {
  mm::log::Capture capture;
  PasswordWrapper wrap("secret-without-db");
  EXPECT_EQ(wrap.encrypt(), nullptr);
  EXPECT_TRUE(capture.contains("no key file is configured"));
  EXPECT_FALSE(capture.contains("secret-without-db"));
}

}  // namespace
