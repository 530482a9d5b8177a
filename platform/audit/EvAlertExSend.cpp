// EvAlertEx::sendAlert: the alert in its current state as one Alerts row.
#include <nlohmann/json.hpp>

#include "platform/audit/AuditRows.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/text/JsonText.h"

// Both public calls lead to send, which copies the alert's current state into one row and differs
// only in when that row is written. Nothing in the alert is changed, so it can be altered and sent
// again.
int EvAlertEx::sendAlert(int, int, int) { return send(false); }

int EvAlertEx::sendAlertAtOnce() { return send(true); }

int EvAlertEx::send(bool atOnce) {
  // Starting from an explicit array makes an alert without event messages store an empty array,
  // not a JSON null.
  nlohmann::json events = nlohmann::json::array();
  for (const AlertEventMsg& e : eventMessages_)
    events.push_back({{"messageId", e.messageId},
                      {"value", e.value},
                      {"kind", e.kind},
                      {"sequence", e.sequenceNumber},
                      {"text", e.text}});
  mm::audit::AlertRow row;
  row.alertId = alertId_;
  row.condition = condition_;
  row.conditionCleared = conditionCleared_;
  row.whomId = whomId_;
  row.domionId = domionId_;
  row.domionName = texts_[kDomionNameText];
  row.mediaAgentId = mediaAgentId_;
  row.mediaAgentName = texts_[kMediaAgentNameText];
  row.libraryId = libraryId_;
  row.libraryName = texts_[kLibraryNameText];
  row.comment = texts_[kCommentText];
  row.message = msgString_;
  row.events = mm::text::jsonText(events);
  // A row held for the transaction also returns 0, so 0 does not prove that it is already in the
  // table.
  return mm::audit::writeAlertRow(row, atOnce ? mm::db::When::AtOnce : mm::db::When::WithTransaction) ? 0 : -1;
}
