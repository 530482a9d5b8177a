// Every request the oracles judge: each demo request of scripts/demo
// (requests/*.sh, read by bash with `request` defined to print its
// arguments) and each seed of the two request fuzz targets' corpora
// (fuzz/host_call/corpus, fuzz/xml_request/corpus), as mmhost command lines,
// and the runs of one of them as any user on its database put back as built.
//
// Each kind of request has a database of its own, built once per process
// (fuzz/FuzzDatabase.h): the demo's rows and the rows of fuzz/*.sql for the
// demo requests, those and the target folder's rows for a seed.
//
// Thread-safety: one thread (the databases are process-wide).
#pragma once

#include <string>
#include <vector>

#include "fuzz/oracles/RequestContext.h"
#include "platform/log/LogSink.h"

namespace mm::test {

enum class CorpusKind { Demo, HostCall, XmlRequest };

struct CorpusRequest {
  std::string name;       // "demo/47-media-control.sh: pin medium 1", "host_call/libctl_mark_fixed"
  CorpusKind kind = CorpusKind::Demo;
  int user = 0;           // the user the request names
  int expectedStatus = -1;  // a demo request's expected exit status; -1 for a seed
  // mmhost's arguments, without the program's name; the values of --db and
  // --user are replaced by each run.
  std::vector<std::string> args;
  // An XML request's text, written to the run's request file, which the
  // argument kRequestFileMark names (an XML seed's, a varied demo request's).
  std::string requestText;
  // The registration it reaches: "bin NAME" for a handler the host calls by
  // name, "xml CODE" (or "xml NAME") for an XML request.
  std::string handler;
};

// The argument that stands for the run's database (what the demo files'
// "$DB" reads as).
inline constexpr const char* kDbMark = "@DB@";

// The argument that stands for the run's request file.
inline constexpr const char* kRequestFileMark = "@REQUEST@";

// The text of the request file a demo XML request names (its last
// argument); empty when it names none or it cannot be read.
std::string readRequestFile(const CorpusRequest& request);

// Every request: the demo's in the order scripts/run runs them, then the
// seeds of each corpus in name order.  A failure to read them is reported
// to GoogleTest and leaves the list short.
const std::vector<CorpusRequest>& corpusRequests();

// What one run answered, as mmhost would: its exit status, what it printed
// on its two streams and the log lines written meanwhile.
struct CorpusRun {
  int status = 0;
  std::string out;
  std::string err;
  std::vector<mm::log::Line> log;
};

// The database REQUEST runs on, put back as built: its main file's path.
std::string restoredDatabase(const CorpusRequest& request);

// Runs REQUEST as USER on DB (restoredDatabase's) through mmhost's entry.
// Its request text goes to REQUESTFILE, DB + ".request" when empty (two
// requests run at once on one database name files of their own).
CorpusRun runRequest(const CorpusRequest& request, int user, const std::string& db,
                     const std::string& requestFile = "");

// "mmhost ARGS" with USER, for a failure message.
std::string commandLine(const CorpusRequest& request, int user);

// The handler REQUEST names (mmhost's word after its options: a handler's
// name, or an XML request type code).
std::string handlerOf(const CorpusRequest& request);

// What the request oracles know of RUN, a run of REQUEST: its handler, whether
// it was answered as a refusal or a failure (a non-zero exit status, but for
// a host call whose success leaves its XML text as it came, which mmhost
// exits 1 for), an XML request's operation type.
mm::oracle::RequestContext oracleContext(const CorpusRequest& request, const CorpusRun& run);

// The place of the handler among ARGS (mmhost's words: the first after its
// options), or npos.
size_t handlerPlace(const std::vector<std::string>& args);

// The registrations that say their handler writes, each by the names a
// corpus request reaches it by: the host call's name, or the XML request's
// code and handler name.
std::vector<std::vector<std::string>> writingRegistrations();

// True when the corpus request handler HANDLER ("bin NAME", "xml CODE",
// "xml NAME": mmhost's way, then the name) reaches a registration by one of
// NAMES.
bool reaches(const std::string& handler, const std::vector<std::string>& names);

// True when HANDLER (a corpus request's) reaches a registration that says
// its handler writes.
bool registeredWriting(const std::string& handler);

}  // namespace mm::test
