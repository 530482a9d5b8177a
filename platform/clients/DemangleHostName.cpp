// The mangled "host*client" names of computers.
#include "platform/clients/DemangleHostName.h"

// Cuts a name at its first '*': "h*c*x" gives host "h" and client name "c*x".
void DemangleHostName(const std::string& name, std::string& host, std::string& clientName, int& first, int& second) {
  const size_t star = name.find('*');
  host = name.substr(0, star);
  // Tested first because npos + 1 wraps to 0 and would copy the whole name.
  clientName = star == std::string::npos ? std::string() : name.substr(star + 1);
  first = 0;
  second = 0;
}
