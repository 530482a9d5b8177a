// DeconfigureAgent: asks a client to deconfigure one of its agents (the
// agent stays registered, its client side is switched off), through
// platform/effects (family RemoteService, operation "DeconfigureAgent",
// target the client's name, arguments "appType=N", "os=N", "value=N"):
// recorded and answered from configuration, never run here.  Refused like
// every outside call while the thread holds a write transaction.
//
//   DeconfigureAgent(clientName, appType, out, osId, value, error, false)
//
// Returns 0 when the client took it; otherwise the answer's code, or -1
// when nothing answered, with the reason in ERRORTEXT.  OUT is not changed
// (the client reports nothing back); FLAG is not read.
//
// Thread-safety: may be called from any thread.
#pragma once

#include <string>

int DeconfigureAgent(const std::string& clientName, int appType, int& out, int osId, int deconfigureValue,
                     std::string& errorText, bool flag);
