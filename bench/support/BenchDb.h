// The database of a bench program: the main file and the platform file in a
// fresh temporary folder, created from the compiled-in schema and opened as
// the process database; closed and removed with the object.  A program
// keeps one for all its cases (the process has one database at a time),
// usually as a function-local static that the first case builds.
//
// Thread-safety: construct and destroy while no case runs on another thread.
#pragma once

#include <string>

namespace mm::bench {

class BenchDb {
 public:
  BenchDb();
  ~BenchDb();
  BenchDb(const BenchDb&) = delete;
  BenchDb& operator=(const BenchDb&) = delete;

  // Empty while the database is sound; else what failed (a case reports it
  // with failBeforeLoop, BenchCase.h).
  const std::string& error() const { return error_; }
  void setError(const std::string& error) { error_ = error; }
  const std::string& path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
  std::string error_;
};

}  // namespace mm::bench
