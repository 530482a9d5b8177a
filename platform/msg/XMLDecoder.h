// XMLDecoder and KvXMLContextInfo: reading an XML document without naming
// its class in the code.
//
// The decoder reads the document as the class that the context's type code
// names, else as the class that its root element names, else as an untyped
// message: every attribute "f<N>" becomes text field N and every child
// element "f<N>" a nested untyped message (repeated elements a list).  An
// untyped message is read with the same accessors as a typed one; its
// position numbers are its field numbers, and an integer read of a text field
// gives the text's decimal value (0 when it is none).
//
// Ownership: the decoder owns the message it returns; it stays valid until
// the decoder decodes again or is destroyed.  Thread-safety: one decoder and
// one context per thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/msg/VLMessageBase.h"

class KvXMLContextInfo {
 public:
  KvXMLContextInfo() = default;
  // Documents are read as the class of TYPECODE when it is declared.
  explicit KvXMLContextInfo(uint32_t typeCode) : typeCode_(typeCode) {}
  KvXMLContextInfo(const KvXMLContextInfo&) = delete;
  KvXMLContextInfo& operator=(const KvXMLContextInfo&) = delete;

  uint32_t typeCode() const { return typeCode_; }
  // Root element of the last document decoded with this context.
  const std::string& rootName() const { return rootName_; }
  // Why the last document was refused; empty after a success.
  const std::string& error() const { return error_; }

 private:
  friend class XMLDecoder;
  uint32_t typeCode_ = 0;
  std::string rootName_;
  std::string error_;
};

class XMLDecoder {
 public:
  XMLDecoder();
  ~XMLDecoder();
  XMLDecoder(const XMLDecoder&) = delete;
  XMLDecoder& operator=(const XMLDecoder&) = delete;

  // Decodes TEXT; returns the message, or null when the text is refused (not
  // well-formed, another class than the context asks for, a wrongly typed
  // value).  CONTEXT may be null; when given it receives the root name and
  // the reason of a refusal.
  VLMessageBase* unSerialize(const std::string& text, KvXMLContextInfo* context);

 private:
  std::unique_ptr<VLMessageBase> message_;
};
