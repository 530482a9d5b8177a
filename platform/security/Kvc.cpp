// Kvc: hexadecimal text to bytes, and secretbox opening under the password
// encryption key.
#include "platform/security/Kvc.h"

#include <sodium.h>

#include <cstring>

#include "platform/log/LogSink.h"
#include "platform/security/EncryptionKeyFile.h"
#include "platform/security/KVPassword.h"

namespace {

// Turns hexadecimal text into bytes and opens wrapped keys with secretbox. The text form of
// unWrapKey passes through hex2bin to the byte form, which takes the nonce from the front and
// opens the rest with the key from KVPassword's key file. A failed step gives an empty bucket, so
// callers test getSize. Buckets can be moved but not copied, which leaves one owner to wipe the
// bytes.
constexpr const char* kTag = "Kvc::unWrapKey";

}  // namespace

KvcBucket::~KvcBucket() {
  if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
}

KvcBucket& KvcBucket::operator=(KvcBucket&& other) noexcept {
  // Without this test, assigning a bucket to itself would wipe the key it should keep.
  if (this != &other) {
    if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

KvcBucket Kvc::hex2bin(const char* hex) {
  if (hex == nullptr) return KvcBucket();
  const size_t length = std::strlen(hex);
  if (length % 2 != 0) return KvcBucket();
  std::vector<unsigned char> bytes(length / 2 + 1);  // never empty: data() must not be null
  size_t used = 0;
  const char* end = nullptr;
  // sodium_hex2bin stops at the first character that is no digit and still reports success when
  // given an end pointer. Comparing the end refuses "12zz", which would otherwise pass as one
  // byte.
  if (sodium_init() < 0 ||
      sodium_hex2bin(bytes.data(), bytes.size(), hex, length, nullptr, &used, &end) != 0 || end != hex + length) {
    sodium_memzero(bytes.data(), bytes.size());
    return KvcBucket();
  }
  bytes.resize(used);
  return KvcBucket(std::move(bytes));
}

KvcBucket Kvc::unWrapKey(const char* wrapped) {
  const KvcBucket bytes = hex2bin(wrapped);
  // A null or empty text also ends here, since hex2bin gives an empty bucket for both.
  if (bytes.getSize() == 0) {
    mm::log::write(mm::log::Level::Error, kTag, "The wrapped key is not hexadecimal text");
    return KvcBucket();
  }
  return unWrapKey(bytes);
}

KvcBucket Kvc::unWrapKey(const KvcBucket& wrapped) {
  constexpr size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Exactly 40 bytes would be a nonce and a tag around an empty key, so they are refused too; 72
  // bytes hold a 32-byte key.
  if (wrapped.getSize() <= kOverhead) {
    mm::log::write(mm::log::Level::Error, kTag, "The wrapped key is too short to hold a key");
    return KvcBucket();
  }
  mm::security::EncryptionKey key;
  // Made only for its path, so that both classes use the same key file.
  const KVPassword password;
  if (!mm::security::loadOrCreateKeyFile(password.keyFilePath(), key)) {
    mm::log::write(mm::log::Level::Error, kTag, "The key file cannot be read: the key is not unwrapped");
    return KvcBucket();
  }
  const auto* sealed = reinterpret_cast<const unsigned char*>(wrapped.getData());
  std::vector<unsigned char> bytes(wrapped.getSize() - kOverhead);
  if (crypto_secretbox_open_easy(bytes.data(), sealed + crypto_secretbox_NONCEBYTES,
                                 wrapped.getSize() - crypto_secretbox_NONCEBYTES, sealed, key.data()) != 0) {
    sodium_memzero(bytes.data(), bytes.size());
    mm::log::write(mm::log::Level::Error, kTag, "The wrapped key does not unwrap under this installation's key");
    return KvcBucket();
  }
  return KvcBucket(std::move(bytes));
}
