// The call guard: the row guard's policy (RowGuard.h) applied to every
// outside call that acts (platform/effects/CallRoles.h), whatever path the
// request took to it.  Before such a call of a guarded writing request goes
// (once the commit before it was made), the guard finds the entities the
// call acts on from its family, operation, target and arguments (its
// declaration, CallGuardCalls.cpp: a job by the media agents its rows name,
// a medium by its library and the location it was exported to, a
// deduplication engine by its store's storage policy, a client by every
// client that answers to the name the call goes to) and asks the request's
// user's right on each through the rights layer, as the row guard asks it.
// A call no right covers, or one no rule of the declaration names, is not
// made: the request is stopped with the rights layer's refusal naming the
// entity (platform/db/RowChangeHook.h, askGuardOfCall), so it acts no
// further and its failure handling puts back what it kept.  Calls that only
// inform, or take back what the request did, are not asked.  The handlers'
// own questions stay where their replies are fixed: the guard makes the
// rule hold where no handler asked.
//
// Thread-safety: installCallGuard may run on any thread, once or more; the
// rest are pure functions of the calling thread's request.
#pragma once

#include <string>
#include <vector>

#include "platform/security/RowGuard.h"

namespace mm::security {

// Sets the call guard of platform/effects (idempotent).
void installCallGuard();

namespace callguard {

// One outside call, as it is recorded: its family's name, operation,
// target and arguments.
struct Call {
  std::string family;
  std::string operation;
  std::string target;
  std::vector<std::string> arguments;
};

// What CALL needs, by the declaration: the rights that cover it, or that it
// changes nothing outside (a question), or no cover, with the problem that
// names it, when no rule names the call or its entity has no row.
rowguard::Cover callCover(const Call& call);

// A rule of the declaration: the family and operations it names (none: any
// call of the family its matcher takes).
struct RuleName {
  const char* name;
  const char* family;
  std::vector<std::string> operations;
};
std::vector<RuleName> ruleNames();

}  // namespace callguard
}  // namespace mm::security
