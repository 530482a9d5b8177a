// The handler registrations written in the area files gui_server/*.cpp, read
// from the sources, so that tests can check that each one reached its
// process table (no area is left out of the generated lists).
//
// Thread-safety: plain functions.
#pragma once

#include <string>
#include <vector>

namespace mm::test {

// One registration line: the file and the arguments of the macro after
// its first one (the table), split at commas and trimmed.
struct Registration {
  std::string file;
  std::vector<std::string> arguments;
};

// Every line of gui_server/*.cpp that calls MACRO ("MM_HOST_CALL",
// "MM_XML_HANDLER") with the table as first argument.
std::vector<Registration> registrationsIn(const std::string& macro);

}  // namespace mm::test
