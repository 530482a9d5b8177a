// RecordingConnection: a connection that keeps every frame it is given, for
// tests and for the host's reply printer.
//
// Thread-safety: frames from several threads are recorded whole, in the
// order they arrive.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/CZuSocket.h"
#include "platform/net/ReplyConnection.h"
#include "platform/net/ReplyFrame.h"

namespace mm::net {

class RecordingConnection : public ReplyConnection {
 public:
  bool writeFrame(const std::string& frame) override;

  // The raw frames received so far.
  std::vector<std::string> frames() const;
  // Every frame decoded; a frame that does not decode fails the call
  // (returns false with the reason in ERROR).
  bool decode(std::vector<DecodedReply>* out, std::string* error) const;
  // Every frame decoded; a malformed frame is reported as a reply of type
  // 0xFFFFFFFF with one element holding the reason.
  std::vector<DecodedReply> replies() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> frames_;
};

// A socket on a new recording connection, and the connection to read back.
struct RecordingSocket {
  std::shared_ptr<RecordingConnection> recorder = std::make_shared<RecordingConnection>();
  CZuSocket socket{recorder};
};

}  // namespace mm::net
