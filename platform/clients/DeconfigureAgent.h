// DeconfigureAgent: asks a client to deconfigure one of its agents (the
// agent stays registered, its client side is switched off), through
// platform/effects (family RemoteService, operation "DeconfigureAgent",
// target the client's name, arguments "appType=N", "os=N", "value=N"):
// recorded and answered from configuration, never run here.  Refused like
// every outside call while the thread holds a write transaction.
//
//   DeconfigureAgent(clientName, appType, out, osId, value, error, false)
//
// The call only informs (platform/effects/CallRoles.h): it returns 0, with
// ERRORTEXT empty when the client took it and saying what became of it
// when it did not (for the caller's log).  OUT is not changed (the client
// reports nothing back); FLAG is not read.
//
// Thread-safety: may be called from any thread.
#pragma once

#include <string>

int DeconfigureAgent(const std::string& clientName, int appType, int& out, int osId, int deconfigureValue,
                     std::string& errorText, bool flag);
