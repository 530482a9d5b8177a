// EvMediaMgr: per-thread reply stream state, operation replies, localized
// error texts and the two process text conversions.
#include "gui_server/frame/EvMediaMgr.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/sys/WorkerThreads.h"
#include "platform/db/RowChangeHook.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/ErrorTrans.h"

namespace {

constexpr unsigned long kOperationReplyType = 1024;
constexpr unsigned long kOperationElement = 4001;
constexpr unsigned long kStatusElement = 2051;
constexpr size_t kElementBufferSize = MessageInfo::kElementCapacity;
// 2051: code, text, NUL and three zero bytes must fit the element buffer.
constexpr size_t kMaxStatusText = kElementBufferSize - 8;
// 8462: value, text and (in a peer's copy) its NUL must fit.
constexpr size_t kMaxPolicyText = kElementBufferSize - 5;

size_t cutText(const char* text, size_t max) {
  return text ? mm::log::utf8CutLength(text, std::strlen(text), max) : 0;
}

}  // namespace

// The manager's identity for the reply states its requests leave on the
// threads that serve them.
struct EvMediaMgr::ThreadStates {
  // Never reused, unlike the address of a manager destroyed and made again:
  // a thread's state of an earlier manager never matches a later one.
  const uint64_t id = nextId();
  static uint64_t nextId() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }
};

namespace {

// The reply state of each request the calling thread serves, by the id of
// its manager: it belongs to the thread that serves the request, so no lock
// is taken and no thread waits on another to start, answer or end a
// request.  A thread serves one request of a manager at a time, and seldom
// works for more than one manager: a short list, searched from its end.
// CURRENT names the entry of the request started last, which every element
// a reply adds asks for.  An entry left by a manager's request that never
// finished goes with the thread (ids are never reused, so none is found
// again).
struct ThreadReplies {
  struct Entry {
    uint64_t owner = 0;
    std::unique_ptr<mm::net::ReplyState> state;
  };
  std::vector<Entry> entries;
  uint64_t currentOwner = 0;
  mm::net::ReplyState* current = nullptr;

  Entry* find(uint64_t owner) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->owner == owner) return &*it;
    return nullptr;
  }
};
thread_local ThreadReplies t_replies;

}  // namespace

mm::net::ReplyState* EvMediaMgr::currentState() {
  if (t_replies.currentOwner == states_->id) return t_replies.current;
  ThreadReplies::Entry* entry = t_replies.find(states_->id);
  return entry != nullptr ? entry->state.get() : nullptr;
}

EvMediaMgr::EvMediaMgr() : states_(std::make_unique<ThreadStates>()) {}
// The worker threads of requests (the data interface pair audit) run code
// of this library: it is not left while one runs.
EvMediaMgr::~EvMediaMgr() { WorkerThreads::waitForAll(); }

void EvMediaMgr::startRequest(const MessageInfo& info) {
  startRequest(info.header.sequenceNumber, info.userId, info.connection);
  mm::effects::setRequestingUser(info.userName);
}

void EvMediaMgr::startRequest(long long sequenceNumber, int userId, const CZuSocket& connection) {
  auto state = std::make_unique<mm::net::ReplyState>();
  state->connection = connection;
  state->requestSequence = sequenceNumber;
  state->requestUserId = userId;
  ThreadReplies::Entry* entry = t_replies.find(states_->id);
  if (entry == nullptr) {
    t_replies.entries.push_back(ThreadReplies::Entry{states_->id, nullptr});
    entry = &t_replies.entries.back();
  } else if (entry->state && entry->state->frame) {
    EvDebug().Error("EvMediaMgr::startRequest", "reply of type %lu of the previous request was never ended",
                    entry->state->replyType);
  }
  entry->state = std::move(state);
  t_replies.currentOwner = states_->id;
  t_replies.current = entry->state.get();
  mm::db::setStartedRequestUser(static_cast<unsigned long>(userId));
}

void EvMediaMgr::finishRequest() {
  mm::effects::setRequestingUser("");
  mm::db::setStartedRequestUser(std::nullopt);
  auto it = std::find_if(t_replies.entries.begin(), t_replies.entries.end(),
                         [this](const ThreadReplies::Entry& e) { return e.owner == states_->id; });
  if (it == t_replies.entries.end()) return;
  std::unique_ptr<mm::net::ReplyState> state = std::move(it->state);
  t_replies.entries.erase(it);
  if (t_replies.currentOwner == states_->id) {
    t_replies.currentOwner = 0;
    t_replies.current = nullptr;
  }
  if (state && state->frame)
    EvDebug().Error("EvMediaMgr::finishRequest", "reply of type %lu was never ended; it is dropped",
                    state->replyType);
}

unsigned long EvMediaMgr::dropOpenReply() noexcept {
  mm::net::ReplyState* state = currentState();
  if (state == nullptr || !state->frame) return 0;
  state->frame.reset();
  return state->replyType;
}

mm::request::Identity EvMediaMgr::identity() {
  mm::request::Identity who;
  const mm::net::ReplyState* current = currentState();
  if (current == nullptr) {
    EvDebug().Error("EvMediaMgr::identity", "no request was started on this thread");
    return who;
  }
  const mm::net::ReplyState& state = *current;
  who.user = state.requestUserId;
  who.sequence = state.requestSequence;
  who.locale = returnLocaleId(state.requestSequence);
  who.connection = state.connection;
  return who;
}

void EvMediaMgr::markAnsweredWithFailure() {
  if (mm::net::ReplyState* state = replyState()) state->answeredWithFailure = true;
}

