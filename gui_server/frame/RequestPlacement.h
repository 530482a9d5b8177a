// How a handler states, where it checks a unit, how the unit is found, so
// that the frame asks the right again as the whole question: the right on
// the unit where it lies now (platform/db/RequestGrants.h, placement
// questions).  A right found through where a unit lies (a history row's
// policy, a store's copy) is asked on a guard of the place; the handler
// names the query that reads the unit's places and the guard, and the frame
// does the rest: the request's own moves and removals go on, another
// writer's move is asked on the new place, another writer's removal ends
// the request as a failure.  No area asks again by itself.
//
//   if (Refusal refused = EvMediaMgr::movementPolicyRefusal(check, who, domain, policy)) ...refuse
//   mm::request::rememberPlaces("history row policy", "SELECT PolicyId FROM HMHistory WHERE HistoryId = ?1",
//                               historyId, policyGuard(who), removedText);
//
// Thread-safety: the calling thread's request only; the guard given is
// kept past the call, so it holds no reference to the caller's stack.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui_server/frame/RequestRefusal.h"
#include "platform/db/RequestGrants.h"

namespace mm::request {

// A guard's answer on one place (a policy, a copy, a library), asked
// again: self-contained (values only, its own checks).
using PlaceGuard = std::function<Refusal(int64_t place)>;

// The ledger's answer for a guard's answer REFUSED: Holds when it allows,
// Unread for rights that could not be read, else Withdrawn; WHY its text.
mm::db::Regrant regrantOf(const Refusal& refused, std::string& why);

// Reads the ids that SQL (one query, ?1 the unit's ID) gives in its first
// column into PLACES, on a session of the thread's: none when it gives no
// row.  Unread, with the database's failure text, when it cannot be read.
mm::db::Regrant readPlaces(const char* sql, int64_t id, mm::db::Places& places, std::string& why);

// Hands the frame the question of where the unit ID lies, as SQL reads it
// (readPlaces; SQL a literal, kept), asked with GUARD on each place the
// unit moves to, REMOVED the failure text when another writer removes it.
// WHAT names the kind of unit and the right (the ledger keeps one question
// per WHAT and ID).  Where the unit lies now is read here: when it cannot
// be read, the failed read has failed the request's writes and nothing is
// remembered.
void rememberPlaces(const std::string& what, const char* sql, int64_t id, PlaceGuard guard, std::string removed);

// The switch of the media agent rule ("MMS2_CONFIG_CHECK_USER_MA_RIGHT") as
// one of the facts a right found through the rule rests on: adds
// kMediaAgentRuleOn to FACTS while it is on.  Unread, with the database's
// failure text, when it cannot be read.
inline constexpr int64_t kMediaAgentRuleOn = -1;
mm::db::Regrant addMediaAgentRuleSwitch(mm::db::Places& facts, std::string& why);

}  // namespace mm::request
