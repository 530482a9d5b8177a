// CZuSocket: the requester's connection as handlers hold it.
//
// A cheap, copyable handle: copies share one ReplyConnection, so a handler
// may pass the request's connection on by value.  A default CZuSocket has
// no connection and sends nothing.
//
// Thread-safety: a handle may be copied and used from several threads; the
// connection serialises the frames.
#pragma once

#include <memory>
#include <string>

#include "platform/net/ReplyConnection.h"

class CZuSocket {
 public:
  CZuSocket() = default;
  explicit CZuSocket(std::shared_ptr<mm::net::ReplyConnection> connection)
      : connection_(std::move(connection)) {}

  bool isConnected() const { return connection_ != nullptr; }
  // Sends one frame; false without a connection or when delivery failed.
  bool sendFrame(const std::string& frame) const;

  const std::shared_ptr<mm::net::ReplyConnection>& connection() const { return connection_; }

 private:
  std::shared_ptr<mm::net::ReplyConnection> connection_;
};
