// The browse area: one XML browse request answered with one document,
// although the job manager delivers browse results as separate messages.
// It writes no row and asks for no right of its own: the job manager that
// runs the browse checks what the user may browse.
//
// The browse request hands a binary browse request to the job manager and
// waits on its thread while the host delivers the job manager's begin, data
// and end messages for it to the result handlers on other threads; they
// build the results document in one process-wide buffer.  One browse runs at
// a time in the process.
//
// The pending browse (sequence number, document, closed flag) is guarded by
// one mutex: the test-and-set that starts a browse, every change of the
// document and the copy that ends it.  The result handlers hold it only to
// take a message.  `status` is published with release and read with acquire,
// so the waiting thread sees the finished document; it takes the mutex for
// the copy anyway, and ends the pending state in the same step, so a message
// that arrives later no longer matches and is refused.  A data message
// after the end message is refused as well (until a begin message starts
// the document again), so the document stays well-formed.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/XMLDecoder.h"
#include "platform/net/ElementRequestWriter.h"
#include "platform/sys/ZuSleep.h"

MM_HOST_CALL_AREA(Browse) {
  MM_HOST_CALL(table, onMsgBrowseReq, Reads);
  MM_HOST_CALL(table, handleCDRBeginMsg, Reads);
  MM_HOST_CALL(table, handleCDRDataMsg, Reads);
  MM_HOST_CALL(table, handleCDREndMsg, Reads);
}

