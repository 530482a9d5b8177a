// Deciding and keeping how a file the process may not write is read as it
// is (see the header).
#include "platform/db/ReadAsItIs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/log/LogSink.h"

namespace mm::db {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "mm::db::openAsItIs";

// Tries at a copy before the file is given up as one that keeps changing.
constexpr int kCopyTries = 5;

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// True when a rollback journal with content stands beside PATH (an empty
// one holds nothing to roll back: SQLite leaves it as it is).
bool journalBeside(const std::string& path) {
  struct stat st;
  return ::stat((path + "-journal").c_str(), &st) == 0 && st.st_size > 0;
}

std::string folderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// True when no account may write PATH: its file system is mounted
// read-only, or neither the file nor its folder carries a write bit (under
// an access list the group bits bound every named user's and group's).
bool noAccountMayWrite(const std::string& path) {
  const std::string folder = folderOf(path);
  struct statvfs vfs;
  if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return true;
  struct stat file, dir;
  if (::stat(path.c_str(), &file) != 0 || ::stat(folder.c_str(), &dir) != 0) return false;
  return (file.st_mode & 0222) == 0 && (dir.st_mode & 0222) == 0;
}

// True when PATH's header says it is a WAL database (its read and write
// versions both 2): a read-only connection opens its -wal, making one (and
// its -shm) where none stands.
bool inWalMode(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char header[20] = {};
  const bool read = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  ::close(fd);
  return read && header[18] == 2 && header[19] == 2;
}

// True when PATH is unchanging: no account may write it and no log stands
// beside it (none can be made there either).
bool unchanging(const std::string& path) {
  return !exists(path + "-wal") && !journalBeside(path) && noAccountMayWrite(path);
}

// The way PATH, which someone may write, is read, decided while the caller
// holds its ReaderLock: no writer removes a log meanwhile, nor changes the
// file's journal mode.
AsItIs sharedOrCopied(const std::string& path) {
  const bool wal = exists(path + "-wal");
  if (wal ? exists(path + "-shm") : !journalBeside(path) && !inWalMode(path)) return AsItIs::Shared;
  return AsItIs::Copied;
}

// The URI that opens PATH as an immutable file: every byte but the
// unreserved ones and "/" percent-encoded, so that no character of the path
// reads as part of the URI's syntax ("?", "#", "%").
std::string immutableUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  return uri + "?immutable=1";
}

struct Kept {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const FileReadAsItIs>> files;
};

Kept& kept() {
  static Kept k;
  return k;
}

// Decides the way of PATH (under its lock, but for an unchanging file:
// a read-only medium may take none) and takes what it needs: false with
// *error when it cannot, or with CHANGED set when a copy met a change.
bool decide(const std::string& path, int waitMs, FileReadAsItIs& file, bool& changed, std::string* error) {
  if (unchanging(path)) {
    file.way = AsItIs::Unchanging;
    file.target = immutableUri(path);
    file.uri = true;
    return true;
  }
  if (!file.lock.take(path, waitMs, error)) return false;
  file.way = sharedOrCopied(path);
  if (file.way == AsItIs::Shared) {
    file.target = path;
    if (!exists(path + "-wal")) file.lock.release();
    return true;
  }
  const PrivateCopy::Made made = PrivateCopy::make(path, &file.copy, error);
  file.lock.release();
  if (made == PrivateCopy::Made::Changed) changed = true;
  if (made != PrivateCopy::Made::Copied) return false;
  file.target = file.copy->path();
  return true;
}

}  // namespace

const char* asItIsName(AsItIs way) {
  switch (way) {
    case AsItIs::Unchanging: return "unchanging";
    case AsItIs::Shared: return "shared";
    case AsItIs::Copied: return "copied";
  }
  return "unknown";
}

std::shared_ptr<const FileReadAsItIs> fileReadAsItIs(const std::string& path, int waitMs, std::string* error) {
  Kept& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (const auto found = k.files.find(path); found != k.files.end()) return found->second;
  // SQLite opens the file a link names, its logs beside that file.
  std::error_code ec;
  const fs::path resolved = fs::canonical(path, ec);
  const std::string real = ec ? path : resolved.string();
  for (int attempt = 0; attempt < kCopyTries; ++attempt) {
    auto file = std::make_shared<FileReadAsItIs>();
    bool changed = false;
    if (!decide(real, waitMs, *file, changed, error)) {
      if (changed) continue;
      return nullptr;
    }
    mm::log::write(mm::log::Level::Debug, kTag,
                   path + " is read as it is: " + asItIsName(file->way) +
                       (file->copy ? " (its copy " + file->copy->path() + ")" : std::string()));
    k.files.emplace(path, file);
    return file;
  }
  if (error != nullptr) *error = path + " changed each time it was copied to be read";
  return nullptr;
}

void forgetFilesReadAsItIs() {
  std::map<std::string, std::shared_ptr<const FileReadAsItIs>> forgotten;
  {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    forgotten.swap(k.files);
  }
}

}  // namespace mm::db
