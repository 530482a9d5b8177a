// The command line of mmhost: its three commands and their options.
//
//   mmhost init --db FILE [--admin-user ID] [--run-commands 0|1]
//                         [--key-file PATH] [--busy-timeout-ms N]
//   mmhost xml  --db FILE --user ID [--sequence N] [--browser-session N]
//                         TYPECODE|HANDLER [REQUEST_FILE|-]
//   mmhost bin  --db FILE --user ID [--sequence N] [--browser-session N] [--type N] [--job-context N]
//                         [--children] [--properties] HANDLER [ELEMENT...]
//   mmhost bin  ... --lookup HANDLER [WORD...]
//
// Options may also be written --name=value.  Everything after "--" is
// positional.
//
// Thread-safety: plain functions.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mm::host {

enum class Command { Init, Xml, Bin, Help };

struct Options {
  Command command = Command::Help;
  std::string db;  // main database file; the platform file is "<db>.platform"

  // init: host settings to store, (setting name, value) in the order given.
  std::vector<std::pair<std::string, std::string>> settings;

  // xml and bin
  int userId = 0;                // trusted as given (see README.md)
  long long sequenceNumber = 1;  // top 16 bits: the locale id
  unsigned int browserSessionId = 0;  // the console's browser session; 0: none

  // xml: a request type code (for the dispatcher) or a handler name.
  std::string target;
  std::string requestFile = "-";  // "-": standard input

  // bin
  std::string handler;
  std::vector<std::string> items;  // elements, or parameter words with --lookup
  bool lookup = false;
  unsigned int messageType = 0;
  bool messageTypeGiven = false;
  std::optional<long long> jobContext;
  bool includeChildren = false;
  bool includeProperties = false;
};

// Reads ARGS (without the program name).  Throws ParseError with a message
// for the user when the command line is not one of the forms above.
Options parseCommandLine(const std::vector<std::string>& args);

// The usage text printed by "mmhost help" and after a command line error.
const char* usageText();

}  // namespace mm::host
