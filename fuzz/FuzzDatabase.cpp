// The demo database of the request fuzz targets (FuzzDatabase.h).
#include "fuzz/FuzzDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/security/SecurityRights.h"
#include "platform/sys/ZuSleep.h"

namespace mm::fuzz {
namespace {

[[noreturn]] void failDb(const std::string& why) { fail("database", why); }

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes BYTES over PATH in place and cuts it to their size: the file's
// pages are written again rather than freed and made anew at every input.
void writeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) failDb("cannot open " + path);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == bytes.size() && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  ::close(fd);
  if (!written) failDb("cannot write " + path);
}

// Whether P holds rows of the platform file (NAME.platform.sql) rather
// than of the main file, as scripts/run loads them.
bool isPlatformSql(const std::filesystem::path& p) { return p.stem().extension() == ".platform"; }

// The SQL files of FOLDER in name order: those of the platform file when
// PLATFORM, else those of the main file.
std::vector<std::filesystem::path> sqlFiles(const std::filesystem::path& folder, bool platform) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".sql" && isPlatformSql(entry.path()) == platform) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The SQL files a database's rows come from, in load order: the demo's, then
// those of fuzz/ itself, then FOLDER's; those of the platform file when
// PLATFORM, else those of the main file.
std::vector<std::filesystem::path> rowFiles(const std::string& folder, bool platform) {
  const std::filesystem::path source(MM_SOURCE_DIR);
  std::vector<std::filesystem::path> files = sqlFiles(source / "scripts" / "demo", platform);
  for (const auto& f : sqlFiles(source / "fuzz", platform)) files.push_back(f);
  if (!folder.empty())
    for (const auto& f : sqlFiles(source / "fuzz" / folder, platform)) files.push_back(f);
  return files;
}

// Each row file's name and text, for both files.
std::string rowsText(const std::string& folder) {
  std::string text;
  for (const bool platform : {false, true})
    for (const auto& f : rowFiles(folder, platform)) {
      const std::string rows = readFile(f);
      text += f.string() + "\n" + std::to_string(rows.size()) + "\n" + rows;
    }
  return text;
}

void noSleep(unsigned long) {}

// Built databases kept for the next process of the same executable: a build
// takes longer than most runs of a request, and every test process and
// fuzzer of one executable builds the same few.  An entry is named by the
// executable (its path, and the inode, size and time of change of its file:
// a new link is a new executable, whose schema and code may differ) and by
// what the build read (the target folder, each SQL file's name and text).
// Processes share the folder: an entry is written under a name of its own
// and renamed into place, its platform file first, so a main file found has
// its platform file beside it; keeping an entry removes those of earlier
// links of the same executable.
class BuiltEntries {
 public:
  // Entries of this executable built from INPUTS, in FOLDER.
  BuiltEntries(const std::filesystem::path& folder, const std::string& inputs) : folder_(folder) {
    // Only a folder of this user's own that no one else may write: the
    // entries are databases the tests trust.
    ::mkdir(folder.c_str(), 0700);
    struct stat own {};
    if (::lstat(folder.c_str(), &own) != 0 || !S_ISDIR(own.st_mode) || own.st_uid != ::getuid() ||
        (own.st_mode & 077) != 0)
      return;
    struct stat self {};
    std::error_code ec;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || ::stat(exe.c_str(), &self) != 0) return;
    executable_ = hex(hash(exe)) + "-";
    const std::string link = std::to_string(self.st_ino) + ":" + std::to_string(self.st_size) + ":" +
                             std::to_string(self.st_mtim.tv_sec) + "." + std::to_string(self.st_mtim.tv_nsec);
    name_ = executable_ + hex(hash(link)) + "-" + hex(hash(inputs));
  }

  // The entry's two files, when it is kept.
  bool read(std::string& main, std::string& platform) const {
    if (name_.empty()) return false;
    main = readFile(folder_ / (name_ + ".main"));
    platform = readFile(folder_ / (name_ + ".platform"));
    return !main.empty() && !platform.empty();
  }

  // Keeps MAIN and PLATFORM as the entry; an entry that cannot be kept is
  // built again by the next process.
  void keep(const std::string& main, const std::string& platform) const {
    if (name_.empty()) return;
    std::error_code ec;
    const std::string link = name_.substr(0, name_.rfind('-') + 1);
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind(executable_, 0) == 0 && file.rfind(link, 0) != 0) std::filesystem::remove(entry.path(), ec);
    }
    if (place(platform, ".platform")) place(main, ".main");
  }

 private:
  static uint64_t hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
  }
  static std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
  bool place(const std::string& bytes, const char* suffix) const {
    const std::filesystem::path target = folder_ / (name_ + suffix);
    const std::string written = target.string() + "." + std::to_string(::getpid()) + ".part";
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code ec;
    if (out.fail()) {
      std::filesystem::remove(written, ec);
      return false;
    }
    std::filesystem::rename(written, target, ec);
    if (!ec) return true;
    std::filesystem::remove(written, ec);
    return false;
  }

  std::filesystem::path folder_;
  std::string executable_;  // "" when the executable cannot be told
  std::string name_;
};

}  // namespace

