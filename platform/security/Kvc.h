// Kvc: the key service: turns a wrapped key, kept as hexadecimal text (a
// chunk's hardware encryption key in archChunk.hwEncKey), back into the key
// bytes.  A wrapped key is the nonce followed by the key sealed with
// libsodium's secretbox under the password encryption key (KVPassword's key
// file, named by the host setting "EncryptionKeyFile"); the library holds no
// key of its own.
//
//   KvcBucket key = Kvc::unWrapKey(row.hwEncKey);   // empty when it does not unwrap
//   message.setBytes(3, {key.getData(), key.getSize()});
//
// No operation logs a key, wrapped or not.
// Thread-safety: reentrant.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Bytes of a key (or of any binary value) that wipe themselves when the
// bucket is destroyed.
class KvcBucket {
 public:
  KvcBucket() = default;
  explicit KvcBucket(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  ~KvcBucket();
  KvcBucket(const KvcBucket&) = delete;
  KvcBucket& operator=(const KvcBucket&) = delete;
  KvcBucket(KvcBucket&& other) noexcept : bytes_(std::move(other.bytes_)) {}
  KvcBucket& operator=(KvcBucket&& other) noexcept;

  const char* getData() const { return reinterpret_cast<const char*>(bytes_.data()); }
  size_t getSize() const { return bytes_.size(); }
  std::string_view view() const { return {getData(), getSize()}; }

 private:
  std::vector<unsigned char> bytes_;
};

class Kvc {
 public:
  // The bytes of hexadecimal text HEX (either case); an empty bucket for a
  // null text or one that is not an even count of hexadecimal digits.
  static KvcBucket hex2bin(const char* hex);
  // The key that WRAPPED (hexadecimal text) holds: hex2bin, then unWrapKey.
  static KvcBucket unWrapKey(const char* wrapped);
  // The key that the wrapped bytes hold; an empty bucket, with one error
  // line that shows neither form of the key, when they do not unwrap (too
  // short, changed, sealed under another key, no key file).
  static KvcBucket unWrapKey(const KvcBucket& wrapped);
};
