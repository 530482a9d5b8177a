// The program of another account writing a database file, in a process of
// its own: SQLite shares what one process knows of a file (its locks, its
// shared memory) among all the connections of that process, a forked
// child's too, so a writer that a test's reader (a child process,
// UnwritableFiles.h) must meet as another process's cannot be a connection
// of the test's own process.
//
//   mm::test::OwnerProcess owner(db, "PRAGMA wal_autocheckpoint = 0; UPDATE ...");
//   ASSERT_TRUE(owner.ran());
//   ... a child reads; at some point it calls owner.run("VACUUM") ...
//
// The owner opens FILE once, runs each SQL text it is handed on that one
// connection (with the views' function host_setting answering NULL, as the
// host tests' own writes have it) and closes it at the object's end.
//
// Thread-safety: call from one thread at a time; run() may be called from a
// process forked after the owner was made (its pipes are inherited).
// Ownership: the object owns the process and waits for its end.
#pragma once

#include <sys/types.h>

#include <string>

namespace mm::test {

class OwnerProcess {
 public:
  OwnerProcess(const std::string& file, const std::string& first);
  ~OwnerProcess();
  OwnerProcess(const OwnerProcess&) = delete;
  OwnerProcess& operator=(const OwnerProcess&) = delete;

  // FIRST ran on the owner's connection.
  bool ran() const { return ran_; }
  // Runs SQL on the owner's connection and waits for its end: true when it ran.
  bool run(const std::string& sql) const;

 private:
  pid_t pid_ = -1;
  int commands_ = -1;  // to the owner: a length (4 bytes) and the SQL text
  int answers_ = -1;   // from the owner: one byte per text, 'y' when it ran
  bool ran_ = false;
};

}  // namespace mm::test
