// Writing audit and alert rows to the platform file.
#include "platform/audit/AuditRows.h"

#include <ctime>

#include <nlohmann/json.hpp>

namespace mm::audit {

// Builds the statements and values for audit and alert rows and leaves it to writeRecord to write
// them now or hold them for the thread's transaction. Argument lists are first turned into JSON
// here, so they fit in one text column. Both writers treat any fate but Failed as success, so true
// may also mean that the row is only held.
nlohmann::json argumentsJson(const mm::log::EventArguments& args) {
  nlohmann::json out = nlohmann::json::array();
  for (const mm::log::EventArgument& a : args) {
    nlohmann::json v;
    // Unsigned kinds are kept apart because an unsigned long of 2^63 or more would turn negative
    // if read as signed.
    if (a.isText())
      v = a.text;
    else if (a.kind == mm::log::kArgUInt || a.kind == mm::log::kArgULong)
      v = a.bits;
    else
      v = a.asSigned();
    out.push_back({{"kind", a.kind}, {"value", std::move(v)}});
  }
  return out;
}

bool writeAuditRow(const AuditRow& row, int64_t* rowId, mm::db::When when) {
  // The values carry no names, so their order must follow the placeholders. The time is taken
  // here, so a held row shows when it was made, not when it was committed.
  return mm::db::writeRecord(
             {"EvGuiAudit::guiAudit", "audit record",
              "INSERT INTO AuditTrail (auditTime, userId, operationId, entityType, entityId, paramCount, params) "
              "VALUES (:time, :user, :operation, :entityType, :entityId, :paramCount, :params)",
              {int64_t{std::time(nullptr)}, int64_t{row.userId}, int64_t{row.operationId},
               int64_t{row.entityType}, int64_t{row.entityId}, int64_t{row.paramCount}, row.params}},
             when, rowId) != mm::db::RecordFate::Failed;
}

bool writeAlertRow(const AlertRow& row, mm::db::When when) {
  return mm::db::writeRecord(
             {"EvAlertEx::sendAlert", "alert",
              "INSERT INTO Alerts (alertTime, alertId, condition, conditionCleared, whomId, domionId, domionName, "
              "mediaAgentId, mediaAgentName, libraryId, libraryName, comment, message, events) "
              "VALUES (:time, :alert, :condition, :cleared, :whom, :domion, :domionName, :ma, :maName, "
              ":library, :libraryName, :comment, :message, :events)",
              {int64_t{std::time(nullptr)}, row.alertId, row.condition, int64_t{row.conditionCleared ? 1 : 0},
               row.whomId, row.domionId, row.domionName, row.mediaAgentId, row.mediaAgentName, row.libraryId,
               row.libraryName, row.comment, row.message, row.events}},
             when) != mm::db::RecordFate::Failed;
}

}  // namespace mm::audit
