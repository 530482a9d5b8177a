// Recognising generic error responses (see the header).
#include "host/XmlResponse.h"

#include <cstdint>

#include "platform/msg/XMLDecoder.h"

namespace mm::host {
namespace {

// The type codes of the generic response classes.
constexpr uint32_t kGenericResponses[] = {0x010003f0, 0x0df2be27, 0x0cf2be27, 0x1ef2be27, 0x76f2be27};

}  // namespace

bool isGenericError(const std::string& text, long long* code, std::string* message) {
  XMLDecoder decoder;
  KvXMLContextInfo context;
  const VLMessageBase* response = decoder.unSerialize(text, &context);
  if (!response || response->untyped()) return false;
  bool generic = false;
  for (uint32_t typeCode : kGenericResponses) generic = generic || response->typeCode() == typeCode;
  if (!generic || response->getInt(1) == 0) return false;
  *code = response->getInt(1);
  *message = response->getText(2);
  return true;
}

}  // namespace mm::host
