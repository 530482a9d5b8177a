// ArgumentInfo: typed values copied into the list.
#include "platform/audit/ArgumentInfo.h"

#include <cstring>
#include <string>

#include "platform/log/LogSink.h"

using mm::log::EventArgument;

// Turns an untyped pointer and a kind number into one typed argument at the end of the list; the
// insertion operators all come through here with the kind fixed by their value type. Text is dealt
// with before the null check, because a null text is allowed while a null number is not. A refused
// value appends nothing, so later arguments move up one place.
void ArgumentInfo::AddArgument(const void* value, int kind) {
  if (kind == mm::log::kArgText) {
    arguments_.push_back(EventArgument::fromText(static_cast<const char*>(value)));
    return;
  }
  if (!value) {
    mm::log::write(mm::log::Level::Error, "ArgumentInfo::AddArgument", "null value of kind " + std::to_string(kind));
    return;
  }
  // The type of the literal passed in sets how many bytes are copied, so it must match the kind;
  // memcpy also spares VALUE any alignment demand.
  auto read = [value](auto v) {
    std::memcpy(&v, value, sizeof v);
    return v;
  };
  switch (kind) {
    case mm::log::kArgInt: arguments_.push_back(EventArgument::fromInt(read(int{}))); return;
    case mm::log::kArgUInt: arguments_.push_back(EventArgument::fromUInt(read(0u))); return;
    case mm::log::kArgLong: arguments_.push_back(EventArgument::fromLong(read(0l))); return;
    case mm::log::kArgULong: arguments_.push_back(EventArgument::fromULong(read(0ul))); return;
    case mm::log::kArgLongLong: arguments_.push_back(EventArgument::fromLongLong(read(0ll))); return;
    default:
      mm::log::write(mm::log::Level::Error, "ArgumentInfo::AddArgument", "unknown argument kind " + std::to_string(kind));
  }
}

// The address of the parameter is good only during the call, which is enough because the value is
// copied out at once.
ArgumentInfo& ArgumentInfo::operator<<(int value) {
  AddArgument(&value, mm::log::kArgInt);
  return *this;
}
ArgumentInfo& ArgumentInfo::operator<<(unsigned int value) {
  AddArgument(&value, mm::log::kArgUInt);
  return *this;
}
ArgumentInfo& ArgumentInfo::operator<<(long value) {
  AddArgument(&value, mm::log::kArgLong);
  return *this;
}
ArgumentInfo& ArgumentInfo::operator<<(unsigned long value) {
  AddArgument(&value, mm::log::kArgULong);
  return *this;
}
ArgumentInfo& ArgumentInfo::operator<<(long long value) {
  AddArgument(&value, mm::log::kArgLongLong);
  return *this;
}
// Hands over the pointer itself, not its address as the numeric operators do.
ArgumentInfo& ArgumentInfo::operator<<(const char* text) {
  AddArgument(text, mm::log::kArgText);
  return *this;
}
