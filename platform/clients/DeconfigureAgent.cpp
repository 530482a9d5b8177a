// The deconfiguration of a client's agent, asked through platform/effects
// (DeconfigureAgent.h).
#include "platform/clients/DeconfigureAgent.h"

#include "platform/effects/Effects.h"

// Packs the agent type, operating system and value into "key=value" texts, sends them as one
// request to the named client, and reports a failed delivery only as text.
int DeconfigureAgent(const std::string& clientName, int appType, int& /*out*/, int osId, int deconfigureValue,
                     std::string& errorText, bool /*flag*/) {
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "DeconfigureAgent", clientName, ""},
      {"appType=" + std::to_string(appType), "os=" + std::to_string(osId),
       "value=" + std::to_string(deconfigureValue)});
  // Overwritten on each call, so a caller's old text never survives.
  errorText = answer.undelivered ? answer.undelivered->describe() : "";
  return 0;
}
