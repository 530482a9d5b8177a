// RecordingConnection: frames kept in arrival order under one mutex.
#include "platform/net/RecordingConnection.h"

namespace mm::net {

// Appends each frame to a list under the mutex, and decodes the list later on request. Both
// decoders work on the copy that frames() returns, so the lock is not held while they parse and
// writers are not kept waiting.
bool RecordingConnection::writeFrame(const std::string& frame) {
  std::lock_guard<std::mutex> guard(mutex_);
  frames_.push_back(frame);
  return true;
}

std::vector<std::string> RecordingConnection::frames() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return frames_;
}

bool RecordingConnection::decode(std::vector<DecodedReply>* out, std::string* error) const {
  // Replies decoded before a bad frame stay in the output.
  for (const std::string& f : frames())
    if (!decodeFrames(f, out, error)) return false;
  return true;
}

std::vector<DecodedReply> RecordingConnection::replies() const {
  std::vector<DecodedReply> out;
  for (const std::string& f : frames()) {
    std::string error;
    // Decoding into a separate list keeps the replies of a partly bad frame out of the result.
    std::vector<DecodedReply> one;
    if (decodeFrames(f, &one, &error)) {
      out.insert(out.end(), one.begin(), one.end());
    } else {
      DecodedReply bad;
      bad.replyType = 0xFFFFFFFFu;
      bad.elements.push_back(DecodedElement{0, error});
      out.push_back(bad);
    }
  }
  return out;
}

void RecordingConnection::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  frames_.clear();
}

}  // namespace mm::net
