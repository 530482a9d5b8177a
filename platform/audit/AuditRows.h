// The rows that audit records and alerts leave in the platform file, and
// the statements that write them (bound parameters only).  A row made while
// the thread holds a transaction on the main file belongs to it: written when
// it commits, dropped when it or the savepoint the row was made in rolls
// back (platform/db/HeldRecords.h); otherwise written at once.
//
// Thread-safety: every function may be called from any thread; each thread
// writes on its own platform-file connection.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/db/HeldRecords.h"
#include "platform/log/EventArgument.h"

namespace mm::audit {

struct AuditRow {
  int userId = 0;
  int operationId = 0;
  int entityType = 0;
  int entityId = 0;
  int paramCount = 0;
  std::string params;  // JSON array
};

struct AlertRow {
  int64_t alertId = 0;
  int64_t condition = 0;
  bool conditionCleared = false;
  int64_t whomId = 0;
  int64_t domionId = 0;
  std::string domionName;
  int64_t mediaAgentId = 0;
  std::string mediaAgentName;
  int64_t libraryId = 0;
  std::string libraryName;
  std::string comment;
  std::string message;
  std::string events;  // JSON array
};

// The arguments as a JSON array of {"kind", "value"}.
nlohmann::json argumentsJson(const mm::log::EventArguments& args);

// Writes or holds one row with the current time; false (with an error line)
// when the row could not be written.  WHEN AtOnce writes it now whatever the
// thread holds.
// ROWID, when given, becomes the row's id once it is written (0 while it is
// held by the thread's transaction).
bool writeAuditRow(const AuditRow& row, int64_t* rowId = nullptr,
                   mm::db::When when = mm::db::When::WithTransaction);
bool writeAlertRow(const AlertRow& row, mm::db::When when = mm::db::When::WithTransaction);

}  // namespace mm::audit
