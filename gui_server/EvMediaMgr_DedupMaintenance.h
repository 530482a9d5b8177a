// What the deduplication maintenance handlers share: the right on the copy
// a reconstruction or a recovery works on, with the alert its refusal
// raises.
//
// Thread-safety: functions of the request's thread.
#pragma once

#include <string>

#include "gui_server/RequestRefusal.h"
#include "gui_server/RequestResponder.h"

namespace mm::dedupmaintenance {

// Right 4 (deduplication recovery) of the request's user on copy COPYID
// (asked on its storage policy).  Allowed: empty.  Refused: the text
// "Operation [OPERATION] for Storage Policy Copy [COPYNAME] denied.\n\n
// REASON\n", logged with its reason under the responder's tag and raised as
// an alert that carries only that comment.
// REQUIRES: no transaction open on the thread (the alert would be held
// with it).
mm::request::Refusal copyRecoveryRefusal(mm::request::Responder& responder, int copyId, const std::string& copyName,
                                         const char* operation);

}  // namespace mm::dedupmaintenance
