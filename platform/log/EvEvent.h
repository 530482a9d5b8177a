// EvEvent: the request's event object.  It logs like EvDebug, carries the
// request's sequence number (whose top 16 bits are the locale) and an
// ordered list of typed arguments that the next formatted text uses, and
// raises events: a row of the platform file's Events table each, with the
// message's text filled from the arguments, the drive and media agent the
// event is about, and the two values the call passes.
//
// An event raised while the thread holds a transaction on the main file
// belongs to it, as audit records and alerts do: written when it commits,
// dropped when it (or the savepoint the event was raised in) rolls back
// (platform/db/HeldRecords.h).  The raising members are defined with the
// other platform-file records in platform/audit (EvEventRows.cpp), above the
// data layer they write through.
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

  // The drive and the media agent (client id) later events are about; 0:
  // none.
  void setDriveId(int driveId) { driveId_ = driveId; }
  void setMAClientId(int clientId) { maClientId_ = clientId; }
  int getDriveId() const { return driveId_; }
  int getMAClientId() const { return maClientId_; }

  // Raise an event of MESSAGEID with the arguments appended so far (they are
  // kept for the next text), and the two values as the caller passes them.
  // 0 when the row was written or is held by the transaction; -1 (with an
  // error line) when it could not be written.
  int InfoEvent(int messageId, long long value64, int value32);
  int MinorEvent(int messageId, long long value64, int value32);
  int MajorEvent(int messageId, long long value64, int value32);
  int CriticalEvent(int messageId, long long value64, int value32);

  // The events raised from here on report the request's own failure (a
  // failed move, say): written at once, so they stay when the request's
  // transaction is rolled back.
  void raiseAtOnce() { atOnce_ = true; }

 private:
  int raise(const char* severity, int messageId, long long value64, int value32);

  long long sequenceNumber_ = 0;
  int driveId_ = 0;
  int maClientId_ = 0;
  bool atOnce_ = false;
  mm::log::EventArguments arguments_;
};
