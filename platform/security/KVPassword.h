// KVPassword: the platform's password encryption, on libsodium's secretbox
// (XSalsa20-Poly1305) with the key from the encryption key file.
//
// An encrypted password is the base64 text of a random nonce followed by the
// sealed password, so two encryptions of one password differ, and a changed
// byte or another key makes decryption fail.  No operation logs a password,
// clear or encrypted.
//
// Thread-safety: one object per thread (each operation is short-lived and
// the wrappers make a fresh object per call).  Owns the clear text given to
// putEncPwd and wipes it on destruction; not copyable.
#pragma once

#include <string>

class KVPassword {
 public:
  // Uses the key file named by the host setting "EncryptionKeyFile", by
  // default "<main database file>.key".
  KVPassword();
  // Uses the key file at KEYFILEPATH.
  explicit KVPassword(std::string keyFilePath);
  ~KVPassword();
  KVPassword(const KVPassword&) = delete;
  KVPassword& operator=(const KVPassword&) = delete;

  // Encrypts TEXT into OUT as a NUL-terminated text.  *SIZE is the capacity
  // of OUT on entry and the text's length on success.  False when the key
  // cannot be had or the result does not fit; OUT is then an empty text.
  // REQUIRES: OUT holds *SIZE bytes.
  bool encrypt(const std::string& text, char* out, unsigned long* size);

  // Decrypts an encrypted TEXT into OUT (NUL-terminated), sizes as for
  // encrypt.  False for text that is not one of ours, was changed, was made
  // with another key, or does not fit.
  bool decrypt(const std::string& text, char* out, unsigned long* size);

  // True when TEXT has the form of an encrypted password (base64 of a nonce,
  // a tag and the sealed text), without opening it or logging anything: a
  // clear password is told from a sealed one this way before decrypt.
  static bool hasSealedForm(const std::string& text);

  // Keeps the clear password TEXT for getEncPwd.  False for an empty text.
  bool putEncPwd(const std::string& text);

  // Encrypts the kept password into OUT, as encrypt does.  Our platform has
  // one cipher, so every MODE gives the same form.  False when no password
  // was kept.
  bool getEncPwd(char* out, unsigned long* size, unsigned long mode);

  // The key file this object uses.
  const std::string& keyFilePath() const { return keyFilePath_; }

  // Name of the host setting that holds the key file's path.
  static constexpr const char* kKeyFileSetting = "EncryptionKeyFile";

 private:
  std::string keyFilePath_;
  std::string kept_;
  bool haveKept_ = false;
};
