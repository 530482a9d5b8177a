// KVLSClientAPI: the client of a library server, the host that runs a
// library of sub-type 3 for the media agents.
//
// Each call asks the server through platform/effects (family
// LibraryHardware, target the server's client name, the library's number on
// that server as the argument): recorded, answered from configuration, "not
// reachable" when nothing answers; no shell, no command text.  An answer
// with code 0 carries its result in its output.
//
//   getLibraryConfigParams  output "<TUR interval>\n<configuration string>":
//                           the test-unit-ready interval in seconds (a whole
//                           number) on the first line, the library's
//                           configuration string after it (may be empty).
//   updateLibraryConfigParams  arguments: the number, the interval, the
//                           configuration string; answered 0: stored.
//
// Results: 0 on success; -1 when the server was not reached, answered a
// code other than 0 or an output not of the form above (the outputs are
// then left as they were).
// Thread-safety: an object belongs to one thread.
#pragma once

#include <string>

class KVLSClientAPI {
 public:
  KVLSClientAPI() = default;
  KVLSClientAPI(const KVLSClientAPI&) = delete;
  KVLSClientAPI& operator=(const KVLSClientAPI&) = delete;

  // The configuration string CONFIGURATION and test-unit-ready interval
  // TURINTERVAL of library LIBRARYNUMBER of the library server HOST.
  int getLibraryConfigParams(int libraryNumber, std::string& configuration, int& turInterval,
                             const std::string& host);
  // Stores CONFIGURATION and TURINTERVAL for library LIBRARYNUMBER on HOST.
  int updateLibraryConfigParams(int libraryNumber, const std::string& configuration, int turInterval,
                                const std::string& host);
};
