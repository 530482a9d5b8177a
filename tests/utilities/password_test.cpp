// KVPassword and its key file: round trips, fresh nonces, tampering, another
// key, untrusted key files, and no clear text in any log line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/log/LogSink.h"
#include "platform/security/KVPassword.h"

namespace {

// Each test gets a fresh directory under /tmp and a key path inside it that names no file yet;
// KVPassword creates the file on first use. The encrypt and decrypt helpers wrap its
// buffer-and-size calls so that tests can compare strings.
class PasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/mm_password_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    keyFile_ = dir_ + "/key";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string encrypt(KVPassword& p, const std::string& text) {
    char out[2049];
    // The size goes in as the room in the buffer and comes back as the text length without its
    // terminator.
    unsigned long size = sizeof out;
    if (!p.encrypt(text, out, &size)) return "<failed>";
    EXPECT_EQ(size, std::strlen(out));
    return out;
  }
  bool decrypt(KVPassword& p, const std::string& text, std::string& clear) {
    char out[2048];
    unsigned long size = sizeof out;
    if (!p.decrypt(text, out, &size)) return false;
    // The caller's string is set only after a success, by length, so a refused text leaves the old
    // value in place.
    clear.assign(out, size);
    return true;
  }

  std::string dir_, keyFile_;
};

TEST_F(PasswordTest, RoundTripWithFreshNonces) {
  mm::log::Capture capture;
  KVPassword p(keyFile_);
  const std::string secret = "S3cret-p@ss \xc3\xa9";
  const std::string a = encrypt(p, secret);
  const std::string b = encrypt(p, secret);
  ASSERT_NE(a, "<failed>");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find(secret), std::string::npos);
  std::string clear;
  ASSERT_TRUE(decrypt(p, a, clear));
  EXPECT_EQ(clear, secret);
  ASSERT_TRUE(decrypt(p, b, clear));
  EXPECT_EQ(clear, secret);
  EXPECT_FALSE(capture.contains(secret));

  struct stat st {};
  ASSERT_EQ(::stat(keyFile_.c_str(), &st), 0);
  // The mask drops the file-type bits that stat puts in the same field.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

TEST_F(PasswordTest, TamperedOrForeignTextFails) {
  mm::log::Capture capture;
  KVPassword p(keyFile_);
  const std::string secret = "hunter2";
  const std::string sealed = encrypt(p, secret);
  std::string clear = "untouched";
  for (std::size_t i = 0; i < sealed.size(); i += 7) {
    std::string changed = sealed;
    // Swapping to 'B' where the byte is already 'A' makes sure that every sampled position really
    // changes.
    changed[i] = changed[i] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(decrypt(p, changed, clear)) << "byte " << i;
  }
  EXPECT_FALSE(decrypt(p, "not base64 !", clear));
  EXPECT_FALSE(decrypt(p, "", clear));
  EXPECT_FALSE(decrypt(p, "AAAA", clear));
  EXPECT_EQ(clear, "untouched");

  // A second path gets a key file of its own, so the sealed text meets a different key.
  KVPassword other(dir_ + "/other-key");
  EXPECT_FALSE(decrypt(other, sealed, clear));
  EXPECT_FALSE(capture.contains(secret));
}

TEST_F(PasswordTest, UntrustedKeyFilesAreRefused) {
  KVPassword first(keyFile_);
  const std::string sealed = encrypt(first, "pw");
  ASSERT_NE(sealed, "<failed>");

  mm::log::Capture capture;
  ASSERT_EQ(::chmod(keyFile_.c_str(), 0644), 0);
  // A new object is made after the chmod, so the outcome does not depend on what the first one may
  // still hold in memory.
  KVPassword widened(keyFile_);
  std::string clear;
  EXPECT_FALSE(decrypt(widened, sealed, clear));
  EXPECT_EQ(encrypt(widened, "pw"), "<failed>");
  EXPECT_TRUE(capture.contains("mode must be 0600"));

  const std::string link = dir_ + "/link";
  ASSERT_EQ(::symlink(keyFile_.c_str(), link.c_str()), 0);
  // The mode goes back to 0600 before the link is tried, which leaves the symbolic link as the
  // reason for the refusal.
  ASSERT_EQ(::chmod(keyFile_.c_str(), 0600), 0);
  KVPassword viaLink(link);
  EXPECT_FALSE(decrypt(viaLink, sealed, clear));

  const std::string shortKey = dir_ + "/short";
  { std::ofstream(shortKey) << "tiny"; }
  ASSERT_EQ(::chmod(shortKey.c_str(), 0600), 0);
  KVPassword truncated(shortKey);
  EXPECT_EQ(encrypt(truncated, "pw"), "<failed>");

  // The parent directory does not exist, so no key file can be created there.
  KVPassword nowhere(dir_ + "/missing-dir/key");
  EXPECT_EQ(encrypt(nowhere, "pw"), "<failed>");
}

TEST_F(PasswordTest, SizesAndKeptPassword) {
  KVPassword p(keyFile_);
  char small[20];
  unsigned long size = sizeof small;
  EXPECT_FALSE(p.encrypt("password", small, &size));
  // The array starts uninitialised, so the empty string shows that a failed call still writes a
  // terminator.
  EXPECT_STREQ(small, "");

  const std::string sealed = encrypt(p, std::string(100, 'x'));
  char tiny[50];
  size = sizeof tiny;
  EXPECT_FALSE(p.decrypt(sealed, tiny, &size));

  char out[2049];
  // The size is set again before each call because the call before may have changed it.
  size = sizeof out;
  EXPECT_FALSE(p.getEncPwd(out, &size, 0));
  EXPECT_FALSE(p.putEncPwd(""));
  ASSERT_TRUE(p.putEncPwd("kept"));
  size = sizeof out;
  ASSERT_TRUE(p.getEncPwd(out, &size, 1));
  std::string clear;
  ASSERT_TRUE(decrypt(p, out, clear));
  EXPECT_EQ(clear, "kept");
}

}  // namespace
