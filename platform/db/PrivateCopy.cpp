// A private copy of a database file and its log (see the header).
#include "platform/db/PrivateCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace mm::db {
namespace {

namespace fs = std::filesystem;

// What the file system says of one file: enough to tell that it was made,
// removed, replaced, written or grown.
struct FileMark {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileMark& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileMark markOf(const std::string& path) {
  FileMark mark;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return mark;
  mark.exists = true;
  mark.device = st.st_dev;
  mark.inode = st.st_ino;
  mark.size = st.st_size;
  mark.modified = st.st_mtim;
  mark.changed = st.st_ctim;
  return mark;
}

// The files a copy of PATH looks at: the file, its logs and its shared
// memory (which a writer that begins makes).
constexpr std::array<const char*, 4> kBeside = {"", "-wal", "-journal", "-shm"};
// Of these, the ones copied.
constexpr std::array<const char*, 3> kCopied = {"", "-wal", "-journal"};

std::vector<FileMark> marksOf(const std::string& path) {
  std::vector<FileMark> marks;
  for (const char* suffix : kBeside) marks.push_back(markOf(path + suffix));
  return marks;
}

// Copies FROM into TO, a new file of mode 0600; false with ERROR.
bool copyFile(const std::string& from, const std::string& to, std::string& error) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = from + " cannot be read: " + std::strerror(errno);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    error = to + " cannot be made: " + std::strerror(errno);
    ::close(in);
    return false;
  }
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = from + " cannot be read: " + std::strerror(errno);
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        error = to + " cannot be written: " + std::strerror(errno);
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    error = to + " cannot be written: " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

void removeFolder(const std::string& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

PrivateCopy::Made PrivateCopy::make(const std::string& path, std::unique_ptr<PrivateCopy>* copy,
                                    std::string* error) {
  auto failed = [&](const std::string& why) {
    if (error != nullptr) *error = "a private copy of " + path + " cannot be made: " + why;
    return Made::Failed;
  };
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (ec) return failed("no temporary folder: " + ec.message());
  std::string folder = (temporary / "mm-read-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return failed(folder + ": " + std::strerror(errno));
  const std::string copied = (fs::path(folder) / fs::path(path).filename()).string();

  const std::vector<FileMark> before = marksOf(path);
  for (size_t i = 0; i < kCopied.size(); ++i) {
    if (!before[i].exists) continue;
    std::string why;
    if (!copyFile(path + kCopied[i], copied + kCopied[i], why)) {
      removeFolder(folder);
      // A log removed meanwhile is a change, not a failure.
      return markOf(path + kCopied[i]).exists ? failed(why) : Made::Changed;
    }
  }
  if (marksOf(path) != before) {
    removeFolder(folder);
    return Made::Changed;
  }
  copy->reset(new PrivateCopy(std::move(folder), copied));
  return Made::Copied;
}

PrivateCopy::~PrivateCopy() { removeFolder(folder_); }

}  // namespace mm::db
