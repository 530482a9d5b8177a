// The audit record builder.
#include "gui_server/RequestAudit.h"

namespace mm::request {

AuditRecord::AuditRecord(KvEntities::EntityType entity, int entityId, int operation, int user) {
  audit_.SetEntityParam(entity, entityId);
  audit_.setGUIAuditOperation(operation, user);
}

}  // namespace mm::request