void fail(const char* target, const std::string& why) {
  std::fprintf(stderr, "fuzz_%s: %s\n", target, why.c_str());
  std::abort();
}

void quietProcess() {
  if (std::getenv("MM_FUZZ_LOG") == nullptr) mm::log::setQuiet(true);
  mm::sys::setSleepForTest(&noSleep);
}

FuzzDatabase::FuzzDatabase(const std::string& folder) {
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string made = (base / "mm-fuzz-XXXXXX").string();
  if (mkdtemp(made.data()) == nullptr) failDb("cannot create a temporary folder in " + base.string());
  dir_ = made;
  path_ = dir_ + "/mm.db";
  const BuiltEntries built(base / ("mm-fuzz-built-" + std::to_string(::getuid())),
                           "folder " + folder + "\n" + rowsText(folder));
  if (built.read(main_, platform_)) {
    restore();
    return;
  }
  std::string error;
  if (mm::db::installSchema(path_, &error) != 0) failDb("installSchema: " + error);
  loadRows(folder);
  if (mm::db::openDatabase(path_, &error) != 0) failDb("openDatabase: " + error);
  if (mm::db::setHostSetting(mm::security::kAdministratorSetting, "1") != 0 ||
      mm::db::setHostSetting(mm::effects::kRunCommandsSetting, "0") != 0)
    failDb("cannot store the host settings");
  mm::db::closeDatabase();
  main_ = readFile(path_);
  platform_ = readFile(path_ + ".platform");
  built.keep(main_, platform_);
}

FuzzDatabase::~FuzzDatabase() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void FuzzDatabase::restore() const {
  writeFile(path_, main_);
  writeFile(path_ + ".platform", platform_);
  for (const char* suffix : {"-wal", "-shm", ".platform-wal", ".platform-shm"}) ::unlink((path_ + suffix).c_str());
}

// The demo's rows, then those of fuzz/ itself, then FOLDER's, each file into
// the file it names.
void FuzzDatabase::loadRows(const std::string& folder) const {
  for (const bool platform : {false, true}) {
    const std::vector<std::filesystem::path> files = rowFiles(folder, platform);
    const std::string target = platform ? path_ + ".platform" : path_;
    sqlite3* db = nullptr;
    if (sqlite3_open(target.c_str(), &db) != SQLITE_OK) failDb("cannot open " + target);
    for (const auto& f : files) {
      char* message = nullptr;
      if (sqlite3_exec(db, readFile(f).c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        failDb(f.string() + ": " + (message ? message : "failed"));
    }
    sqlite3_close(db);
  }
}

}  // namespace mm::fuzz
