// CZuSocket: forwards frames to the shared connection.
#include "platform/net/CZuSocket.h"

#include "platform/net/ReplyHold.h"

bool CZuSocket::sendFrame(const std::string& frame) const {
  // A frame of a request whose writes are not committed yet waits for them.
  return connection_ && (mm::net::holdFrame(connection_, frame) || connection_->writeFrame(frame));
}
