// EvGuiAudit: collecting the record's parameters and writing the record as
// one AuditTrail row of the platform file.
#include "platform/audit/EvGuiAudit.h"


#include <nlohmann/json.hpp>

#include "platform/audit/AuditRows.h"
#include "platform/log/LogSink.h"
#include "platform/text/JsonText.h"

namespace {

// A wide text (UTF-32 on this platform) as UTF-8; a value that is no
// character becomes U+FFFD.
std::string wideToUtf8(const wchar_t* text) {
  std::string out;
  // A null text gives an empty string, so guiAudit cannot tell a value that was not given from an
  // empty one.
  if (!text) return out;
  for (; *text; ++text) {
    uint32_t c = static_cast<uint32_t>(*text);
    // The surrogate range 0xD800 to 0xDFFF has no valid UTF-8 form. A negative wchar_t turns into
    // a huge unsigned number in the cast above and is caught by the upper limit.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: the replacement 0xFFFD set above comes out as EF BF BD.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

EvGuiAudit::EvGuiAudit(DBtran* transaction) : transaction_(transaction) {}
EvGuiAudit::~EvGuiAudit() = default;

void EvGuiAudit::SetEntityParam(KvEntities::EntityType type, int id) {
  entityType_ = type;
  entityId_ = id;
}

void EvGuiAudit::setGUIAuditOperation(int operationMessageId, int userId) {
  operationId_ = operationMessageId;
  userId_ = userId;
}

void EvGuiAudit::addGUIAuditParam(EvMessageContainer parameter, int value1, int value2, const wchar_t* oldValue,
                                  const wchar_t* newValue) {
  params_.push_back(EvGuiParam{std::move(parameter), value1, value2, wideToUtf8(oldValue), wideToUtf8(newValue)});
}

void EvGuiAudit::addGUIAuditParam(EvMessageContainer parameter, const std::string& oldValue,
                                  const std::string& newValue) {
  // With both numbers 0, guiAudit writes no "values" entry for this parameter.
  params_.push_back(EvGuiParam{std::move(parameter), 0, 0, oldValue, newValue});
}

int EvGuiAudit::guiAudit(long) {
  if (params_.empty() && !writeEmpty_) return 0;
  nlohmann::json params = nlohmann::json::array();
  for (const EvGuiParam& p : params_) {
    nlohmann::json param = {{"messageId", p.message.getMessageId()},
                            {"arguments", mm::audit::argumentsJson(p.message.arguments())}};
    // One nonzero number is enough to write both, so the position tells which is which: 0 and 5
    // give [0,5], while 0 and 0 leave the key out.
    if (p.value1 || p.value2) param["values"] = {p.value1, p.value2};
    // Both texts are written when either has content, so a value set for the first time shows an
    // empty oldValue beside its newValue.
    if (!p.oldValue.empty() || !p.newValue.empty()) {
      param["oldValue"] = p.oldValue;
      param["newValue"] = p.newValue;
    }
    params.push_back(std::move(param));
  }
  mm::audit::AuditRow row;
  row.operationId = operationId_;
  row.userId = userId_;
  row.entityType = static_cast<int>(entityType_);
  row.entityId = entityId_;
  // The count has to be taken before params_ is cleared below, or the row would report 0
  // parameters.
  row.paramCount = static_cast<int>(params_.size());
  row.params = mm::text::jsonText(params);
  // The row holds its own text by now, so the list can go before the write and its outcome.
  // Operation, user, entity and both flags stay set for the next record.
  params_.clear();
  return mm::audit::writeAuditRow(row, nullptr, atOnce_ ? mm::db::When::AtOnce : mm::db::When::WithTransaction) ? 0 : -1;
}
