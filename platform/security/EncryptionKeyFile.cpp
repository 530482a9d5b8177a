// Loading and first-use creation of the key file, with the ownership and
// permission checks that keep a planted or widened file from being trusted.
#include "platform/security/EncryptionKeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/LogSink.h"
#include "platform/sys/FdIo.h"

namespace mm::security {

namespace {

constexpr const char* kTag = "KVPassword::keyFile";

void logError(const std::string& path, const std::string& what, int err = 0) {
  std::string text = "Encryption key file [" + path + "]: " + what;
  if (err != 0) text += ": " + std::string(std::strerror(err));
  mm::log::write(mm::log::Level::Error, kTag, text);
}

// Makes the file with a new random key; EEXIST when another thread or
// process was first.  The key is written to a private temporary file that is
// then linked into place, so nobody ever sees a half-written key file.
int createKeyFile(const std::string& path) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return errno;
  EncryptionKey fresh;
  randombytes_buf(fresh.data(), EncryptionKey::kSize);
  int err = 0;
  if (!mm::sys::writeAll(fd, fresh.data(), EncryptionKey::kSize) || ::fsync(fd) != 0) {
    err = errno != 0 ? errno : EIO;
  }
  ::close(fd);
  if (err == 0 && ::link(tmp.c_str(), path.c_str()) != 0) err = errno;
  ::unlink(tmp.c_str());
  return err;
}

}  // namespace

EncryptionKey::EncryptionKey() { sodium_memzero(bytes_, sizeof bytes_); }
EncryptionKey::~EncryptionKey() { sodium_memzero(bytes_, sizeof bytes_); }

bool loadOrCreateKeyFile(const std::string& path, EncryptionKey& key) {
  if (sodium_init() < 0) {
    logError(path, "the cryptography library cannot be initialised");
    return false;
  }
  if (path.empty()) {
    logError(path, "no key file is configured");
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    const int err = createKeyFile(path);
    if (err != 0 && err != EEXIST) {
      logError(path, "cannot create", err);
      return false;
    }
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    logError(path, "cannot open", errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    logError(path, "cannot inspect", errno);
  } else if (!S_ISREG(st.st_mode)) {
    logError(path, "is not a regular file");
  } else if (st.st_uid != ::geteuid()) {
    logError(path, "is owned by another user");
  } else if ((st.st_mode & 0077) != 0) {
    logError(path, "is accessible to group or others (mode must be 0600)");
  } else if (st.st_size != static_cast<off_t>(EncryptionKey::kSize)) {
    logError(path, "has the wrong size");
  } else if (!mm::sys::readAll(fd, key.data(), EncryptionKey::kSize)) {
    logError(path, "cannot be read");
  } else {
    ok = true;
  }
  ::close(fd);
  if (!ok) sodium_memzero(key.data(), EncryptionKey::kSize);
  return ok;
}

}  // namespace mm::security
