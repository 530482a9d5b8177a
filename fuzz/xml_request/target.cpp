// Fuzz target: XML requests through the dispatcher
// (EvMediaMgr::HandleMediaMgrXmlMsg) to the request type codes of kCodes,
// each on the demo database as it was before any request.
//
// Input:
//   byte 0   the request type code: its place in kCodes (modulo the list's
//            size)
//   byte 1   the requesting user (oracles/RequestUsers.h: the byte modulo
//            14 is the user id; 0 none, 1 to 3 the demo's administrator,
//            operator and viewer, users with rights on one library only,
//            users without a row)
//   then     the request text, as it stands.
//
// The database is the demo's with this folder's rows (FuzzDatabase.h), put
// back as built before each input, and the request runs in a session set up
// as mmhost sets one up: `MM_FUZZ_SHOW=1` prints the mmhost command line of
// an input, then its request text, which replays it with mmhost on a demo
// database.  Besides the sanitizers, an input fails when its handler ends
// by an exception, leaves a transaction open, leaves no response (an empty
// text and no binary reply), sends a frame that does not decode, or changes
// a row that no right of its user covers (the rights oracle,
// oracles/RightsOracle.h, over the change record of the request,
// oracles/ChangeRecord.h).
//
// Log lines are dropped unless MM_FUZZ_LOG is set.  Single-threaded: the
// fuzzer and the corpus replay call the entry from one thread.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzDatabase.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RequestUsers.h"
#include "fuzz/oracles/RightsOracle.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "host/RequestSession.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"

namespace {

// The request type codes fed.  An XML area adds each code it registers
// here, at the end (inputs name a code by its place, so the list only
// grows), with seeds in corpus/ (seeds.sh).
const unsigned long long kCodes[] = {
    0x01000bc3ULL, 0x01000bc8ULL, 0x01000bcaULL, 0x0a000029ULL, 0x0a00002bULL,
    0x0a67c3a2ULL, 0x0c7d6120ULL, 0x0cb7fcb2ULL, 0x0ce28de3ULL, 0x0d0003f7ULL,
    0x0d00064fULL, 0x0d000672ULL, 0x0d000899ULL, 0x0d00089bULL, 0x0d00089eULL,
    0x0d1bdd3fULL, 0x0d1d6114ULL, 0x0d1dd520ULL, 0x0d27012fULL, 0x0d3d96a1ULL,
    0x0d4a5886ULL, 0x0d4c6c54ULL, 0x0d51930bULL, 0x0d5d004fULL, 0x0d834cbdULL,
    0x0d86571fULL, 0x0d87f245ULL, 0x0d8fb804ULL, 0x0d9c6d79ULL, 0x0da55482ULL,
    0x0da829cfULL, 0x0db6a1fdULL, 0x0dba1686ULL, 0x0dcea420ULL, 0x0dcf4495ULL,
    0x0dd76ef7ULL, 0x0dd827c5ULL, 0x0de2a2adULL, 0x0decb8b0ULL, 0x0df0eb05ULL,
    0x0df27945ULL, 0x0dfec43cULL, 0x1e01fa09ULL, 0x1e2fe3c8ULL, 0x1e38c282ULL,
    0x1e5e4d0fULL, 0x1e9a84f3ULL, 0x760beafbULL, 0x76198eb6ULL, 0x76246670ULL,
    0x763bf69dULL, 0x766bbc4aULL, 0x769697bfULL,
};

constexpr size_t kHeaderSize = 2;
constexpr long long kSequenceNumber = 1;
constexpr char kDispatcher[] = "EvMediaMgr::HandleMediaMgrXmlMsg";

void fail(const std::string& why) { mm::fuzz::fail("xml_request", why); }

const mm::fuzz::FuzzDatabase& database() {
  static const mm::fuzz::FuzzDatabase* db = [] {
    mm::fuzz::quietProcess();
    mm::oracle::installChangeHook();
    static mm::fuzz::FuzzDatabase built("xml_request");
    return &built;
  }();
  return *db;
}

std::string hexCode(unsigned long long code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08llx", code);
  return text;
}

}  // namespace

std::vector<unsigned long long> mm::fuzz::xmlRequestCodes() { return {std::begin(kCodes), std::end(kCodes)}; }

std::vector<std::string> mm::fuzz::xmlRequestCommandLine(const uint8_t* data, size_t size, const std::string& db,
                                                         const std::string& requestFile, int* user, std::string* text) {
  if (size < kHeaderSize) return {};
  *user = mm::oracle::userOfByte(data[1]);
  text->assign(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);
  return {"xml", "--db", db, "--user", std::to_string(*user), hexCode(kCodes[data[0] % std::size(kCodes)]),
          requestFile};
}

extern "C" int mm_fuzz_xml_request(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const mm::fuzz::FuzzDatabase& db = database();
  const unsigned long long code = kCodes[data[0] % std::size(kCodes)];
  const int user = mm::oracle::userOfByte(data[1]);
  mm::xmldispatch::Entry entry;
  if (!mm::xmldispatch::processTable().find(code, &entry)) fail(hexCode(code) + " is not a registered request type code");
  std::string text(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);
  if (std::getenv("MM_FUZZ_SHOW"))
    std::fprintf(stderr, "mmhost xml --db DB --user %d %s -\n%s\n", user, hexCode(code).c_str(), text.c_str());

  db.restore();
  mm::host::RequestSession session;
  session.info().header.sequenceNumber = kSequenceNumber;
  std::string error;
  const std::string what = std::string(entry.handler) + " (" + hexCode(code) + ")";
  std::vector<mm::oracle::RowChange> changes;
  bool failed = false;
  const std::string request = text;
  {
    const mm::oracle::ChangeWatch watch(db.path());
    if (!session.open(db.path(), user, entry.access, &error)) fail("cannot open the database: " + error);

    EvMediaMgr mgr;
    mm::log::Capture log;
    {
      EvMediaMgr::RequestScope scope(mgr, session.info());
      mgr.HandleMediaMgrXmlMsg(&session.info(), 0, 0, 0, code, text);
      failed = mgr.answeredWithFailure();
    }
    for (const mm::log::Line& line : log.lines())
      if (line.tag == kDispatcher && line.text.find(" ended by an exception: ") != std::string::npos)
        fail(what + " ended by an exception: " + line.text);
    if (mm::db::openTranCount() != 0) fail(what + " left a transaction open");
    std::vector<mm::net::DecodedReply> replies;
    if (!session.recorder().decode(&replies, &error)) fail(what + " sent a bad frame: " + error);
    if (text.empty() && replies.empty()) fail(what + " left no response");
    changes = watch.changes(error);
    if (!error.empty()) fail("cannot read the request's changes: " + error);
  }
  // As mmhost answers it: a refusal or failure, the text unchanged, a
  // generic error response.
  failed = failed || text == request || mm::xmlfailure::isGenericError(text, nullptr, nullptr);
  const std::vector<std::string> bypasses = mm::oracle::rightsViolations(
      changes, user, db.path(), mm::oracle::requestContext(hexCode(code), failed, request), &error);
  if (!error.empty()) fail("the rights oracle cannot read the rights: " + error);
  if (!bypasses.empty())
    fail(what + " changed rows no right of user " + std::to_string(user) + " covers:\n  " +
         mm::oracle::joinLines(bypasses));
  return 0;
}