bool EvMediaMgr::answeredWithFailure() {
  const mm::net::ReplyState* state = currentState();
  return state != nullptr && state->answeredWithFailure;
}

mm::net::ReplyState* EvMediaMgr::replyState() {
  if (mm::net::ReplyState* state = currentState()) return state;
  EvDebug().Error("EvMediaMgr::replyState", "no request was started on this thread");
  return nullptr;
}

bool EvMediaMgr::sendOperationResponse(long long sequenceNumber, CZuSocket connection, unsigned long operationId,
                                       unsigned long status, const char* text, int extraValue,
                                       unsigned long extraElementType, unsigned long extraElementValue) {
  EvReturnData* reply = new (std::nothrow)
      EvReturnData(kOperationReplyType, sequenceNumber, &connection, false, nullptr);
  if (!reply) {
    EvDebug().Error("EvMediaMgr::sendOperationResponse", "Memory allocation failed.");
    char failure[1024];
    EvGetLocText(0x23000002, failure, sizeof failure, 0);
    sendResponse(sequenceNumber, &connection, 0, failure, nullptr);
    return false;
  }
  std::unique_ptr<EvReturnData> owner(reply);
  if (!reply->isOpen()) return false;  // no connection: nothing to send
  char buffer[kElementBufferSize];

  if (extraValue > 0) {
    std::memset(buffer, 0, sizeof buffer);
    const int32_t value = extraValue;
    std::memcpy(buffer, &value, 4);
    switch (status) {
      case 2:
        reply->add(4117, buffer, 4);
        break;
      case 4:
        reply->add(8049, buffer, 4);
        break;
      case 13:
        reply->add(8487, buffer, 8);  // value, then a 32-bit 0
        break;
      case 15: {
        const size_t n = cutText(text, kMaxPolicyText);
        if (n) std::memcpy(buffer + 4, text, n);
        reply->add(8462, buffer, 4 + n);  // value, then the text without NUL
        break;
      }
      default:
        break;
    }
  }

  if (extraElementType && extraElementValue && (extraElementType == 8107 || extraElementType == 8464)) {
    std::memset(buffer, 0, sizeof buffer);
    const uint32_t value = static_cast<uint32_t>(extraElementValue);
    std::memcpy(buffer, &value, 4);
    reply->add(extraElementType, buffer, extraElementType == 8464 ? 8 : 4);
  }

  const uint32_t operation = static_cast<uint32_t>(operationId);
  reply->add(kOperationElement, &operation, 4);

  // Statuses 1 and 15 both report success.
  const uint32_t code = status == 15 ? 1 : static_cast<uint32_t>(status);
  const bool withText = operationStatusCarriesText(status);
  std::memset(buffer, 0, sizeof buffer);
  std::memcpy(buffer, &code, 4);
  const size_t n = withText ? cutText(text, kMaxStatusText) : 0;
  if (n) std::memcpy(buffer + 4, text, n);
  // code, text, its NUL and three zero bytes
  return reply->send(kStatusElement, buffer, 4 + n + 4);
}

bool EvMediaMgr::operationStatusCarriesText(unsigned long status) {
  switch (status) {
    case 0: case 2: case 3: case 5: case 6: case 8: case 9: case 10: case 11: case 12:
      return true;
    default:
      return false;
  }
}

bool EvMediaMgr::sendOperationResult(long long sequenceNumber, CZuSocket connection, unsigned long operationId,
                                     uint32_t result) {
  EvReturnData reply(kOperationReplyType, sequenceNumber, &connection, false, nullptr);
  if (!reply.isOpen()) return false;
  const uint32_t operation = static_cast<uint32_t>(operationId);
  reply.add(kOperationElement, &operation, 4);
  char buffer[8] = {};
  std::memcpy(buffer, &result, 4);
  return reply.send(kStatusElement, buffer, sizeof buffer);  // the result, an empty text's NUL and three zero bytes
}

void EvMediaMgr::getLocalizedErrorString(int errorCode, char* buffer, int size) {
  const int id = ErrorTrans::getEvEventErrorCodeID(errorCode);
  if (id == 0 || !buffer || size <= 0) return;
  EvGetLocText(static_cast<unsigned long>(id), buffer, static_cast<unsigned long>(size),
               returnLocaleId(getSequenceNumber()));
}

namespace {

// A thread's result text: one buffer of kHeldTextSize bytes, allocated on the
// thread's first call and freed only when the thread ends.  It never moves,
// so every pointer handed out on the thread stays valid and shows the newest
// text; a text that does not fit is cut at a UTF-8 boundary, and the cut is
// logged under TAG.
const char* holdText(std::unique_ptr<char[]>& held, const std::string& text, const char* tag) {
  if (!held) held = std::make_unique<char[]>(EvMediaMgr::kHeldTextSize);
  const unsigned long kept = mm::log::copyTextCut(text, held.get(), EvMediaMgr::kHeldTextSize);
  if (kept < text.size()) EvDebug().Error(tag, "text of %zu bytes cut to %lu bytes", text.size(), kept);
  return held.get();
}

}  // namespace

const char* EvMediaMgr::MyLocalText(const std::string& text) {
  thread_local std::unique_ptr<char[]> held;
  return holdText(held, text, "EvMediaMgr::MyLocalText");
}

const char* EvMediaMgr::MyUTF8Text(std::string& text) {
  thread_local std::unique_ptr<char[]> held;
  return holdText(held, text, "EvMediaMgr::MyUTF8Text");
}
