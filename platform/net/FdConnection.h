// FdConnection: reply frames written to a file descriptor (the host's
// connection to the requester: a socket, a pipe or a file).
//
// Ownership: the descriptor stays the caller's; it is not closed here.
// Thread-safety: frames are written whole under one mutex.
#pragma once

#include <mutex>

#include "platform/net/ReplyConnection.h"

namespace mm::net {

class FdConnection : public ReplyConnection {
 public:
  // REQUIRES: FD is open for writing for the connection's lifetime.
  explicit FdConnection(int fd) : fd_(fd) {}
  FdConnection(const FdConnection&) = delete;
  FdConnection& operator=(const FdConnection&) = delete;

  bool writeFrame(const std::string& frame) override;

 private:
  int fd_;
  bool isSocket_ = true;  // cleared at the first ENOTSOCK; guarded by mutex_
  std::mutex mutex_;
};

}  // namespace mm::net
