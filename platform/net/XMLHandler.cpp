// XMLHandler: an XML request to a service, through platform/effects.
#include "platform/net/XMLHandler.h"

#include "platform/effects/Effects.h"

long XMLHandler::handleXMLReq(int serviceKind, long long /*tag*/, std::string& request, std::string& error,
                              const std::string&, int) {
  error.clear();
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "handleXMLReq", std::to_string(serviceKind), ""},
      {request});
  if (answer.undelivered) {
    error = answer.undelivered->describe();
    request.clear();
    return 0;
  }
  request = answer.output;
  return 0;
}
