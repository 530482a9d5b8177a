// Reading handler registrations from the area sources (see the header).
#include "support/AreaSources.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace mm::test {

namespace {

// Finds macro calls in C++ sources by matching one line at a time against a regular expression,
// then cuts the matched argument text at its commas. A call spread over several lines, or with a
// closing parenthesis inside its arguments, is not found. The split gives at least one piece,
// empty for empty text, so the caller can take the last piece as the access word.
std::vector<std::string> splitArguments(const std::string& args) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = args.find(',', start);
    std::string arg = args.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    arg.erase(0, arg.find_first_not_of(" \t"));
    arg.erase(arg.find_last_not_of(" \t") + 1);
    out.push_back(arg);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

}  // namespace

std::vector<Registration> registrationsIn(const std::string& macro) {
  return registrationsIn(macro, (std::filesystem::path(MM_SOURCE_DIR) / "gui_server").string());
}

// Subfolders are searched too, and the order of the files is unspecified.
std::vector<Registration> registrationsIn(const std::string& macro, const std::string& folder) {
  std::vector<Registration> found;
  const bool hostCall = macro == "MM_HOST_CALL";
  const std::string names = hostCall ? "MM_HOST_CALL(?:_AS|_ADAPTER|_FLAG|_KEEPS_TEXT)?" : macro;
  const std::regex call("^\\s*(" + names + ")\\(\\s*table\\s*,([^)]*)\\);");
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.path().extension() != ".cpp") continue;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, call)) continue;
      Registration r{e.path().filename().string(), m[1].str(), splitArguments(m[2].str()), ""};
      r.access = r.arguments.back();
      r.arguments.pop_back();
      // Keeps the registered name only: "A, B, Reads" has become A and B with access Reads, and B
      // is dropped here.
      if (hostCall) r.arguments.resize(1);
      found.push_back(r);
    }
  }
  return found;
}

}  // namespace mm::test
