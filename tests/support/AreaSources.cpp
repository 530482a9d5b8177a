// Reading handler registrations from the area sources (see the header).
#include "support/AreaSources.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace mm::test {

std::vector<Registration> registrationsIn(const std::string& macro) {
  std::vector<Registration> found;
  const std::regex call("^\\s*" + macro + "\\(\\s*table\\s*,([^)]*)\\);");
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MM_SOURCE_DIR) / "gui_server")) {
    if (e.path().extension() != ".cpp") continue;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, call)) continue;
      Registration r{e.path().filename().string(), {}};
      const std::string args = m[1].str();
      size_t start = 0;
      for (;;) {
        const size_t comma = args.find(',', start);
        std::string arg = args.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        arg.erase(0, arg.find_first_not_of(" \t"));
        arg.erase(arg.find_last_not_of(" \t") + 1);
        r.arguments.push_back(arg);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      found.push_back(r);
    }
  }
  return found;
}

}  // namespace mm::test
