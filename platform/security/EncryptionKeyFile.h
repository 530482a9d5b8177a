// The secret key behind password encryption, kept in a key file of its own
// (never in either database file).
//
// The file holds the raw key bytes, is owned by the process's user and has
// mode 0600.  It is created with a fresh random key on first use; a file that
// is not a regular file, has another owner, is readable or writable by group
// or others, or has the wrong size is refused, never repaired or reused.
//
// Thread-safety: the functions may be called from any thread; concurrent
// first uses race only on the exclusive create, and the loser reads the
// winner's key.
#pragma once

#include <sodium.h>

#include <string>

namespace mm::security {

// A key in memory that wipes itself when destroyed.  Not copyable.
class EncryptionKey {
 public:
  static constexpr std::size_t kSize = crypto_secretbox_KEYBYTES;

  EncryptionKey();
  ~EncryptionKey();
  EncryptionKey(const EncryptionKey&) = delete;
  EncryptionKey& operator=(const EncryptionKey&) = delete;

  unsigned char* data() { return bytes_; }
  const unsigned char* data() const { return bytes_; }

 private:
  unsigned char bytes_[kSize];
};

// Reads the key from PATH, creating the file with a random key when it does
// not exist.  Returns false, with one error line in the log naming the
// reason (never the key), when the file cannot be made, read or trusted.
bool loadOrCreateKeyFile(const std::string& path, EncryptionKey& key);

}  // namespace mm::security
