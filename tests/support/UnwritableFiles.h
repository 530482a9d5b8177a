// A child process for which files of a database cannot be written, as for a
// host whose user they are read-only to.  In the child, BEFORE runs while
// the files can still be written (a database opened, say); then the files
// are made read-only (mode 0444) and, when the test runs as root, whom no
// mode stops, the child takes an unprivileged user (nobody), for whom their
// folder is made open (0777: SQLite makes its log files beside a database)
// and every other file in it readable and writable (0666); then WORK runs.
// The files stay read-only after the child ends.  With Unwritable::Folder
// the files stay writable (0666) and their folder is made read-only to the
// child instead (0555, as root through nobody again), until it ends; with
// Unwritable::Both the files are made read-only and their folder too, so
// that no account may write them (root aside); with Unwritable::Account no
// mode changes: the child only takes the unprivileged user (as root), for
// whom the files are another account's (a live database readable by an
// operator's account: files 0644 in a folder 0755, say).
//
//   const mm::test::ChildOutcome child = mm::test::runWhereUnwritable({db.path()}, {}, [&](std::string& told) {
//     return mm::db::openDatabase(db.path(), &told) == mm::db::kErrReadOnly ? 0 : 1;
//   });
//   if (child.notMade) GTEST_SKIP() << child.told;
//   EXPECT_EQ(child.status, 0) << child.told;
//
// Thread-safety: call from the test's main thread while no other thread of
// the test holds a lock the child needs (a fork copies the calling thread
// alone), and with no database connection of the calling thread open (the
// child would share it).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mm::test {

struct ChildOutcome {
  int status = -1;   // WORK's result, or -1 when the child did not end by itself
  std::string told;  // what WORK wrote into its argument, or why the child could not work
  // The files could not be made unwritable to the child (no child, or as
  // root no unprivileged user to take): WORK did not run, and the test
  // cannot be made here (GTEST_SKIP).
  bool notMade = false;
};

// What the child may not write: the files, the folder that holds them,
// both, or what their modes deny another account.
enum class Unwritable { Files, Folder, Both, Account };

// Runs BEFORE (may be empty) and WORK in a child process as said above;
// FILES are paths in one folder.  WORK returns the child's exit status
// (0 to 123; 124 stands for a throw) and tells what it saw in its argument.
ChildOutcome runWhereUnwritable(const std::vector<std::string>& files, const std::function<void()>& before,
                                const std::function<int(std::string& told)>& work,
                                Unwritable what = Unwritable::Files);

}  // namespace mm::test
