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
  // number).  Every XML request sent today only informs
  // (platform/effects/CallRoles.h): when the service took it, the result is
  // 0 and REQUEST holds the service's answer; when it did not, REQUEST is
  // empty, ERROR says what became of it and the result is the call's own
  // code (the code the service answered with, -1 when it reached none), for
  // the caller's log line; it fails nothing.  The last two arguments are
  // accepted as callers pass them (an empty text, 0).
  static long handleXMLReq(int serviceKind, long long tag, std::string& request, std::string& error,
                           const std::string&, int);
};
