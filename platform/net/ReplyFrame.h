// The wire frame of a reply, and its decoder.
//
// A frame (integers little-endian, as the host's byte order):
//   u32 frame length (bytes after this word)
//   u32 reply type
//   i64 sequence number
//   per element: u32 element type, u32 data length, the data
//   u32 end mark 0xFFFFFFFF
// The plain reply of sendResponse is a frame of reply type kPlainReplyType
// with element kPlainSuccessElement (u32 0 or 1) and element
// kPlainTextElement (the text and its NUL).
//
// The decoder turns a byte stream of frames back into replies; tests and
// the host's printer read replies through it.
//
// Thread-safety: plain functions and values; a builder belongs to the thread
// that made it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mm::net {

constexpr uint32_t kFrameEndMark = 0xFFFFFFFFu;
constexpr uint32_t kPlainReplyType = 0;
constexpr uint32_t kPlainSuccessElement = 1;
constexpr uint32_t kPlainTextElement = 2;

// Builds one frame.  Elements are appended with appendElement, then finish
// writes the end mark and the length word.
class FrameBuilder {
 public:
  FrameBuilder(uint32_t replyType, int64_t sequenceNumber);
  void appendElement(uint32_t type, const void* data, uint32_t length);
  // The finished frame; the builder is empty afterwards.
  std::string finish();
  // Keeps the storage of FRAME, a frame sent, for this thread's next
  // builder (a large reply is not built again by growing copies at every
  // request).  At most one frame of up to kKeptFrameBytes is kept per thread.
  static void recycle(std::string&& frame);
  static constexpr size_t kKeptFrameBytes = 4 * 1024 * 1024;
  size_t elementCount() const { return elements_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
  size_t elements_ = 0;
};

struct DecodedElement {
  uint32_t type = 0;
  std::string bytes;

  // The 32-bit integer at byte OFFSET (0 when the data is too short).
  int32_t i32(size_t offset = 0) const;
  uint32_t u32(size_t offset = 0) const { return static_cast<uint32_t>(i32(offset)); }
  // The 64-bit integer at byte OFFSET (0 when the data is too short).
  int64_t i64(size_t offset = 0) const;
  // The text from byte OFFSET up to its NUL or the end of the data.
  std::string text(size_t offset = 0) const;
};

struct DecodedReply {
  uint32_t replyType = 0;
  int64_t sequenceNumber = 0;
  std::vector<DecodedElement> elements;

  // The first element of TYPE, or null.
  const DecodedElement* find(uint32_t type) const;
  // The element types in order.
  std::vector<uint32_t> types() const;
};

// Decodes every frame of STREAM into OUT (appending).  Returns false, with
// the reason in ERROR, at the first malformed frame.
bool decodeFrames(const std::string& stream, std::vector<DecodedReply>* out, std::string* error);

}  // namespace mm::net
