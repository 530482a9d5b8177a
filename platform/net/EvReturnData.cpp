// EvReturnData: builds each reply in memory and hands it to the connection
// as one frame at its end, so concurrent replies never interleave.
#include "platform/net/EvReturnData.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/log/LogSink.h"

namespace {

constexpr unsigned long kMax32 = std::numeric_limits<uint32_t>::max();
// A frame's length word is 32 bits; stay well inside it.
constexpr size_t kMaxFrameBytes = 0x7FFFFFFF;

void logError(const char* tag, const std::string& text) { mm::log::write(mm::log::Level::Error, tag, text); }

}  // namespace

EvReturnData::EvReturnData() = default;

EvReturnData::EvReturnData(unsigned long replyType, long long sequenceNumber, const CZuSocket* connection,
                           bool flag, CKvNetwork* /*network*/) {
  // Set even when no reply can be opened, so getSequenceNumber still answers for a stream without
  // a connection.
  own_.requestSequence = sequenceNumber;
  // During construction the virtual replyState resolves to this class's version, so this begin
  // works on own_ even when a derived class overrides it.
  if (connection && connection->isConnected()) begin(replyType, sequenceNumber, connection, flag);
}

EvReturnData::~EvReturnData() = default;

mm::net::ReplyState* EvReturnData::replyState() { return &own_; }

bool EvReturnData::begin(unsigned long replyType, long long sequenceNumber, const CZuSocket* connection,
                         bool /*flag*/) {
  mm::net::ReplyState* s = replyState();
  if (!s || !connection || !connection->isConnected()) return false;
  // This refusal comes before any change to the state, so a reply that was already open stays
  // open.
  if (replyType > kMax32) {
    logError("EvReturnData::begin", "reply type " + std::to_string(replyType) + " does not fit 32 bits");
    return false;
  }
  if (s->frame) {
    logError("EvReturnData::begin", "reply of type " + std::to_string(s->replyType) +
                                        " was never ended; it is dropped for a reply of type " +
                                        std::to_string(replyType));
  }
  // The state keeps its own handle, which shares the connection, so the caller's CZuSocket need
  // not live until end. requestSequence is left alone: the sequence number given here goes only
  // into the frame.
  s->connection = *connection;
  s->replyType = replyType;
  // emplace destroys a frame that is still open. Nothing of it has reached the connection, because
  // only end sends.
  s->frame.emplace(static_cast<uint32_t>(replyType), sequenceNumber);
  return true;
}

bool EvReturnData::add(unsigned long elementType, const void* data, unsigned long length) {
  mm::net::ReplyState* s = replyState();
  if (!s || !s->frame) {
    if (s) logError("EvReturnData::add", "element " + std::to_string(elementType) + " added with no reply open");
    return false;
  }
  // unsigned long can be wider than 32 bits, and the casts below would silently shorten such a
  // value. Null data with length 0 is accepted as an empty element.
  if (elementType > kMax32 || length > kMax32 || (!data && length)) {
    logError("EvReturnData::add", "element " + std::to_string(elementType) + " of length " +
                                      std::to_string(length) + " refused");
    return false;
  }
  // Refuse before the frame would outgrow its 32-bit length word.
  if (length > kMaxFrameBytes - s->frame->size() - 12) {
    logError("EvReturnData::add", "element " + std::to_string(elementType) + " does not fit the reply");
    return false;
  }
  s->frame->appendElement(static_cast<uint32_t>(elementType), data, static_cast<uint32_t>(length));
  return true;
}

// Closes the reply before sending it, so after a failed delivery the stream is free for the next
// begin, but the same reply cannot be sent again by a second end.
bool EvReturnData::end(long long /*reserved*/) {
  mm::net::ReplyState* s = replyState();
  if (!s || !s->frame) {
    if (s) logError("EvReturnData::end", "no reply is open");
    return false;
  }
  std::string frame = s->frame->finish();
  s->frame.reset();
  const bool sent = s->connection.sendFrame(frame);
  // The string is given away only after sendFrame has returned, since moving from it may leave it
  // empty.
  mm::net::FrameBuilder::recycle(std::move(frame));
  return sent;
}

bool EvReturnData::send(unsigned long elementType, const void* data, unsigned long length) {
  mm::net::ReplyState* s = replyState();
  // Returns without an error line when no reply is open, unlike add and end, which log that case.
  if (!s || !s->frame) return false;
  if (!add(elementType, data, length)) {
    // The reply is incomplete without its last element: drop it.
    s->frame.reset();
    return false;
  }
  return end(0);
}

bool EvReturnData::isOpen() {
  mm::net::ReplyState* s = replyState();
  return s && s->frame.has_value();
}

unsigned long EvReturnData::returnLocaleId(long long sequenceNumber) {
  // The cast to unsigned comes before the shift so that a negative number is not sign-extended:
  // 0x0409000000000001 gives 0x0409 (1033), and -1 gives 65535.
  return static_cast<unsigned long>(static_cast<unsigned long long>(sequenceNumber) >> 48);
}

// Gives the request's number held in the state, which begin does not update, so it can differ from
// the number of the reply now open.
long long EvReturnData::getSequenceNumber() {
  mm::net::ReplyState* s = replyState();
  return s ? s->requestSequence : 0;
}

int EvReturnData::getUserId() {
  mm::net::ReplyState* s = replyState();
  return s ? s->requestUserId : 0;
}

// Builds a frame of its own and touches no EvReturnData state, so a reply open on some stream is
// neither closed nor mixed with this one.
bool sendResponse(long long sequenceNumber, const CZuSocket* connection, unsigned long success, const char* text,
                  CKvNetwork* /*network*/) {
  if (!connection || !connection->isConnected()) return false;
  mm::net::FrameBuilder frame(mm::net::kPlainReplyType, sequenceNumber);
  // Any non-zero success is sent as 1, in four bytes.
  const uint32_t flag = success ? 1 : 0;
  frame.appendElement(mm::net::kPlainSuccessElement, &flag, 4);
  const std::string t = text ? text : "";
  // Equality is refused too, because the NUL adds one byte to the length sent.
  if (t.size() >= kMaxFrameBytes) {
    logError("sendResponse", "text too long");
    return false;
  }
  // The NUL is part of the element: "ok" goes out as 3 bytes and an empty text as 1.
  frame.appendElement(mm::net::kPlainTextElement, t.c_str(), static_cast<uint32_t>(t.size() + 1));
  return connection->sendFrame(frame.finish());
}
