// Who asks, in one value: the request under way on a host thread, as the
// host started it (EvMediaMgr::startRequest).  Handlers read it once with
// EvMediaMgr::identity() instead of gathering the user, the locale, the
// sequence number and the connection each on its own.
//
//   const mm::request::Identity who = identity();
//   EvSecurityCheck check(who.sequence);
//   ... locText(id, who.locale, ...), audit records by who.user
//
// A value type; copying it copies the connection handle, not a connection.
#pragma once

#include "platform/net/CZuSocket.h"

namespace mm::request {

struct Identity {
  int user = 0;               // the requesting user: rights, audit records, alerts
  unsigned long locale = 0;   // the top 16 bits of the sequence number: texts
  long long sequence = 0;     // every reply and event of the request carries it
  CZuSocket connection;       // where the request's replies go
};

}  // namespace mm::request
