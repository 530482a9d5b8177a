// RequestPlacement.h: a unit's places read by a query, and a guard's answer
// as the ledger's.
#include "gui_server/frame/RequestPlacement.h"

#include <utility>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"

namespace mm::request {

// An empty refusal leaves WHY untouched, so a caller reads it only when the answer is not Holds.
mm::db::Regrant regrantOf(const Refusal& refused, std::string& why) {
  if (!refused) return mm::db::Regrant::Holds;
  why = refused.text();
  return refused.failed() ? mm::db::Regrant::Unread : mm::db::Regrant::Withdrawn;
}

mm::db::Regrant readPlaces(const char* sql, int64_t id, mm::db::Places& places, std::string& why) {
  places.clear();
  mm::db::ReadSession session;
  mm::db::SqlResult r;
  r.code = session.status();
  if (r.code == mm::db::kOk) r = session.exec(sql, {id});
  // No row is an answer, not a failure: Holds with PLACES left empty is how a caller learns that
  // the unit lies nowhere.
  if (r.code == mm::db::kNoData) return mm::db::Regrant::Holds;
  if (r.code != mm::db::kOk) {
    why = locText(kMsgDatabaseFailure, 0);
    return mm::db::Regrant::Unread;
  }
  for (const mm::db::SqlRow& row : r.rows) places.push_back(mm::db::asInt(row[0]));
  return mm::db::Regrant::Holds;
}

void rememberPlaces(const std::string& what, const char* sql, int64_t id, PlaceGuard guard, std::string removed) {
  mm::db::Places now;
  std::string ignored;
  // A unit without rows passes this check and is remembered with an empty list.
  if (readPlaces(sql, id, now, ignored) != mm::db::Regrant::Holds) return;
  mm::db::PlacementQuestion question;
  question.where = [sql, id](mm::db::Places& places, std::string& why) { return readPlaces(sql, id, places, why); };
  question.rightThere = mm::db::eachNewPlace(
      [guard = std::move(guard)](int64_t place, std::string& why) { return regrantOf(guard(place), why); });
  question.removed = std::move(removed);
  // The kind and the id form one key: "history row policy" with id 42 gives "history row policy
  // 42".
  mm::db::rememberPlacement(what + " " + std::to_string(id), std::move(now), std::move(question));
}

mm::db::Regrant addMediaAgentRuleSwitch(mm::db::Places& facts, std::string& why) {
  // Read into a list of its own, since readPlaces clears the one it is given and would drop the
  // facts gathered so far.
  mm::db::Places on;
  const mm::db::Regrant read = readPlaces(
      "SELECT 1 FROM MMConfigs WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT' AND value <> ?1", 0, on, why);
  // The id slot carries 0 here, so the query gives a row only for a value other than 0: a stored 1
  // adds kMediaAgentRuleOn, a stored 0 or a missing row adds nothing.
  if (read == mm::db::Regrant::Holds && !on.empty()) facts.push_back(kMediaAgentRuleOn);
  return read;
}

}  // namespace mm::request
