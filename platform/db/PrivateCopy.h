// A private copy of a database file and of the log beside it (a
// write-ahead log or a rollback journal), made in a new folder of the
// process's own (mode 0700, in the temporary folder: TMPDIR, else /tmp) and
// removed with that folder at the copy's end.  It is what a process reads of
// a file it may not write where SQLite, reading the file itself, would have
// to make files beside it (ReadAsItIs.h): in its own folder SQLite makes
// them beside the copy.
//
// The copy is taken while the caller holds a ReaderLock on the file, so no
// writer copies its log into the file or removes it meanwhile; a copy during
// which the file or anything beside it changed (a writer that began: a log
// or shared memory file made, grown or replaced) is dropped and the caller
// tries again.
//
// Thread-safety: an object belongs to one thread at a time once made;
// reading its path is safe from any thread.  Ownership: it owns its folder.
#pragma once

#include <memory>
#include <string>

namespace mm::db {

class PrivateCopy {
 public:
  enum class Made {
    Copied,   // *COPY holds the copy
    Changed,  // the file changed while it was copied: nothing kept, try again
    Failed,   // the copy could not be made: the reason in *error
  };

  // Copies PATH and the -wal or -journal beside it.
  static Made make(const std::string& path, std::unique_ptr<PrivateCopy>* copy, std::string* error);

  ~PrivateCopy();
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  // The copy of the file, its log beside it, in the folder removed at the end.
  const std::string& path() const { return path_; }

 private:
  PrivateCopy(std::string folder, std::string path) : folder_(std::move(folder)), path_(std::move(path)) {}

  std::string folder_;
  std::string path_;
};

}  // namespace mm::db
