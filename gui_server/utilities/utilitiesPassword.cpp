// PasswordWrapper over KVPassword: fixed result sizes of 2,049 bytes for the
// encrypted forms and 2,048 for the decrypted one.
#include "gui_server/utilities/utilitiesPassword.h"

#include <sodium.h>

#include "platform/security/KVPassword.h"

PasswordWrapper::PasswordWrapper(const std::string& text) : result_{} { init(text); }

// Building a std::string from a null pointer is undefined, hence the substitution.
PasswordWrapper::PasswordWrapper(const char* text) : result_{} {
  init(text != nullptr ? std::string(text) : std::string());
}

// The wipe runs before the string releases its memory; sodium_memzero is not optimised away as a
// plain memset could be.
PasswordWrapper::~PasswordWrapper() {
  if (!text_.empty()) sodium_memzero(text_.data(), text_.size());
  sodium_memzero(result_, sizeof result_);
}

// The old text is wiped first, because the assignment may release its buffer or overwrite only
// part of it.
void PasswordWrapper::init(const std::string& text) {
  if (!text_.empty()) sodium_memzero(text_.data(), text_.size());
  text_ = text;
  result_[kResultSize - 1] = '\0';
}

// The returned pointer refers to result_, so the next operation overwrites it and it ends with the
// object.
char* PasswordWrapper::encrypt() {
  KVPassword password;
  unsigned long size = kResultSize;
  return password.encrypt(text_, result_, &size) ? result_ : nullptr;
}

char* PasswordWrapper::strongEncrypt() { return encrypt(); }

char* PasswordWrapper::decrypt() {
  KVPassword password;
  // One byte less than the area, leaving index 2048 for the terminating NUL.
  unsigned long size = kResultSize - 1;
  return password.decrypt(text_, result_, &size) ? result_ : nullptr;
}

char* PasswordWrapper::getEncPassword(unsigned long mode) {
  KVPassword password;
  if (!password.putEncPwd(text_)) return nullptr;
  unsigned long size = kResultSize;
  return password.getEncPwd(result_, &size, mode) ? result_ : nullptr;
}
