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

AuditRecord& AuditRecord::paramRead(int messageId, std::function<std::string()> read) {
  parameter_.SetMessageID(messageId, true);
  readAtWrite_.push_back({audit_.numParam(), std::move(read)});
  audit_.addGUIAuditParam(std::move(parameter_), 0, 0, nullptr, nullptr);
  return *this;
}

int AuditRecord::write() {
  // Each read fills its parameter's argument in this turn.  The record
  // starts empty again after the write, its reads with it.
  for (ReadAtWrite& late : readAtWrite_) audit_.paramAt(late.index).message << late.read().c_str();
  readAtWrite_.clear();
  return audit_.guiAudit(0);
}

}  // namespace mm::request
