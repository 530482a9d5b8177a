// The XML form of messages: read through pugixml as UTF-8 (never
// auto-detected), written directly as the text pugixml's raw print of the
// same document would be, so that the bytes of every text pass through
// unchanged.  Used by VLMessageBase and XMLDecoder only.
//
// Thread-safety: each call works on its own document; a read keeps the
// storage of the message it last replaced in its thread (XmlCodec.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/msg/VLMessageBase.h"

namespace mm::msg {

struct MsgClass;

class XmlCodec {
 public:
  // Writes MSG as one document into OUT; false with WHY when it cannot.
  static bool write(const VLMessageBase& msg, std::string& out, std::string& why);
  // Reads TEXT into MSG, whose class the root element must name; MSG is
  // changed only on success.  False with WHY otherwise.
  static bool read(VLMessageBase& msg, const std::string& text, std::string& why);
  // Reads TEXT as a message of CLS when given, else of the class that the
  // root names, else as an untyped message.  ROOT gets the root element's
  // name.  Null with WHY when the text is refused.
  static std::unique_ptr<VLMessageBase> decode(const std::string& text, const MsgClass* cls, std::string& root,
                                               std::string& why);

  // Access to a message's store and its private constructors, for the codec.
  static VLMessageBase::Fields& fields(VLMessageBase& m);
  static const VLMessageBase::Fields* fields(const VLMessageBase& m) { return m.fields_.get(); }
  static VLMessageBase make(const MsgClass* cls) { return VLMessageBase(cls); }
  static VLMessageBase makeUntyped() { return VLMessageBase(VLMessageBase::UntypedTag{}); }
  static std::vector<VLMessageBase>& items(MessageList& l) { return l.items_; }
};

}  // namespace mm::msg