namespace {

const char kTag[] = "EvMediaMgr::onMsgBrowseReq";

// The results document.
constexpr size_t kDocumentSize = 262144;
constexpr char kOpening[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><browse_results>";
constexpr size_t kOpeningLength = sizeof kOpening - 1;
static_assert(kOpeningLength == 71);
constexpr char kClosing[] = "</browse_results>";
constexpr size_t kClosingLength = sizeof kClosing - 1;
// Chunks are cut so that the closing tag and the NUL always fit after them.
constexpr size_t kMostContent = kDocumentSize - kClosingLength - 1;

// The waiting browse: at most 60 sleeps of one second, each after a check.
constexpr int kMostSleeps = 60;
constexpr unsigned long kSleepMilliseconds = 1000;

// Result messages.
constexpr unsigned int kChunkElement = 22002;

// The binary browse request: the caller's context and the request header,
// then seven elements, all within the block the job manager reads.
constexpr size_t kBlockSize = 6208;
constexpr size_t kContextSize = sizeof(MessageInfo) - MessageInfo::kBodyCapacity;
static_assert(MessageInfo::kBodyCapacity % alignof(MessageInfo) == 0, "the body ends the context unpadded");
constexpr unsigned int kRecordElement = 3322;
constexpr unsigned int kNumber2Element = 2597;
constexpr unsigned int kTextElement = 2321;
constexpr unsigned int kFlagElement = 7942;
constexpr unsigned int kZeroElement = 4092;
constexpr unsigned int kNumber4Element = 9415;
constexpr unsigned int kEndElement = 2052;
constexpr size_t kRecordSize = 1096;
constexpr size_t kElementHeader = 8;
// Every byte of the elements but the field-3 text itself (its NUL counted).
constexpr size_t kElementsBesideText =
    (kElementHeader + kRecordSize) + 4 * (kElementHeader + 4) + kElementHeader + (kElementHeader + 1);
static_assert(kBlockSize > kContextSize + kElementsBesideText, "the block holds the elements");
// The job manager's walker copies no element longer than one element's
// capacity (MessageInfo::kElementCapacity, its NUL included).
constexpr size_t kMostText =
    std::min<size_t>(MessageInfo::kElementCapacity - 1, kBlockSize - kContextSize - kElementsBesideText);

struct PendingBrowse {
  std::mutex mutex;
  long long seqnumber = 0;          // 0: no browse pending
  char xmldata[kDocumentSize] = {};  // NUL-terminated at length
  size_t length = 0;
  bool closed = false;              // the closing tag was written since the last begin
  std::atomic<int> status{1};       // 1: the document is complete or the wait is over
};

PendingBrowse& pending() {
  static PendingBrowse browse;
  return browse;
}

// REQUIRES: the mutex is held.
void append(PendingBrowse& p, const char* text, size_t length) {
  std::memcpy(p.xmldata + p.length, text, length);
  p.length += length;
  p.xmldata[p.length] = '\0';
}

// True when INFO is a message of the pending browse.  REQUIRES: the mutex
// is held.
bool ofPendingBrowse(const PendingBrowse& p, const MessageInfo* info) {
  return p.seqnumber != 0 && info->header.sequenceNumber == p.seqnumber;
}

// The numbers and the text of a browse request.
struct BrowseFields {
  uint32_t params[6] = {};
  uint32_t number2 = 0;
  std::string text3;
  uint32_t number4 = 0;
};

// TEXT as an unsigned decimal number, kept as its low 32 bits; false when it
// is missing, empty, holds anything but digits or passes 64 bits.
bool decimal(const std::string* text, uint32_t& value) {
  if (!text || text->empty()) return false;
  uint64_t n = 0;
  const char* end = text->data() + text->size();
  const auto [at, ec] = std::from_chars(text->data(), end, n, 10);
  if (ec != std::errc() || at != end) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

// Reads the request TEXT into FIELDS; false with the reason in WHY.
bool readBrowseRequest(const std::string& text, BrowseFields& fields, std::string& why) {
  XMLDecoder decoder;
  KvXMLContextInfo context(KVGui::BrowseReq::kTypeCode);
  const VLMessageBase* request = decoder.unSerialize(text, &context);
  if (!request) {
    why = "the browse request does not read: " + context.error();
    return false;
  }
  const VLMessageBase* params = request->findObject(1);
  for (int k = 0; k < 6; ++k) {
    if (!decimal(params ? params->findText(k + 1) : nullptr, fields.params[k])) {
      why = "browse request field 1." + std::to_string(k + 1) + " is not a decimal number";
      return false;
    }
  }
  if (!decimal(request->findText(2), fields.number2)) {
    why = "browse request field 2 is not a decimal number";
    return false;
  }
  if (!decimal(request->findText(4), fields.number4)) {
    why = "browse request field 4 is not a decimal number";
    return false;
  }
  fields.text3 = request->getText(3);
  if (fields.text3.size() > kMostText) {
    why = "browse request field 3 is longer than " + std::to_string(kMostText) + " bytes";
    return false;
  }
  return true;
}

void put32(char* at, uint32_t value) { std::memcpy(at, &value, 4); }
void put64(char* at, uint64_t value) { std::memcpy(at, &value, 8); }

// The binary browse request of FIELDS, with the context of INFO.
std::unique_ptr<MessageInfo> buildBrowseRequest(const MessageInfo& info, const BrowseFields& fields) {
  char record[kRecordSize] = {};
  put64(record + 0, 1);
  put32(record + 8, 2);
  put32(record + 12, fields.params[0]);
  put32(record + 16, fields.params[1]);
  put32(record + 24, fields.params[2]);
  put32(record + 28, fields.params[3]);
  put32(record + 32, fields.params[4]);
  put32(record + 36, fields.params[5]);
  put32(record + 40, 1);
  put32(record + 1072, 3);
  put32(record + 1084, 1000);

  auto block = std::make_unique<MessageInfo>();
  block->copyFixedPart(info);
  ElementRequestWriter writer(*block, info.header.sequenceNumber, info.header.messageType);
  writer.add(kRecordElement, record, kRecordSize);
  writer.addInt32(kNumber2Element, static_cast<int32_t>(fields.number2));
  writer.addText(kTextElement, fields.text3, true);
  writer.addInt32(kFlagElement, 1);
  writer.addInt32(kZeroElement, 0);
  writer.addInt32(kNumber4Element, static_cast<int32_t>(fields.number4));
  writer.add(kEndElement, nullptr, 0);
  return block;
}

// Ends the pending browse when the browse request leaves without its
// document, however it leaves (a refusal, a throw).
class EndsPendingBrowse {
 public:
  explicit EndsPendingBrowse(PendingBrowse& p) : p_(p) {}
  ~EndsPendingBrowse() {
    if (ended_) return;
    std::lock_guard<std::mutex> lock(p_.mutex);
    p_.status.store(1, std::memory_order_release);
    p_.seqnumber = 0;
  }
  EndsPendingBrowse(const EndsPendingBrowse&) = delete;
  EndsPendingBrowse& operator=(const EndsPendingBrowse&) = delete;

  // Copies the document into TEXT and ends the browse in one step, so that
  // no result message changes the document after the copy.
  void answer(std::string& text) {
    std::lock_guard<std::mutex> lock(p_.mutex);
    text.assign(p_.xmldata, p_.length);
    p_.status.store(1, std::memory_order_release);
    p_.seqnumber = 0;
    ended_ = true;
  }

 private:
  PendingBrowse& p_;
  bool ended_ = false;
};

}  // namespace

void EvMediaMgr::onMsgBrowseReq(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  // Answers TEXT with the error WHY (the pending browse ends with the handler).
  auto refuse = [&](const std::string& why) {
    responder.answerXmlError(text, KVGui::BrowseReq::kTypeCode, mm::xmlfailure::kRequestFailed, why);
  };
  PendingBrowse& p = pending();
  const long long sequence = info->header.sequenceNumber;
  if (sequence == 0) {
    // 0 stands for no browse pending: such a browse could never be told apart.
    return refuse("a browse request needs a sequence number");
  }
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.seqnumber != 0) {
      responder.log().debug("browse [%lld] is pending: browse [%lld] not started", p.seqnumber, sequence);
      return;
    }
    p.seqnumber = sequence;
    p.xmldata[0] = '\0';
    p.length = 0;
    p.closed = false;
    p.status.store(0, std::memory_order_release);
  }
  EndsPendingBrowse ends(p);

