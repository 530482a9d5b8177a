// The audit record of a change described by the XML texts before and after
// it: one AuditTrail row with the texts as its one parameter's values.
#include "platform/audit/KvXmlDiffManagedAudit.h"

#include <nlohmann/json.hpp>

#include "platform/audit/AuditRows.h"
#include "platform/text/JsonText.h"

int64_t KvXmlDiffManagedAudit(int operation, int user, const std::string& oldText, const std::string& newText,
                              int /*value5*/, int /*value6*/, int /*value7*/, int entityType, int entityId) {
  const nlohmann::json params = nlohmann::json::array(
      {{{"messageId", 0}, {"arguments", nlohmann::json::array()}, {"oldValue", oldText}, {"newValue", newText}}});
  mm::audit::AuditRow row;
  row.operationId = operation;
  row.userId = user;
  row.entityType = entityType;
  row.entityId = entityId;
  row.paramCount = 1;
  row.params = mm::text::jsonText(params);
  int64_t id = 0;
  if (!mm::audit::writeAuditRow(row, &id)) return -1;
  return id;
}
