// The events EvEvent raises: rows of the platform file's Events table,
// written through the held records of the data layer, so that an event
// shares the fate of the transaction it was raised in.
//
// An event that reports a failure of the request (raised at once) right after
// an outside call the request's stop kept from being made, before any other
// call or the undo of its failure handling, is not raised, only logged: the
// failure it would report (a tool that did not run) is that call's not being
// made, and the request's reply says it was stopped
// (platform/db/RequestTran.h, lastCallNotMade).
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/audit/AuditRows.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvEvent.h"
#include "platform/log/EvGetLocText.h"
#include "platform/text/JsonText.h"

int EvEvent::raise(const char* severity, int messageId, long long value64, int value32) {
  const std::string text = mm::log::locText(static_cast<unsigned long>(static_cast<unsigned int>(messageId)),
                                            getLocaleId(), arguments_);
  if (atOnce_ && mm::db::lastCallNotMade()) {
    Error("EvEvent::raise", "event 0x%08x not raised: its call was not made, the request was stopped (%s): %s",
          static_cast<unsigned int>(messageId), mm::db::rightsWithdrawn().c_str(), text.c_str());
    return 0;
  }
  const mm::db::RecordFate fate = mm::db::writeRecord(
      {"EvEvent::raise", "event",
       "INSERT INTO Events (eventTime, severity, messageId, message, arguments, value64, value32, sequenceNumber, "
       "driveId, mediaAgentId) VALUES (:time, :severity, :id, :message, :arguments, :v64, :v32, :sequence, :drive, "
       ":ma)",
       {int64_t{std::time(nullptr)}, std::string(severity), int64_t{static_cast<unsigned int>(messageId)}, text,
        mm::text::jsonText(mm::audit::argumentsJson(arguments_)), int64_t{value64}, int64_t{value32}, int64_t{sequenceNumber_},
        int64_t{driveId_}, int64_t{maClientId_}}},
      atOnce_ ? mm::db::When::AtOnce : mm::db::When::WithTransaction);
  return fate == mm::db::RecordFate::Failed ? -1 : 0;
}

int EvEvent::InfoEvent(int messageId, long long value64, int value32) {
  return raise("info", messageId, value64, value32);
}

int EvEvent::MinorEvent(int messageId, long long value64, int value32) {
  return raise("minor", messageId, value64, value32);
}

int EvEvent::MajorEvent(int messageId, long long value64, int value32) {
  return raise("major", messageId, value64, value32);
}

int EvEvent::CriticalEvent(int messageId, long long value64, int value32) {
  return raise("critical", messageId, value64, value32);
}
