// XMLDecoder: chooses the class of a document and reads it through the
// message codec.
#include "platform/msg/XMLDecoder.h"

#include "platform/log/LogSink.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/XmlCodec.h"

XMLDecoder::XMLDecoder() = default;
XMLDecoder::~XMLDecoder() = default;

VLMessageBase* XMLDecoder::unSerialize(const std::string& text, KvXMLContextInfo* context) {
  // Null here refuses nothing: decode then looks the class up by root element name, else reads an
  // untyped message.
  const mm::msg::MsgClass* cls = context ? mm::msg::findClassByTypeCode(context->typeCode_) : nullptr;
  std::string root, why;
  // Ends the previously returned message even when this text is refused.
  message_ = mm::msg::XmlCodec::decode(text, cls, root, why);
  if (!message_) mm::log::write(mm::log::Level::Debug, "XMLDecoder::unSerialize", why);
  if (context) {
    // Also set on refusal: a document of the wrong class still reports its root, an unparsable one
    // gives an empty name.
    context->rootName_ = std::move(root);
    context->error_ = message_ ? std::string() : why;
  }
  return message_.get();
}
