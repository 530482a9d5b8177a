// Writing audit and alert rows to the platform file.
#include "platform/audit/AuditRows.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"

namespace mm::audit {

nlohmann::json argumentsJson(const mm::log::EventArguments& args) {
  nlohmann::json out = nlohmann::json::array();
  for (const mm::log::EventArgument& a : args) {
    nlohmann::json v;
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

namespace {

bool run(const char* tag, const char* what, const std::string& sql, const std::vector<mm::db::SqlValue>& params) {
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Platform, sql, params);
  if (r.code == mm::db::kOk && r.changes == 1) return true;
  mm::log::write(mm::log::Level::Error, tag,
                 std::string("failed to write the ") + what + ": " +
                     (r.error.empty() ? "no row written (code " + std::to_string(r.code) + ")" : r.error));
  return false;
}

}  // namespace

bool writeAuditRow(const AuditRow& row) {
  return run("EvGuiAudit::guiAudit", "audit record",
             "INSERT INTO AuditTrail (auditTime, userId, operationId, entityType, entityId, paramCount, params) "
             "VALUES (:time, :user, :operation, :entityType, :entityId, :paramCount, :params)",
             {int64_t{std::time(nullptr)}, int64_t{row.userId}, int64_t{row.operationId}, int64_t{row.entityType},
              int64_t{row.entityId}, int64_t{row.paramCount}, row.params});
}

bool writeAlertRow(const AlertRow& row) {
  return run("EvAlertEx::sendAlert", "alert",
             "INSERT INTO Alerts (alertTime, alertId, condition, conditionCleared, whomId, domionId, domionName, "
             "mediaAgentId, mediaAgentName, libraryId, libraryName, comment, message, events) "
             "VALUES (:time, :alert, :condition, :cleared, :whom, :domion, :domionName, :ma, :maName, "
             ":library, :libraryName, :comment, :message, :events)",
             {int64_t{std::time(nullptr)}, row.alertId, row.condition, int64_t{row.conditionCleared ? 1 : 0},
              row.whomId, row.domionId, row.domionName, row.mediaAgentId, row.mediaAgentName, row.libraryId,
              row.libraryName, row.comment, row.message, row.events});
}

}  // namespace mm::audit
