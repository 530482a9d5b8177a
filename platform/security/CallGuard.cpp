// The call guard's asking (CallGuard.h): the cover of an acting call, found
// by its declaration (CallGuardCalls.cpp), asked for the request's user
// through the row guard's asking of covers, and a refusal handed to the
// data layer, which stops the request with it.
#include "platform/security/CallGuard.h"

#include "platform/db/RowChangeHook.h"
#include "platform/effects/Effects.h"
#include "platform/effects/Family.h"

namespace mm::security {
namespace {

std::string askCall(const mm::effects::Origin& origin, const std::vector<std::string>& arguments) {
  const callguard::Call call{mm::effects::familyName(origin.family), origin.operation, origin.target, arguments};
  return mm::db::askGuardOfCall(
      call.family + " " + call.operation + " on [" + call.target + "]",
      [&](unsigned long user, const mm::db::CreatedEntities& created, const std::vector<mm::db::ChangedRow>& inserted,
          bool& decided) {
        // The entities the open turn made lean on their insertion's
        // question, which its commit asks.
        mm::db::CreatedEntities made = created;
        for (const mm::db::ChangedRow& row : inserted)
          if (const auto entity = rowguard::entityMade(row)) made.insert(*entity);
        return rowguard::askCall(callguard::callCover(call), user, made, decided);
      });
}

}  // namespace

void installCallGuard() { mm::effects::setCallGuard(&askCall); }

}  // namespace mm::security
