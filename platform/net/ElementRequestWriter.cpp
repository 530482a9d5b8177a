// ElementRequestWriter: bounds are checked against the body capacity
// before any byte is written.
#include "platform/net/ElementRequestWriter.h"

#include <cstring>

ElementRequestWriter::ElementRequestWriter(MessageInfo& info, long long sequenceNumber, unsigned int messageType)
    : info_(info) {
  info_.clearRequest();
  info_.header.sequenceNumber = sequenceNumber;
  info_.header.messageType = messageType;
}

// Elements are packed without padding, so one with 5 bytes of data takes 13 and the next may start
// unaligned, which is why the words go in through memcpy.
bool ElementRequestWriter::add(uint32_t type, const void* data, uint32_t length) {
  const size_t left = MessageInfo::kBodyCapacity - used_;
  // Testing for the 8 header bytes first keeps left - 8 from wrapping. With 20 bytes left, a
  // length of 12 fits and 13 is refused.
  if (left < 8 || left - 8 < length || (!data && length)) return false;
  char* at = info_.body + used_;
  std::memcpy(at, &type, 4);
  std::memcpy(at + 4, &length, 4);
  if (length) std::memcpy(at + 8, data, length);
  used_ += 8 + length;
  ++info_.header.elementCount;
  return true;
}

bool ElementRequestWriter::addText(uint32_t type, const std::string& text, bool withNul) {
  const size_t n = text.size() + (withNul ? 1 : 0);
  // Checked before the cast, which would otherwise cut a huge size to 32 bits.
  if (n > MessageInfo::kBodyCapacity) return false;
  return add(type, text.c_str(), static_cast<uint32_t>(n));
}

bool ElementRequestWriter::addIdText(uint32_t type, int32_t id, const std::string& text) {
  // The 5 is the id's four bytes plus the closing NUL.
  if (text.size() + 5 > MessageInfo::kBodyCapacity) return false;
  std::string data(reinterpret_cast<const char*>(&id), 4);
  data.append(text);
  data.push_back('\0');
  return add(type, data.data(), static_cast<uint32_t>(data.size()));
}
