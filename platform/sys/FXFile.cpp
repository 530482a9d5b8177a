// Short-lived files: created exclusively, never through a link, and removed.
#include "platform/sys/FXFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/FdIo.h"

namespace {

// Creates files under names not yet taken, removes them and tests for regular files; failed
// creation or removal comes back as an errno value.
constexpr int kMostSuffixes = 99;

}  // namespace

int FXFile::CreateNewFile(const std::string& folder, const std::string& name, const std::string& content,
                          std::string& path) {
  // Suffix 0 is the bare name, so at most 100 names are tried: a, a-1, up to a-99.
  for (int suffix = 0; suffix <= kMostSuffixes; ++suffix) {
    const std::string candidate = folder + "/" + name + (suffix ? "-" + std::to_string(suffix) : "");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const bool written = mm::sys::writeAll(fd, content.data(), content.size());
    // Saved here because close may overwrite errno.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
      // A failed write outranks a failed close; a write that took 0 bytes may leave errno at 0,
      // hence EIO below.
      const int error = written ? errno : writeError;
      ::unlink(candidate.c_str());
      return error ? error : EIO;
    }
    path = candidate;
    return 0;
  }
  return EEXIST;
}

int FXFile::RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

bool FXFile::DoesFileExist(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
