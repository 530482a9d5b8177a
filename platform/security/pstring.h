// pstring: a password string of a message (a Password field): the text the
// peer sent, in the clear, or the form the password preparation
// (EvExternal::preProcessXMLStringForPassword) sealed it into with the
// platform's password encryption (KVPassword).
//
// Never logged.  Thread-safety: a value; getPlainPassword uses a KVPassword
// of its own.
#pragma once

#include <string>

class pstring {
 public:
  // The text of a Password field; null (a field not set) is the empty text.
  explicit pstring(const std::string* text) : m_text(text ? *text : std::string()) {}
  explicit pstring(std::string text) : m_text(std::move(text)) {}

  // The clear password: the sealed form opened, or the text as it is when
  // it is not one of ours (a clear password never opens).
  std::string getPlainPassword() const;

  // True when the text is a sealed password that opens with our key.
  bool sealed() const;

 private:
  std::string m_text;
};
