// The demo database of the request fuzz targets (host_call, xml_request):
// built from scripts/demo/*.sql, the rows of both targets (fuzz/*.sql: users
// with rights on one library only, and the like) and the target folder's own
// *.sql (NAME.platform.sql into the platform file), then put back as built
// before each input, with the host settings mmhost's demo stores (user 1 the
// administrator, outside commands recorded and never run).  The built files
// are kept, in the folder mm-fuzz-built-UID beside the databases, for the
// later processes of the same executable that build from the same files
// (a new link of the executable builds again).
//
// Ownership: owns a temporary folder (in /dev/shm where there is one: each
// input rewrites both files and SQLite syncs them at every commit), removed
// when destroyed.  Thread-safety: one thread; the fuzzer and the corpus
// replay call the targets from one thread.
#pragma once

#include <string>

namespace mm::fuzz {

class FuzzDatabase {
 public:
  // Builds the database with the rows of fuzz/*.sql and fuzz/FOLDER/*.sql
  // after the demo's (FOLDER empty: none of a target's own).  Aborts, with a
  // line on stderr, when any step fails.
  explicit FuzzDatabase(const std::string& folder);
  ~FuzzDatabase();
  FuzzDatabase(const FuzzDatabase&) = delete;
  FuzzDatabase& operator=(const FuzzDatabase&) = delete;

  // Puts both files back as built.  REQUIRES: the database is closed.
  void restore() const;

  const std::string& path() const { return path_; }

 private:
  void loadRows(const std::string& folder) const;

  std::string dir_;
  std::string path_;
  std::string main_;
  std::string platform_;
};

// Aborts the input with "fuzz_TARGET: WHY" on stderr.
[[noreturn]] void fail(const char* target, const std::string& why);

// What every request target does once per process: log lines dropped unless
// MM_FUZZ_LOG is set, sleeps made instant.
void quietProcess();

}  // namespace mm::fuzz
