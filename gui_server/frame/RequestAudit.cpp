// The audit record builder.
#include "gui_server/frame/RequestAudit.h"

namespace mm::request {

AuditRecord::AuditRecord(KvEntities::EntityType entity, int entityId, int operation, int user) {
  audit_.SetEntityParam(entity, entityId);
  audit_.setGUIAuditOperation(operation, user);
}

AuditRecord& AuditRecord::paramTexts(int messageId, const std::vector<std::string>& texts) {
  parameter_.SetMessageID(messageId, true);
  for (const std::string& text : texts) add(text);
  audit_.addGUIAuditParam(parameter_, 0, 0, nullptr, nullptr);
  return *this;
}

}  // namespace mm::request
