// The requests the oracles judge and their runs (RequestCorpus.h).
#include "oracles/RequestCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <strings.h>
#include <unistd.h>

#include "fuzz/FuzzDatabase.h"
#include "fuzz/FuzzTargets.h"
#include "host/Commands.h"
#include "platform/db/RowChangeHook.h"
#include "support/AreaSources.h"

namespace mm::test {

size_t handlerPlace(const std::vector<std::string>& args) {
  static const std::set<std::string> withValue = {"--db", "--user", "--type", "--job-context"};
  for (size_t k = 1; k < args.size(); ++k) {
    if (withValue.count(args[k])) {
      ++k;
      continue;
    }
    if (args[k].rfind("--", 0) == 0) continue;
    return k;
  }
  return std::string::npos;
}
namespace {

const std::filesystem::path kSource(MM_SOURCE_DIR);

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The demo's requests, read by bash: each requests/*.sh is sourced with
// `request` printing its arguments (NUL-separated, after a count) and the
// commands around the requests (sqlite3, echo) doing nothing.
std::vector<CorpusRequest> demoRequests() {
  const std::string requests = (kSource / "scripts" / "demo" / "requests").string();
  const std::string script =
      "request() { printf 'REQ\\0%s\\0' \"$#\"; printf '%s\\0' \"$@\"; }\n"
      "sqlite3() { :; }\necho() { :; }\n"
      "DB='" + std::string(kDbMark) + "'\nREQUESTS='" + requests + "'\n"
      "for f in \"$REQUESTS\"/*.sh; do printf 'FILE\\0%s\\0' \"${f##*/}\"; source \"$f\"; done\n";
  // A file of this process's own: the parts of the test run side by side.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mm-demo-requests-" + std::to_string(::getpid()) + ".sh");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << script;
  }
  std::string listed;
  if (FILE* pipe = ::popen(("bash " + file.string()).c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) listed.append(buffer, n);
    if (::pclose(pipe) != 0) ADD_FAILURE() << "bash could not read the demo requests";
  }
  std::filesystem::remove(file);

  std::vector<std::string> words;
  for (size_t at = 0; at < listed.size();) {
    const size_t end = listed.find('\0', at);
    if (end == std::string::npos) break;
    words.push_back(listed.substr(at, end - at));
    at = end + 1;
  }
  std::vector<CorpusRequest> out;
  std::string current;
  for (size_t i = 0; i < words.size();) {
    if (words[i] == "FILE" && i + 1 < words.size()) {
      current = words[i + 1];
      i += 2;
      continue;
    }
    if (words[i] != "REQ" || i + 1 >= words.size()) {
      ADD_FAILURE() << "unexpected word in the demo requests: " << words[i];
      break;
    }
    const size_t count = std::stoul(words[i + 1]);
    if (i + 2 + count > words.size() || count < 3) {
      ADD_FAILURE() << "a demo request of " << current << " is cut short";
      break;
    }
    CorpusRequest request;
    request.kind = CorpusKind::Demo;
    request.name = "demo/" + current + ": " + words[i + 2];
    request.expectedStatus = std::stoi(words[i + 3]);
    request.args.assign(words.begin() + static_cast<long>(i) + 4, words.begin() + static_cast<long>(i + 2 + count));
    for (size_t k = 0; k + 1 < request.args.size(); ++k)
      if (request.args[k] == "--user") request.user = std::stoi(request.args[k + 1]);
    out.push_back(std::move(request));
    i += 2 + count;
  }
  return out;
}

// The registration ARGS reach: the first word after mmhost's options.
std::string handlerOf(const std::vector<std::string>& args) {
  const size_t place = handlerPlace(args);
  if (place != std::string::npos) return args[0] + " " + args[place];
  return args.empty() ? "" : args[0];
}

std::vector<CorpusRequest> seedRequests(CorpusKind kind) {
  const char* folder = kind == CorpusKind::HostCall ? "host_call" : "xml_request";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "fuzz" / folder / "corpus"))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<CorpusRequest> out;
  for (const auto& file : files) {
    const std::string bytes = readFile(file);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    CorpusRequest request;
    request.kind = kind;
    request.name = std::string(folder) + "/" + file.filename().string();
    request.args = kind == CorpusKind::HostCall
                       ? mm::fuzz::hostCallCommandLine(data, bytes.size(), kDbMark, &request.user)
                       : mm::fuzz::xmlRequestCommandLine(data, bytes.size(), kDbMark, kRequestFileMark, &request.user,
                                                         &request.requestText);
    if (!request.args.empty()) out.push_back(std::move(request));
  }
  return out;
}

// The database of each kind of request, built on first use.
mm::fuzz::FuzzDatabase& databaseOf(CorpusKind kind) {
  static std::map<CorpusKind, std::unique_ptr<mm::fuzz::FuzzDatabase>> built;
  std::unique_ptr<mm::fuzz::FuzzDatabase>& db = built[kind];
  if (!db) {
    db = std::make_unique<mm::fuzz::FuzzDatabase>(kind == CorpusKind::Demo       ? ""
                                                  : kind == CorpusKind::HostCall ? "host_call"
                                                                                 : "xml_request");
  }
  return *db;
}

}  // namespace

