// Fuzz target: XML documents unserialized into declared classes and decoded
// untyped.  Whatever the bytes, nothing may crash, and every document that
// is accepted must round-trip: serialized again it reads back equal and
// serializes to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/msg/MessageClasses.h"
#include "platform/msg/XMLDecoder.h"

namespace {

void roundTrip(const VLMessageBase& m) {
  std::string first, second;
  if (m.serialize(first) != 0) std::abort();
  VLMessageBase back(m.namespaceId(), m.classValue());
  if (back.unserialize(first) != 0 || !(back == m)) std::abort();
  if (back.serialize(second) != 0 || second != first) std::abort();
}

}  // namespace

extern "C" int mm_fuzz_xml_unserialize(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  KVGui::GenericResp generic;
  if (generic.unserialize(text) == 0) roundTrip(generic);
  KvEntities::MessageHeader header;
  if (header.unserialize(text) == 0) roundTrip(header);
  KvEntities::GenericEntity entity;
  if (entity.unserialize(text) == 0) roundTrip(entity);

  XMLDecoder decoder;
  KvXMLContextInfo context;
  if (VLMessageBase* m = decoder.unSerialize(text, &context)) {
    if (!m->untyped()) roundTrip(*m);
    (void)m->getint64(1);
    (void)m->getstringByRef(1);
  }
  return 0;
}
