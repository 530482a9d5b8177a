// Frame encoding and decoding.  The decoder checks every length against the
// bytes left before it reads, so a malformed stream is reported, never read
// past its end.
#include "platform/net/ReplyFrame.h"

#include <cstring>

namespace mm::net {
namespace {

// Packs replies into length-prefixed frames and parses them back. A FrameBuilder reserves the
// length word, gathers elements, and finish() closes the frame and fills that word in. The
// finished string may come back through recycle(), which parks its storage in a per-thread spare
// for the next builder. decodeFrames walks a stream frame by frame into DecodedReply values, whose
// elements are then read by offset.
void put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
void put64(std::string& s, int64_t v) { s.append(reinterpret_cast<const char*>(&v), 8); }

uint32_t get32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The storage of the last frame this thread sent, for its next frame.
thread_local std::string t_spare;

}  // namespace

FrameBuilder::FrameBuilder(uint32_t replyType, int64_t sequenceNumber) {
  // Takes the spare's storage and leaves an empty string behind, so a second builder alive on the
  // same thread starts with storage of its own; clear() then drops the old bytes but normally
  // keeps the capacity.
  bytes_.swap(t_spare);
  bytes_.clear();
  put32(bytes_, 0);  // length, set by finish
  put32(bytes_, replyType);
  put64(bytes_, sequenceNumber);
}

void FrameBuilder::appendElement(uint32_t type, const void* data, uint32_t length) {
  put32(bytes_, type);
  put32(bytes_, length);
  if (length) bytes_.append(static_cast<const char*>(data), length);
  ++elements_;
}

void FrameBuilder::recycle(std::string&& frame) {
  // Keeps the larger of the two storages, and nothing above the cap, so one huge reply does not
  // pin its memory to the thread.
  if (frame.capacity() > kKeptFrameBytes || frame.capacity() <= t_spare.capacity()) return;
  t_spare = std::move(frame);
}

std::string FrameBuilder::finish() {
  put32(bytes_, kFrameEndMark);
  // The length word does not count itself: a frame without elements is 20 bytes and stores 16.
  const uint32_t length = static_cast<uint32_t>(bytes_.size() - 4);
  std::memcpy(bytes_.data(), &length, 4);
  std::string out;
  // The swap also takes away the reserved length word and header, so a builder makes one frame
  // only.
  out.swap(bytes_);
  elements_ = 0;
  return out;
}

int32_t DecodedElement::i32(size_t offset) const {
  // The first test keeps the subtraction from wrapping when the offset lies past the data.
  if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

int64_t DecodedElement::i64(size_t offset) const {
  if (offset > bytes.size() || bytes.size() - offset < 8) return 0;
  int64_t v;
  std::memcpy(&v, bytes.data() + offset, 8);
  return v;
}

std::string DecodedElement::text(size_t offset) const {
  if (offset >= bytes.size()) return {};
  const char* start = bytes.data() + offset;
  const size_t left = bytes.size() - offset;
  const void* nul = std::memchr(start, '\0', left);
  return std::string(start, nul ? static_cast<size_t>(static_cast<const char*>(nul) - start) : left);
}

const DecodedElement* DecodedReply::find(uint32_t type) const {
  for (const DecodedElement& e : elements)
    if (e.type == type) return &e;
  return nullptr;
}

std::vector<uint32_t> DecodedReply::types() const {
  std::vector<uint32_t> t;
  for (const DecodedElement& e : elements) t.push_back(e.type);
  return t;
}

bool decodeFrames(const std::string& stream, std::vector<DecodedReply>* out, std::string* error) {
  auto fail = [&](const std::string& why, size_t at) {
    if (error) *error = why + " at byte " + std::to_string(at);
    return false;
  };
  size_t pos = 0;
  while (pos < stream.size()) {
    if (stream.size() - pos < 4) return fail("truncated frame length", pos);
    const uint32_t length = get32(stream.data() + pos);
    const size_t frameStart = pos + 4;
    if (stream.size() - frameStart < length) return fail("truncated frame", pos);
    // 16 bytes are type, sequence number and end mark; anything less would let the fixed reads
    // below run outside the frame.
    if (length < 16) return fail("frame too short", pos);
    const char* p = stream.data() + frameStart;
    // With one element of 4 data bytes the length is 28 and end is 24: the element fills offsets
    // 12 to 23.
    const size_t end = length - 4;  // offset of the end mark within the frame
    DecodedReply reply;
    reply.replyType = get32(p);
    std::memcpy(&reply.sequenceNumber, p + 4, 8);
    size_t off = 12;
    while (off < end) {
      if (end - off < 8) return fail("truncated element header", frameStart + off);
      DecodedElement e;
      e.type = get32(p + off);
      const uint32_t n = get32(p + off + 4);
      off += 8;
      // Measured against the end mark, not the stream, so an element cannot swallow the mark or
      // the next frame.
      if (end - off < n) return fail("element longer than its frame", frameStart + off);
      e.bytes.assign(p + off, n);
      off += n;
      reply.elements.push_back(std::move(e));
    }
    if (get32(p + end) != kFrameEndMark) return fail("missing end mark", frameStart + end);
    // Appended only once the whole frame has passed; replies from earlier frames remain in the
    // output if a later one fails.
    out->push_back(std::move(reply));
    pos = frameStart + length;
  }
  return true;
}

}  // namespace mm::net