const std::vector<CorpusRequest>& corpusRequests() {
  static const std::vector<CorpusRequest> all = [] {
    std::vector<CorpusRequest> list = demoRequests();
    for (CorpusKind kind : {CorpusKind::HostCall, CorpusKind::XmlRequest}) {
      std::vector<CorpusRequest> seeds = seedRequests(kind);
      std::move(seeds.begin(), seeds.end(), std::back_inserter(list));
    }
    for (CorpusRequest& request : list) request.handler = handlerOf(request.args);
    return list;
  }();
  return all;
}

std::string restoredDatabase(const CorpusRequest& request) {
  const mm::fuzz::FuzzDatabase& db = databaseOf(request.kind);
  db.restore();
  return db.path();
}

namespace {

// REQUEST's arguments for a run as USER on DB, its request text in the file
// REQUESTFILE.
std::vector<std::string> argumentsOf(const CorpusRequest& request, int user, const std::string& db,
                                     const std::string& requestFile) {
  std::vector<std::string> args = request.args;
  for (size_t k = 0; k < args.size(); ++k) {
    if (args[k] == kDbMark) args[k] = db;
    if (args[k] == kRequestFileMark) args[k] = requestFile;
    if (k > 0 && args[k - 1] == "--user") args[k] = std::to_string(user);
  }
  return args;
}

}  // namespace

CorpusRun runRequest(const CorpusRequest& request, int user, const std::string& db, const std::string& file) {
  const std::string requestFile = file.empty() ? db + ".request" : file;
  if (!request.requestText.empty() || request.kind == CorpusKind::XmlRequest) {
    std::ofstream out(requestFile, std::ios::binary | std::ios::trunc);
    out << request.requestText;
  }
  std::vector<std::string> args = argumentsOf(request, user, db, requestFile);
  args.insert(args.begin(), "mmhost");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  CorpusRun run;
  mm::log::Capture log;
  const uint64_t guardRefusals = mm::db::rowGuardRefusals();
  run.status = mm::host::hostMain(static_cast<int>(args.size()), argv.data(), out, err);
  run.out = out.str();
  run.err = err.str();
  run.log = log.lines();
  // The row guard refuses only what no handler asked: a refusal of it is a
  // handler that changed a row (or made a call) without its question.
  EXPECT_EQ(mm::db::rowGuardRefusals(), guardRefusals)
      << commandLine(request, user) << "\nwas refused by the row guard at " << mm::db::lastRowGuardRefusal()
      << ": its handler changed that row without asking the right";
  return run;
}

std::string readRequestFile(const CorpusRequest& request) {
  if (request.args.size() < 2 || request.args[0] != "xml") return "";
  const std::filesystem::path file(request.args.back());
  if (file.extension() != ".xml" || !std::filesystem::is_regular_file(file)) return "";
  return readFile(file);
}

std::string commandLine(const CorpusRequest& request, int user) {
  std::string line = "mmhost";
  for (const std::string& arg : argumentsOf(request, user, "DB", "REQUEST_FILE")) {
    const bool plain = !arg.empty() && arg.find_first_of(" \"'$\\") == std::string::npos;
    line += " " + (plain ? arg : "'" + arg + "'");
  }
  if (!request.requestText.empty() || request.kind == CorpusKind::XmlRequest)
    line += "   # REQUEST_FILE: " + request.requestText;
  return line;
}

std::string handlerOf(const CorpusRequest& request) {
  // args[0] is the command (bin, xml); options take a value but --lookup.
  for (size_t k = 1; k < request.args.size(); ++k) {
    const std::string& arg = request.args[k];
    if (arg.rfind("--", 0) != 0) return arg;
    if (arg != "--lookup") ++k;
  }
  return "";
}

mm::oracle::RequestContext oracleContext(const CorpusRequest& request, const CorpusRun& run) {
  const bool failed =
      run.status != 0 && run.err.find("the handler left the request text unchanged") == std::string::npos;
  const std::string text = !request.requestText.empty() ? request.requestText : readRequestFile(request);
  return mm::oracle::requestContext(handlerOf(request), failed, text, request.args);
}

std::vector<std::vector<std::string>> writingRegistrations() {
  std::vector<std::vector<std::string>> out;
  for (const Registration& r : registrationsIn("MM_HOST_CALL"))
    if (r.access == "Writes") out.push_back({r.arguments.at(0)});
  for (const Registration& r : registrationsIn("MM_XML_HANDLER"))
    if (r.access == "Writes") out.push_back(r.arguments);
  return out;
}

bool reaches(const std::string& handler, const std::vector<std::string>& names) {
  const size_t space = handler.find(' ');
  const std::string name = space == std::string::npos ? handler : handler.substr(space + 1);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return strcasecmp(n.c_str(), name.c_str()) == 0; });
}

bool registeredWriting(const std::string& handler) {
  static const std::vector<std::vector<std::string>> writing = writingRegistrations();
  return std::any_of(writing.begin(), writing.end(),
                     [&](const std::vector<std::string>& names) { return reaches(handler, names); });
}

}  // namespace mm::test
