// Serving requests through the host's entries, and their raw counterparts.
#include "requests/HostRequest.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/RecordingConnection.h"
#include "platform/net/ReplyConnection.h"
#include "requests/RequestData.h"
#include "support/BenchCase.h"
#include "support/StatementReplay.h"

namespace mm::bench {

// Counts the frames and bytes of the replies it is given.
class CountingConnection : public mm::net::ReplyConnection {
 public:
  // Drops the frame after counting it and reports success, so the handler carries on as if the
  // reply had been sent.
  bool writeFrame(const std::string& frame) override {
    ++frames;
    bytes += frame.size();
    return true;
  }
  uint64_t frames = 0;
  uint64_t bytes = 0;
};

namespace {

// Built at the first serve and shared by every HostRequest.
EvMediaMgr& manager() {
  static EvMediaMgr mgr;
  return mgr;
}

}  // namespace

HostRequest::HostRequest(const char* handler, int user, const std::function<void(MessageInfo&)>& build,
                         long long jobContext)
    : info_(std::make_unique<MessageInfo>()), counter_(std::make_shared<CountingConnection>()), jobContext_(jobContext) {
  // A failed lookup leaves error_ set, and check() then returns false without serving.
  if (!mm::hostcalls::processTable().find(handler, mm::hostcalls::CallKind::Binary, &entry_))
    error_ = std::string(handler) + " is not a binary handler the host calls";
  info_->userId = user;
  // The user is already set when the body is written, but the connection is not, so build must not
  // send replies.
  build(*info_);
  info_->connection = CZuSocket(counter_);
}

HostRequest::HostRequest(unsigned long long typeCode, std::string text, int user)
    : info_(std::make_unique<MessageInfo>()),
      counter_(std::make_shared<CountingConnection>()),
      xml_(true),
      typeCode_(typeCode),
      request_(std::move(text)) {
  info_->userId = user;
  info_->header.sequenceNumber = 1;
  info_->connection = CZuSocket(counter_);
}

HostRequest::~HostRequest() = default;

bool HostRequest::serve() {
  EvMediaMgr& mgr = manager();
  EvMediaMgr::RequestScope scope(mgr, *info_);
  // Counted before the call, so a request that fails still raises the frames and bytes answered()
  // expects.
  ++servedSinceCheck_;
  if (xml_) {
    // The answer overwrites text_, so each serve starts from a new copy of the request; otherwise
    // the second would send the first one's answer.
    text_ = request_;
    const bool ok = mgr.HandleMediaMgrXmlMsg(info_.get(), 0, 0, 0, typeCode_, text_) == 0;
    // Before the first check() answerSize_ is 0, so the checked serve itself marks any non-empty
    // answer as failed; check() clears the mark at its end.
    if (text_.size() != answerSize_) failed_ = true;
    return ok;
  }
  mm::hostcalls::CallArgs args;
  args.info = info_.get();
  args.jobContext = jobContext_;
  long long result = 0;
  return mgr.HandleHostCall(entry_, args, &result);
}

bool HostRequest::check(std::vector<mm::net::DecodedReply>& replies, std::string& answer) {
  if (!error_.empty()) return false;
  mm::net::RecordingSocket recording;
  info_->connection = recording.socket;
  const bool served = serve();
  // Put back before the result is tested, so a failed check does not leave the recorder attached
  // for later serves.
  info_->connection = CZuSocket(counter_);
  if (!served) {
    error_ = "the request failed";
    return false;
  }
  std::string why;
  if (!recording.recorder->decode(&replies, &why)) {
    error_ = "a reply does not decode: " + why;
    return false;
  }
  answer = text_;
  framesPerRequest_ = 0;
  bytesPerRequest_ = 0;
  for (const std::string& frame : recording.recorder->frames()) {
    ++framesPerRequest_;
    bytesPerRequest_ += frame.size();
  }
  answerSize_ = text_.size();
  // Drops the serves made so far, the checked one included, so answered() compares only those that
  // follow.
  counter_->frames = 0;
  counter_->bytes = 0;
  servedSinceCheck_ = 0;
  failed_ = false;
  return true;
}

// Compares totals: if the checked request gave 2 frames of 300 bytes together, 1000 serves must
// give 2000 frames and 300000 bytes. Where an XML request writes no frames, both sides are 0 and
// failed_ alone decides.
bool HostRequest::answered() const {
  return !failed_ && counter_->frames == framesPerRequest_ * servedSinceCheck_ &&
         counter_->bytes == bytesPerRequest_ * servedSinceCheck_;
}

void timeRequest(benchmark::State& state, HostRequest& request, const CheckFn& check) {
  const BenchDb& db = requestData();
  std::vector<mm::net::DecodedReply> replies;
  std::string answer;
  // The order matters: a database error is reported first, and the request is not served on a
  // database that failed to fill.
  std::string failure = !db.error().empty() ? db.error() : !request.check(replies, answer) ? request.error() : "";
  if (failure.empty() && check) failure = check(replies, answer);
  if (!failure.empty()) {
    failBeforeLoop(state, failure);
    return;
  }
  // A failure inside the loop leaves the loop to run out empty and fails the
  // case after it (BenchCase.h).
  std::string failed;
  for (auto _ : state) {
    if (failed.empty() && !request.serve()) failed = "a request failed";
  }
  if (failed.empty() && !request.answered()) failed = "a request was not answered as the checked one";
  if (!failed.empty()) failCase(state, failed);
  state.SetItemsProcessed(state.iterations());
}

void timeRawRequest(benchmark::State& state, HostRequest& request) {
  const BenchDb& db = requestData();
  // This first serve is not recorded, so work done only once, at the first request, stays out of
  // the replayed statements.
  if (!db.error().empty() || !request.serve()) {
    failBeforeLoop(state, !db.error().empty() ? db.error() : "the request failed");
    return;
  }
  const Recording recording = record([&] { request.serve(); });
  StatementReplay raw(recording);
  // The replay must give the rows the request saw before it is timed; an empty recording would
  // time nothing.
  if (recording.statements.empty() || !raw.sameRowsAs(recording)) {
    failBeforeLoop(state, recording.statements.empty() ? "the request ran no statement" : raw.error());
    return;
  }
  bool failed = false;
  for (auto _ : state) {
    if (!failed && raw.run() < 0) failed = true;
  }
  if (failed) failCase(state, raw.error());
  // Using the checksum keeps the compiler from discarding the row reads as unused.
  benchmark::DoNotOptimize(raw.checksum());
  state.SetItemsProcessed(state.iterations());
}

}  // namespace mm::bench
