// Fuzz target: the element walker over arbitrary request bodies.
//
// Input: a 32-bit element count, one flag byte (bit 0: network byte order,
// bit 1: no copy buffer), then the body.  The body is walked twice: in a
// buffer of exactly its own size (so any read past it is caught) and in a
// request context's zero-filled 63,536-byte body.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/net/MessageInfo.h"
#include "platform/net/MessageWalker.h"

namespace {

void walkAll(char* body, unsigned long bodySize, unsigned long count, bool networkOrder, bool noCopy) {
  std::vector<char> copy(4104);
  MessageWalker walker;
  walker.setBuffer(body, bodySize, noCopy ? nullptr : copy.data(), 4104, count, networkOrder);
  unsigned int type = 0, length = 0;
  unsigned long seen = 0;
  for (char* data = walker.getFirst(&type, &length); data; data = walker.getNext(&type, &length)) {
    // Touch every byte handed out, as a handler reading the element does.
    volatile char sink = 0;
    for (unsigned int i = 0; i < length; ++i) sink = sink ^ data[i];
    if (length < 4104 && !noCopy && data[length] != '\0') __builtin_trap();
    // The text of the element, bounded by its length: a full-length element
    // has no NUL inside the copy buffer.
    const std::string_view text = walker.text();
    if (text.size() > length || text.data() != data) __builtin_trap();
    for (char c : text) sink = sink ^ c;
    if (++seen > count) __builtin_trap();
  }
}

}  // namespace

extern "C" int mm_fuzz_message_walker(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  uint32_t count;
  std::memcpy(&count, data, 4);
  const uint8_t flags = data[4];
  data += 5;
  size -= 5;
  if (size > MessageInfo::kBodyCapacity) size = MessageInfo::kBodyCapacity;

  std::vector<char> exact(data, data + size);
  walkAll(exact.data(), exact.size(), count, flags & 1, flags & 2);

  auto info = std::make_unique<MessageInfo>();
  std::memcpy(info->body, data, size);
  walkAll(info->body, MessageInfo::kBodyCapacity, count, flags & 1, flags & 2);
  return 0;
}
