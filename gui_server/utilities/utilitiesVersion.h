// Exported reading of a service-pack level out of a version text
// ("SP12b", "SP23 HPK45", "11.80").
//
// Thread-safety: stateless.
#pragma once

#include <string>

// Sets MAJOR and MINOR to the service pack and its minor level read from
// VERSION; both stay 0 when VERSION holds none.  A digit run too long for an
// int reads as INT_MAX.
void ParseSPVersionInfo(std::string version, int& major, int& minor);
