// The temporary database of a bench program.
#include "support/BenchDb.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "platform/db/Database.h"

namespace mm::bench {

BenchDb::BenchDb() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mmbench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    error_ = "cannot create a temporary folder";
    return;
  }
  dir_ = buffer.data();
  path_ = dir_ + "/bench.db";
  std::string why;
  // A failed schema install skips the open; either failure ends up in error_, not in an exception.
  if (mm::db::installSchema(path_, &why) != 0 || mm::db::openDatabase(path_, &why) != 0) error_ = why;
}

BenchDb::~BenchDb() {
  // Closed first, while its files still exist.
  mm::db::closeDatabase();
  // Empty when mkdtemp failed: no folder to remove.
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

}  // namespace mm::bench
