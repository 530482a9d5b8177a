// DemangleHostName: splits the mangled name of a computer, "host*client", into
// its network host name and its client name.
//
// Thread-safety: a pure function.
#pragma once

#include <string>

// HOST is NAME up to its first '*' (all of NAME when it has none), CLIENTNAME
// what follows that '*' ("" when there is none).  The mangled names handled
// here carry nothing more, so both numbers are set to 0.
void DemangleHostName(const std::string& name, std::string& host, std::string& clientName, int& first, int& second);
