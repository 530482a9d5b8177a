// XMLHandler: sends one XML request to a service of the suite and takes its
// answer.  The request goes through platform/effects as a call of the
// family RemoteService (operation "handleXMLReq", target the service kind
// as a number), so it is recorded, and answered from the configured
// answers: with none, it is "not reachable".
//
// Thread-safety: no state; every call may come from any thread.
#pragma once

#include <string>

class XMLHandler {
 public:
  // Sends REQUEST to the service of SERVICEKIND (1: the central server's
  // client-property service) on behalf of the request TAG (its sequence
  // number).  0 when the service answered with code 0: REQUEST then holds
  // the answer.  Otherwise the service's non-zero code, or -1 when nothing
  // answered, with ERROR saying why and REQUEST unchanged.  The last two
  // arguments are accepted as callers pass them (an empty text, 0).
  static long handleXMLReq(int serviceKind, long long tag, std::string& request, std::string& error,
                           const std::string&, int);
};
