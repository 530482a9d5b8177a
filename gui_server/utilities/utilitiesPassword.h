// PasswordWrapper: the exported wrapper over the platform's password
// encryption (KVPassword), for components of the suite that link against the
// library.
//
// Each operation makes a fresh KVPassword, fills the wrapper's result area
// and returns it, or returns null when the platform call fails.
//
// Thread-safety: one object per thread.  The wrapper owns its text and its
// result area and wipes both when destroyed; not copyable.
#pragma once

#include <string>

class PasswordWrapper {
 public:
  static constexpr unsigned long kResultSize = 2049;

  explicit PasswordWrapper(const std::string& text);
  explicit PasswordWrapper(const char* text);  // null counts as an empty text
  ~PasswordWrapper();
  PasswordWrapper(const PasswordWrapper&) = delete;
  PasswordWrapper& operator=(const PasswordWrapper&) = delete;

  // Replaces the text and ends the result area with a NUL.
  void init(const std::string& text);

  // The text encrypted (encrypt and strongEncrypt do the same).
  char* encrypt();
  char* strongEncrypt();
  // The text, taken as an encrypted password, decrypted.
  char* decrypt();
  // The text, kept by the platform as a clear password, in its encrypted
  // form for MODE.
  char* getEncPassword(unsigned long mode);

 private:
  std::string text_;
  char result_[kResultSize];
};
