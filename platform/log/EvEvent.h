// EvEvent: the request's event object.  It logs like EvDebug, carries the
// request's sequence number (whose top 16 bits are the locale) and an
// ordered list of typed arguments that the next formatted text uses.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/log/EvDebug.h"
#include "platform/log/EventArgument.h"

// The value in little-endian byte order (the identity on this platform).
int littleEndianInt(int value);

class EvEvent : public EvDebug {
 public:
  explicit EvEvent(const char* tag = "");
  ~EvEvent() override;

  // Keeps the whole sequence number; getLocaleId gives its top 16 bits.
  void setLocaleId(long long sequenceNumber) { sequenceNumber_ = sequenceNumber; }
  unsigned long getLocaleId() const;
  long long getSequenceNumber() const { return sequenceNumber_; }

  // Appends one argument: VALUE points at a value of the kind's type
  // (int, unsigned int, long, unsigned long, long long) or, for kind 11,
  // is the text itself (null reads as empty).  An unknown kind is refused
  // with an error line.
  void addArgument(const void* value, int kind);
  EvEvent& operator<<(int value);
  EvEvent& operator<<(const char* text);

  // Writes the text of MESSAGEID, filled from the event's arguments, in the
  // locale of SEQUENCENUMBER (its top 16 bits) into BUFFER (at most SIZE
  // bytes, NUL included; cut at a UTF-8 boundary) and returns BUFFER.
  // REQUIRES: BUFFER holds SIZE bytes.
  char* evPrintf(unsigned long messageId, char* buffer, unsigned long size, long long sequenceNumber) const;

  const mm::log::EventArguments& arguments() const { return arguments_; }
  void clearArguments() { arguments_.clear(); }

 private:
  long long sequenceNumber_ = 0;
  mm::log::EventArguments arguments_;
};
