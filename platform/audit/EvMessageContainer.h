// EvMessageContainer: a message id with its argument list (an audit
// parameter, an event text), a second value and the entities it refers to.
//
// Thread-safety: a value type owned by one thread at a time.
#pragma once

#include "platform/audit/ArgumentInfo.h"

// Four 32-bit entity values, all 0 after construction and Clear.
struct EvMessageEntities {
  EvMessageEntities() { Clear(); }
  void Clear() { entity[0] = entity[1] = entity[2] = entity[3] = 0; }
  bool operator==(const EvMessageEntities&) const = default;

  int entity[4];
};

class EvMessageContainer : public ArgumentInfo {
 public:
  EvMessageContainer();
  EvMessageContainer(const EvMessageContainer& other);
  EvMessageContainer& operator=(const EvMessageContainer& other);
  // A moved-from container is left as Clear() leaves one.
  EvMessageContainer(EvMessageContainer&& other) noexcept;
  EvMessageContainer& operator=(EvMessageContainer&& other) noexcept;
  ~EvMessageContainer() override;

  // Empty arguments, message id and second value 0, entities cleared.
  void Clear();
  // Sets the message id; then drops the arguments when CLEARARGUMENTS.
  void SetMessageID(int messageId, bool clearArguments);
  // Drops the arguments; keeps the message id, second value and entities.
  void ClearParameters();

  EvMessageContainer& operator<<(int value);
  EvMessageContainer& operator<<(unsigned int value);
  EvMessageContainer& operator<<(long value);
  EvMessageContainer& operator<<(unsigned long value);
  EvMessageContainer& operator<<(long long value);
  EvMessageContainer& operator<<(const char* text);

  int getMessageId() const { return messageId_; }
  int getSecondValue() const { return secondValue_; }
  const EvMessageEntities& entities() const { return entities_; }
  EvMessageEntities& entities() { return entities_; }

 private:
  int messageId_ = 0;
  int secondValue_ = 0;
  EvMessageEntities entities_;
};
