// mmhost's entry: parse the command line, run the command, turn parse
// errors into exit status 2 and anything unexpected into a message.
#include <exception>
#include <string>
#include <vector>

#include "host/Commands.h"
#include "host/NumberText.h"

namespace mm::host {

int hostMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const Options options = parseCommandLine(args);
    switch (options.command) {
      case Command::Init: return runInit(options, out, err);
      case Command::Xml: return runXml(options, out, err);
      case Command::Bin: return runBin(options, out, err);
      case Command::Help: out << usageText(); return kExitDone;
    }
  } catch (const ParseError& e) {
    err << "mmhost: " << e.what() << "\n(mmhost help shows the usage)\n";
    return kExitParse;
  } catch (const std::exception& e) {
    err << "mmhost: " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace mm::host
