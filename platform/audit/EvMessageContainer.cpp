// EvMessageContainer: clearing and copying keep the message id, the second
// value, the arguments and the entities together.
#include "platform/audit/EvMessageContainer.h"

#include <utility>

EvMessageContainer::EvMessageContainer() { Clear(); }

// The base starts empty and the assignment then does all the copying, so a new member needs adding
// in the assignment operators only, not in the constructors as well.
EvMessageContainer::EvMessageContainer(const EvMessageContainer& other) : ArgumentInfo() { *this = other; }

EvMessageContainer& EvMessageContainer::operator=(const EvMessageContainer& other) {
  // Without this test, Clear would empty the source before anything was copied from it.
  if (this == &other) return *this;
  Clear();
  messageId_ = other.messageId_;
  secondValue_ = other.secondValue_;
  ArgumentInfo::operator=(other);
  entities_ = other.entities_;
  return *this;
}

EvMessageContainer::EvMessageContainer(EvMessageContainer&& other) noexcept : ArgumentInfo() {
  *this = std::move(other);
}

EvMessageContainer& EvMessageContainer::operator=(EvMessageContainer&& other) noexcept {
  // Moving a container onto itself must stop here, since the closing Clear would wipe its
  // contents.
  if (this == &other) return *this;
  messageId_ = other.messageId_;
  secondValue_ = other.secondValue_;
  ArgumentInfo::operator=(std::move(other));
  entities_ = other.entities_;
  // This comes last because it resets the fields read above; the id, second value and entities
  // were merely copied, so the source would otherwise keep them.
  other.Clear();
  return *this;
}

EvMessageContainer::~EvMessageContainer() = default;

void EvMessageContainer::Clear() {
  // The qualified name matters: a plain Clear() here would call this method again without end.
  ArgumentInfo::Clear();
  messageId_ = 0;
  secondValue_ = 0;
  entities_.Clear();
}

void EvMessageContainer::SetMessageID(int messageId, bool clearArguments) {
  messageId_ = messageId;
  // The second value and the entities stay as they were, whichever way the flag is set.
  if (clearArguments) ArgumentInfo::Clear();
}

void EvMessageContainer::ClearParameters() { ArgumentInfo::Clear(); }

// The operators declared in this class hide those of the base, so each forwards by qualified name.
// Returning this container keeps a chain of << on the full type.
EvMessageContainer& EvMessageContainer::operator<<(int value) {
  ArgumentInfo::operator<<(value);
  return *this;
}
EvMessageContainer& EvMessageContainer::operator<<(unsigned int value) {
  ArgumentInfo::operator<<(value);
  return *this;
}
EvMessageContainer& EvMessageContainer::operator<<(long value) {
  ArgumentInfo::operator<<(value);
  return *this;
}
EvMessageContainer& EvMessageContainer::operator<<(unsigned long value) {
  ArgumentInfo::operator<<(value);
  return *this;
}
EvMessageContainer& EvMessageContainer::operator<<(long long value) {
  ArgumentInfo::operator<<(value);
  return *this;
}
EvMessageContainer& EvMessageContainer::operator<<(const char* text) {
  ArgumentInfo::operator<<(text);
  return *this;
}
