// GetRemoteIPs: asks the live host behind a service name ("host*client")
// for its network addresses, through platform/effects (family
// RemoteService, operation "GetRemoteIPs", target the service name).  The
// answer's output lists the addresses separated by commas, blanks or line
// ends; with nothing configured the host is "not reachable".
//
// A service name that is empty or holds a quote or a control character is
// refused before any call is made.
//
// Thread-safety: a plain function; the call is recorded like every outside
// call (and refused while the thread holds a main-file write transaction).
#pragma once

#include <string>
#include <vector>

// 1 when the host answered (its addresses appended to ADDRESSES, in the
// answer's order); 0 when it was refused, not reached or answered a
// failure (ADDRESSES unchanged).
int GetRemoteIPs(const char* serviceName, std::vector<std::string>& addresses);
