// ElementRequestWriter: writes an element request into a MessageInfo (the
// host's request builder, the bridges that forward a request to a binary
// handler, and tests).
//
// Each add appends one element (32-bit type, 32-bit length, data) to the
// body and counts it in the header.  An element that does not fit the body
// is refused and leaves the request as it was.
//
// Ownership: writes into the caller's context.  Thread-safety: one writer
// per context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/MessageInfo.h"

class ElementRequestWriter {
 public:
  // Clears INFO's request and sets its sequence number and message type.
  ElementRequestWriter(MessageInfo& info, long long sequenceNumber, unsigned int messageType);

  bool add(uint32_t type, const void* data, uint32_t length);
  bool addInt32(uint32_t type, int32_t value) { return add(type, &value, 4); }
  bool addInt64(uint32_t type, int64_t value) { return add(type, &value, 8); }
  // The text with its NUL when WITHNUL is true, else without.
  bool addText(uint32_t type, const std::string& text, bool withNul = true);
  // A 32-bit value followed by a text with its NUL (id-and-name elements).
  bool addIdText(uint32_t type, int32_t id, const std::string& text);

  size_t bytesUsed() const { return used_; }

 private:
  MessageInfo& info_;
  size_t used_ = 0;
};
