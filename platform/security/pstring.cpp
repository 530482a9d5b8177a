// pstring: the clear form of a password string.
#include "platform/security/pstring.h"

#include <vector>

#include "platform/security/KVPassword.h"

namespace {

// Opens TEXT into OUT when it is a password sealed with our key.
bool open(const std::string& text, std::string& out) {
  if (!KVPassword::hasSealedForm(text)) return false;
  std::vector<char> buffer(text.size() + 1);
  unsigned long size = buffer.size();
  KVPassword password;
  if (!password.decrypt(text, buffer.data(), &size)) return false;
  out.assign(buffer.data(), size);
  return true;
}

}  // namespace

std::string pstring::getPlainPassword() const {
  std::string plain;
  return open(m_text, plain) ? plain : m_text;
}

bool pstring::sealed() const {
  std::string plain;
  return open(m_text, plain);
}
