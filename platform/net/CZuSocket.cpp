// CZuSocket: forwards frames to the shared connection.
#include "platform/net/CZuSocket.h"

bool CZuSocket::sendFrame(const std::string& frame) const {
  return connection_ && connection_->writeFrame(frame);
}
