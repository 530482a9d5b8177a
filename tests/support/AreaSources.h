// The handler registrations written in the area files gui_server/*.cpp, read
// from the sources, so that tests can check that each one reached its
// process table (no area is left out of the generated lists).
//
// Thread-safety: plain functions.
#pragma once

#include <string>
#include <vector>

namespace mm::test {

// One registration line: the file, the macro it calls, the arguments of
// the macro between its first one (the table) and its last one, split at
// commas and trimmed, and that last one: what the handler may do to the
// main file ("Reads" or "Writes").
struct Registration {
  std::string file;
  std::string macro;
  std::vector<std::string> arguments;
  std::string access;
};

// Every line of gui_server/*.cpp (or of the .cpp files of FOLDER) that calls
// MACRO ("MM_HOST_CALL", "MM_XML_HANDLER") with the table as first argument.
// For "MM_HOST_CALL" the lines of MM_HOST_CALL_AS, MM_HOST_CALL_ADAPTER,
// MM_HOST_CALL_FLAG and MM_HOST_CALL_KEEPS_TEXT count too, read as
// MM_HOST_CALL lines: their one
// argument is the name the handler is registered under (the alias or the
// adapter is left out).
std::vector<Registration> registrationsIn(const std::string& macro);
std::vector<Registration> registrationsIn(const std::string& macro, const std::string& folder);

}  // namespace mm::test
