// Reading the rule and source location element payloads into their records.
#include "platform/movement/MovementRecords.h"

#include <cstring>

// Turns raw element bytes into records, testing the length before any copy and leaving the
// caller's item alone when the input is refused.
bool tmRuleItem::fromElement(const void* data, size_t length, tmRuleItem& item) {
  if (data == nullptr || length < kHeadSize) return false;
  const char* name = static_cast<const char*>(data) + kHeadSize;
  // The search stops at the element's end, so a name without a NUL is accepted if it fits.
  const size_t nameLength = strnlen(name, length - kHeadSize);
  if (nameLength >= sizeof item.ruleName) return false;
  tmRuleItem read;
  std::memcpy(static_cast<void*>(&read), data, kHeadSize);
  // No NUL is copied: ruleName starts zeroed and the name is at least one byte shorter.
  std::memcpy(read.ruleName, name, nameLength);
  item = read;
  return true;
}

bool tmSourceItem::fromElement(const void* data, size_t length, tmSourceItem& item) {
  if (data == nullptr || length < kSize) return false;
  std::memcpy(static_cast<void*>(&item), data, kSize);
  return true;
}
