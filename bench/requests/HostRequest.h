// One request served the way the host serves it, for the request cases:
// the request context of a user, its reply connection, and one call through
// the host's entry (EvMediaMgr::HandleHostCall by handler name, or
// EvMediaMgr::HandleMediaMgrXmlMsg by request type code) inside a request
// scope, on the program's one EvMediaMgr.
//
// serve() answers once; the replies of a binary request go to a connection
// that only counts them, an XML request's answer replaces its text.
// check() serves once with the replies recorded and keeps what the timed
// requests must then give again: answered() says whether every request
// since gave the same number of reply frames and bytes (binary) or an
// answer of the same length (XML) as the checked one.
//
// The raw counterpart of a request (timeRawRequest) serves it once on its
// thread, records the statements of a second serve (StatementReplay.h) and
// replays them per iteration.
//
// Thread-safety: a HostRequest belongs to the thread that serves it; the
// EvMediaMgr behind it serves any number of threads at once.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "platform/net/ReplyFrame.h"

struct MessageInfo;

namespace mm::bench {

class CountingConnection;

class HostRequest {
 public:
  // A binary request to the host call HANDLER ("EvMediaMgr::..."), as USER,
  // its body written by BUILD; JOBCONTEXT goes to handlers that take one.
  HostRequest(const char* handler, int user, const std::function<void(MessageInfo&)>& build,
              long long jobContext = 0);
  // An XML request of TYPECODE with TEXT, as USER.
  HostRequest(unsigned long long typeCode, std::string text, int user);
  ~HostRequest();
  HostRequest(const HostRequest&) = delete;
  HostRequest& operator=(const HostRequest&) = delete;

  // Empty while sound; else what failed.
  const std::string& error() const { return error_; }

  // Serves the request once; false when the entry reported a failure (a
  // binary handler that threw, an XML request left without an answer).
  bool serve();
  // Serves once with the replies recorded into REPLIES (binary) or the
  // answer into ANSWER (XML); false with error() set when serve() fails.
  bool check(std::vector<mm::net::DecodedReply>& replies, std::string& answer);
  // True when every serve() since check() gave what the checked one gave.
  bool answered() const;
  // The bytes of the checked request's reply frames (binary) or answer (XML).
  uint64_t replyBytes() const { return xml_ ? answerSize_ : bytesPerRequest_; }

 private:
  std::unique_ptr<MessageInfo> info_;
  std::shared_ptr<CountingConnection> counter_;
  mm::hostcalls::Entry entry_;
  bool xml_ = false;
  unsigned long long typeCode_ = 0;
  long long jobContext_ = 0;
  std::string request_;
  std::string text_;
  bool failed_ = false;
  size_t servedSinceCheck_ = 0;
  size_t answerSize_ = 0;
  uint64_t framesPerRequest_ = 0;
  uint64_t bytesPerRequest_ = 0;
  std::string error_;
};

// The body of a request case: CHECK (nullptr: none) reads the checked
// replies or answer and returns an error text ("" when they are right);
// then one request per iteration, skipped with an error when one is not
// answered as the checked one was.
using CheckFn = std::function<std::string(const std::vector<mm::net::DecodedReply>&, const std::string&)>;
void timeRequest(benchmark::State& state, HostRequest& request, const CheckFn& check);
// The body of the raw counterpart: the statements of one request of
// REQUEST, replayed once per iteration on plain connections.
void timeRawRequest(benchmark::State& state, HostRequest& request);

}  // namespace mm::bench
