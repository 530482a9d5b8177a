// ReplyConnection: where the reply frames of one requester go.
//
// A connection takes whole frames: each write delivers one frame intact,
// even when several threads answer on the same connection at once.
//
// Thread-safety: implementations are safe for concurrent writeFrame calls.
#pragma once

#include <string>

namespace mm::net {

class ReplyConnection {
 public:
  virtual ~ReplyConnection() = default;
  // Delivers one complete frame.  Returns false when it could not be
  // delivered (the reason is logged by the implementation).
  virtual bool writeFrame(const std::string& frame) = 0;
};

}  // namespace mm::net
