// The main file of a database and its platform file beside it (the main
// file's path + ".platform"), each opened read-only at its first read and
// kept while the object lives.  The reads of one judgement of a request's
// changes (the change record read back, the user's rights, the rows the
// rights and audit maps look up) share one connection per file, so each
// file's schema is read once per judgement rather than once per question.
// Each statement still reads the file as it stands when it runs.
//
// Thread-safety: one thread at a time.  REQUIRES: the object is gone before
// the last connection of a request on the database closes, or opened only
// after it closed: a connection kept open past that close would keep it from
// folding the write-ahead log back into the file.
#pragma once

#include <string>

struct sqlite3;

namespace mm::oracle {

class ReadFiles {
 public:
  explicit ReadFiles(std::string mainPath);
  ~ReadFiles();
  ReadFiles(const ReadFiles&) = delete;
  ReadFiles& operator=(const ReadFiles&) = delete;

  const std::string& mainPath() const { return mainPath_; }
  // The file's connection, opened at the first call; null, with *ERROR set
  // (when it is empty), when the file cannot be opened.
  sqlite3* main(std::string* error);
  sqlite3* platform(std::string* error);

 private:
  sqlite3* open(const std::string& path, sqlite3** handle, bool* tried, std::string* why, std::string* error);

  std::string mainPath_;
  sqlite3* main_ = nullptr;
  sqlite3* platform_ = nullptr;
  bool mainTried_ = false;
  bool platformTried_ = false;
  std::string mainWhy_;  // why a file could not be opened
  std::string platformWhy_;
};

}  // namespace mm::oracle
