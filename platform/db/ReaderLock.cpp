// A reader's SHARED lock on a database file (see the header).
#include "platform/db/ReaderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace mm::db {
namespace {

// SQLite's lock bytes of a database file (its os.h): the pending byte, and
// after the reserved byte the range each reader locks for reading.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// Sets TYPE (F_RDLCK, F_UNLCK) on LENGTH bytes from START of FD's open file
// description, without waiting; false with errno set when another holds a
// conflicting lock (EAGAIN, EACCES) or the lock cannot be set.
bool setLock(int fd, short type, off_t start, off_t length) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// One try at SQLite's SHARED lock: the pending byte read-locked (no writer
// is on its way to EXCLUSIVE), then the shared range, then the pending byte
// let go.  False when a writer holds either.
bool takeShared(int fd) {
  if (!setLock(fd, F_RDLCK, kPendingByte, 1)) return false;
  const bool shared = setLock(fd, F_RDLCK, kSharedFirst, kSharedSize);
  setLock(fd, F_UNLCK, kPendingByte, 1);
  return shared;
}

}  // namespace

ReaderLock::~ReaderLock() { release(); }

ReaderLock::ReaderLock(ReaderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ReaderLock& ReaderLock::operator=(ReaderLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool ReaderLock::take(const std::string& path, int waitMs, std::string* error) {
  release();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error != nullptr) *error = path + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!takeShared(fd)) {
    const int why = errno;
    if ((why != EAGAIN && why != EACCES) || std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      if (error != nullptr)
        *error = path + (why == EAGAIN || why == EACCES ? std::string(" is locked by a writer")
                                                        : std::string(" cannot be locked: ") + std::strerror(why));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fd_ = fd;
  return true;
}

void ReaderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace mm::db
