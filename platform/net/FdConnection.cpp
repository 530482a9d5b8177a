// FdConnection: a frame is written in a loop until every byte is out, so a
// short write or a signal never leaves half a frame behind a later one.  On a
// socket the write asks for no SIGPIPE, so a requester that went away fails
// the send instead of ending the process.
#include "platform/net/FdConnection.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/log/LogSink.h"

namespace mm::net {

bool FdConnection::writeFrame(const std::string& frame) {
  std::lock_guard<std::mutex> guard(mutex_);
  size_t done = 0;
  while (done < frame.size()) {
    const char* at = frame.data() + done;
    const size_t left = frame.size() - done;
    ssize_t n = isSocket_ ? ::send(fd_, at, left, MSG_NOSIGNAL) : ::write(fd_, at, left);
    if (n < 0 && isSocket_ && errno == ENOTSOCK) {
      isSocket_ = false;
      continue;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      mm::log::write(mm::log::Level::Error, "FdConnection::writeFrame",
                     "write to descriptor " + std::to_string(fd_) + " failed: " + std::strerror(errno));
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace mm::net
