// FdConnection: a frame is written in a loop until every byte is out, so a
// short write or a signal never leaves half a frame behind a later one.
#include "platform/net/FdConnection.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/log/LogSink.h"

namespace mm::net {

bool FdConnection::writeFrame(const std::string& frame) {
  std::lock_guard<std::mutex> guard(mutex_);
  size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n = ::write(fd_, frame.data() + done, frame.size() - done);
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
