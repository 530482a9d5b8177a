// Secret files: mkostemp creates them 0600, exclusively and close-on-exec, so no other user
// can read them or have placed one under the same name.
#include "platform/effects/SecretFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/sys/FdIo.h"

namespace mm::effects {

SecretFile::SecretFile(std::string_view secret) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/mm-secret-XXXXXX";
  // mkostemp overwrites the X's in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error_ = std::string("cannot create a secret file: ") + std::strerror(errno);
    return;
  }
  path_ = name.data();
  bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && mm::sys::writeAll(fd, secret.data(), secret.size());
  // errno is kept here because close may overwrite it before the message is built.
  int savedErrno = errno;
  if (::close(fd) != 0) written = false;
  if (!written) {
    error_ = std::string("cannot write the secret file: ") + std::strerror(savedErrno);
    remove();
  }
}

SecretFile::~SecretFile() { remove(); }

SecretFile::SecretFile(SecretFile&& other) noexcept
    : path_(std::move(other.path_)), error_(std::move(other.error_)) {
  // A moved-from string may still hold its text. It is cleared so that the other object's
  // destructor cannot unlink the file this one now owns.
  other.path_.clear();
}

SecretFile& SecretFile::operator=(SecretFile&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
    other.path_.clear();
  }
  return *this;
}

// Clearing the path makes a second call do nothing and turns ok() false, which is how the
// constructor reports a failed write.
void SecretFile::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace mm::effects
