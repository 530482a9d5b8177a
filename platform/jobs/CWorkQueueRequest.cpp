// CWorkQueueRequest: one WorkQueue row per request.
#include "platform/jobs/CWorkQueueRequest.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/db/SqlExec.h"
#include "platform/text/JsonText.h"

// Turns one request to a client into a WorkQueue row, with the values that have no column of their
// own packed into a JSON text. Success means only that the row was written, not that the client
// has acted on it. The caller learns no more than true or false; the reason for a failure goes to
// the log.
bool CWorkQueueRequest::SubmitWorkQueueRequest(int token, int clientId, int value3, const std::string& text,
                                               const void* payload, bool flag6, bool flag7, bool flag8) {
  const char* tag = "CWorkQueueRequest::SubmitWorkQueueRequest";
  if (payload != nullptr) {
    Error(tag, "work token [%d] for client [%d] refused: a payload cannot be queued", token, clientId);
    return false;
  }
  using nlohmann::json;
  // The three flags become a JSON array, so their order is their only identity: true, false, false
  // is stored as [true,false,false].
  const json arguments = {{"value3", value3}, {"text", text}, {"flags", {flag6, flag7, flag8}}};
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main, "INSERT INTO WorkQueue (kind, entityId, state, arguments, time) VALUES (?1, ?2, 0, ?3, ?4)",
      {int64_t{token}, int64_t{clientId}, mm::text::jsonText(arguments),
       static_cast<int64_t>(std::time(nullptr))});
  if (r.code == mm::db::kOk) return true;
  Error(tag, "work token [%d] for client [%d] not queued: %s", token, clientId, r.error.c_str());
  return false;
}
