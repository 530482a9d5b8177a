// The demo database of the request fuzz targets (FuzzDatabase.h).
#include "fuzz/FuzzDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

void noSleep(unsigned long) {}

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
  const std::filesystem::path source(MM_SOURCE_DIR);
  for (const bool platform : {false, true}) {
    std::vector<std::filesystem::path> files = sqlFiles(source / "scripts" / "demo", platform);
    for (const auto& f : sqlFiles(source / "fuzz", platform)) files.push_back(f);
    if (!folder.empty())
      for (const auto& f : sqlFiles(source / "fuzz" / folder, platform)) files.push_back(f);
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
