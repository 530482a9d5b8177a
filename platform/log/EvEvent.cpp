// EvEvent: argument list and locale of a request's events.
#include "platform/log/EvEvent.h"

#include <cstring>

#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"

// Collects typed arguments for a request's events and formats message text from them. Both stream
// operators go through addArgument, which appends to one ordered list, and evPrintf hands that
// list to the catalogue formatter without emptying it, so the same arguments can fill another
// text.
int littleEndianInt(int value) { return value; }

EvEvent::EvEvent(const char* tag) : EvDebug(tag) {}
EvEvent::~EvEvent() = default;

unsigned long EvEvent::getLocaleId() const {
  // Made unsigned before the shift, so a negative number brings in no sign bits:
  // 0x0409000000000001 gives 0x0409.
  return static_cast<unsigned long>(static_cast<unsigned long long>(sequenceNumber_) >> 48);
}

char* EvEvent::evPrintf(unsigned long messageId, char* buffer, unsigned long size, long long sequenceNumber) const {
  // The locale comes from this call's SEQUENCENUMBER, not from the number setLocaleId stored.
  const unsigned long locale =
      static_cast<unsigned long>(static_cast<unsigned long long>(sequenceNumber) >> 48);
  return mm::log::getLocTextInto(messageId, buffer, size, locale, arguments_);
}

void EvEvent::addArgument(const void* value, int kind) {
  using mm::log::EventArgument;
  // Text is taken before the null check because a null text still fills its place in the list,
  // whereas a null number is logged and adds nothing.
  if (kind == mm::log::kArgText) {
    arguments_.push_back(EventArgument::fromText(static_cast<const char*>(value)));
    return;
  }
  if (!value) {
    mm::log::write(mm::log::Level::Error, "EvEvent::addArgument", "null value of kind " + std::to_string(kind));
    return;
  }
  switch (kind) {
    case mm::log::kArgInt: {
      int v;
      // Copied bytewise, so VALUE need not be aligned for its type; the other numeric kinds do the
      // same.
      std::memcpy(&v, value, sizeof v);
      arguments_.push_back(EventArgument::fromInt(v));
      return;
    }
    case mm::log::kArgUInt: {
      unsigned int v;
      std::memcpy(&v, value, sizeof v);
      arguments_.push_back(EventArgument::fromUInt(v));
      return;
    }
    case mm::log::kArgLong: {
      long v;
      std::memcpy(&v, value, sizeof v);
      arguments_.push_back(EventArgument::fromLong(v));
      return;
    }
    case mm::log::kArgULong: {
      unsigned long v;
      std::memcpy(&v, value, sizeof v);
      arguments_.push_back(EventArgument::fromULong(v));
      return;
    }
    case mm::log::kArgLongLong: {
      long long v;
      std::memcpy(&v, value, sizeof v);
      arguments_.push_back(EventArgument::fromLongLong(v));
      return;
    }
    default:
      mm::log::write(mm::log::Level::Error, "EvEvent::addArgument", "unknown argument kind " + std::to_string(kind));
  }
}

EvEvent& EvEvent::operator<<(int value) {
  const int v = littleEndianInt(value);
  addArgument(&v, mm::log::kArgInt);
  return *this;
}

EvEvent& EvEvent::operator<<(const char* text) {
  addArgument(text, mm::log::kArgText);
  return *this;
}
