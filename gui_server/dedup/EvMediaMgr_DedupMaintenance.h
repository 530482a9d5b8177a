// The rights on a copy of the deduplication handlers: the right on the copy
// a reconstruction or a recovery works on, with the alert its refusal
// raises; the right to change a copy's deduplication, which the
// configuration request and the pruning property ask.
//
// Thread-safety: functions of the request's thread.
#pragma once

#include <string>

#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestResponder.h"

class EvMediaMgr;

namespace mm::dedupmaintenance {

// Right 4 (deduplication recovery) of the request's user on copy COPYID
// (asked on its storage policy).  Allowed: empty.  Refused: the text
// "Operation [OPERATION] for Storage Policy Copy [COPYNAME] denied.\n\n
// REASON\n", logged with its reason under the responder's tag and raised as
// an alert that carries only that comment.  Rights that could not be read:
// the failure (Refusal::failed, the database's failure text), no alert.
// REQUIRES: no transaction open on the thread (the alert would be held
// with it).
mm::request::Refusal copyRecoveryRefusal(mm::request::Responder& responder, int copyId, const std::string& copyName,
                                         const char* operation);

// Right 226 (deduplication operations) of WHO on copy COPYID or, with the
// media agent rule on (EvMediaMgr::doMACheck), the manage right on a media
// agent of the copy's storage policy POLICYID in DOMAINID (a Domion other
// than the local one is refused by that check).  Allowed: empty.  Refused:
// the reason of the first check, which may be empty; nothing is logged, no
// alert is raised.  Rights that could not be read and no yes: the failure
// (Refusal::failed).  REQUIRES: no transaction open on the thread.
// A yes is handed to the frame whole (platform/db/RequestGrants.h): when
// the copy's storage policy, or (for a yes of the media agent rule) the
// media agents on its data paths or the rule's switch, changed meanwhile,
// the question is asked again on the copy as it is then; a copy another
// writer removed ends the request as a failure.
mm::request::Refusal copyOperationsRefusal(EvMediaMgr& mgr, const mm::request::Identity& who, int copyId,
                                           unsigned long domainId, int policyId);

// Hands the frame the question of which copy the store STOREID is a store
// of, checked by the caller (copyOperationsRefusal asked on that copy in
// DOMAINID): a copy the store is moved to is asked that question again,
// and a store another writer removed ends the request as a failure.
void rememberStoreCopy(const mm::request::Identity& who, int storeId, unsigned long domainId);

}  // namespace mm::dedupmaintenance
