// XMLHandler: an XML request to a service, through platform/effects.
#include "platform/net/XMLHandler.h"

#include "platform/effects/Effects.h"

namespace {

// The result of a request that reached no service.
constexpr long kNotSent = -1;

}  // namespace

long XMLHandler::handleXMLReq(int serviceKind, long long /*tag*/, std::string& request, std::string& error,
                              const std::string&, int) {
  error.clear();
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "handleXMLReq", std::to_string(serviceKind), ""},
      {request});
  if (answer.undelivered) {
    // The notice recorded stands for the call: its result is the call's
    // own code, for the caller's log line.
    error = answer.undelivered->describe();
    request.clear();
    return answer.undelivered->codeOr(kNotSent);
  }
  request = answer.output;
  return 0;
}