  BrowseFields fields;
  std::string why;
  if (!readBrowseRequest(text, fields, why)) return refuse(why);
  {
    std::unique_ptr<MessageInfo> block = buildBrowseRequest(*info, fields);
    EvJobMgr jobs;
    if (jobs.onMsgBrowse(block.get(), sequence, &why) != 0)
      return refuse("the job manager did not take the browse: " + why);
  }

  for (int slept = 0; slept < kMostSleeps && p.status.load(std::memory_order_acquire) != 1; ++slept)
    ZUSLEEP_InTeRnAl(kSleepMilliseconds);
  ends.answer(text);
}

bool EvMediaMgr::handleCDRBeginMsg(MessageInfo* info) {
  PendingBrowse& p = pending();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!ofPendingBrowse(p, info)) return false;
  p.length = 0;
  append(p, kOpening, kOpeningLength);
  p.closed = false;
  return true;
}

bool EvMediaMgr::handleCDRDataMsg(MessageInfo* info) {
  PendingBrowse& p = pending();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!ofPendingBrowse(p, info)) return false;
  if (p.closed) {
    // Past the closing tag the document would no longer be well-formed.
    EvDebug("EvMediaMgr::handleCDRDataMsg").error("browse [%lld] has ended: its data message is refused", p.seqnumber);
    return false;
  }
  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    if (walk.type() != kChunkElement) continue;
    const std::string_view chunk = walk.element().text();  // by the element's length, never past the buffer
    const size_t close = chunk.find('>');
    if (close == std::string_view::npos) continue;
    const std::string_view result = chunk.substr(close + 1);
    if (p.length < kMostContent) append(p, result.data(), std::min(result.size(), kMostContent - p.length));
  }
  return true;
}

bool EvMediaMgr::handleCDREndMsg(MessageInfo* info) {
  PendingBrowse& p = pending();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!ofPendingBrowse(p, info)) return false;
  if (!p.closed && p.length + kClosingLength < kDocumentSize) {
    append(p, kClosing, kClosingLength);
    p.closed = true;
  }
  p.status.store(1, std::memory_order_release);
  return true;
}
