// How a database file the process may not write is read as it is
// (openAsItIs, DatabaseFiles.h): what is committed there is read, and
// nothing is written into it or left beside it, whoever else may write it.
//
//   - Unchanging: no account may write it (neither the file nor its folder
//     carries a write bit, or its file system is mounted read-only) and no
//     log stands beside it: opened as immutable (no lock, nothing made
//     beside it).  A file someone may write is never taken as unchanging:
//     a read of pages its owner rewrites meanwhile would be a damaged read.
//   - Shared: SQLite reads it read-only without making anything beside it:
//     its -wal and -shm stand there (a live database, or a copy taken with
//     both), or it is a rollback-journal database without a journal.  The
//     reads take SQLite's locks as any other reader's, so a writer of
//     another account goes on beside them.  Of a WAL database a ReaderLock
//     is held as long as the way is kept, so that its writer's last
//     connection does not remove the -wal and -shm before each connection
//     of the process took SQLite's own lock.
//   - Copied: SQLite would have to make a file beside it (a WAL database
//     without its -wal, which a read makes; a -wal without its -shm; a
//     rollback journal to roll back): a private copy of the file and its
//     log is read (PrivateCopy.h), taken under a ReaderLock.
//
// The way of a file is decided once, at its first open as it is, and kept
// (with its lock or its copy) until forgetFilesReadAsItIs: every connection
// of the process to it then reads the same.  The process database keeps it
// from its open to its close (Database.h).
//
// Thread-safety: any thread.  Ownership: the kept ways are shared; a
// connection opened on a copy goes on reading it after the copy's folder is
// removed.
#pragma once

#include <memory>
#include <string>

#include "platform/db/PrivateCopy.h"
#include "platform/db/ReaderLock.h"

namespace mm::db {

enum class AsItIs { Unchanging, Shared, Copied };

const char* asItIsName(AsItIs way);

struct FileReadAsItIs {
  AsItIs way = AsItIs::Shared;
  std::string target;  // what SQLite opens: the file's path, the URI that names it immutable, or the copy's path
  bool uri = false;    // TARGET is a URI
  ReaderLock lock;     // Shared, of a WAL database
  std::unique_ptr<PrivateCopy> copy;  // Copied
};

// The way PATH, a file that exists and that the process may not write, is
// read: the one kept for it, else decided now and kept.  Waits up to WAITMS
// for a writer that holds the file's lock.  Null with the reason in *error
// (when given): the file cannot be opened or locked, or a copy cannot be
// made (the file changed at each try, or the temporary folder refused it).
std::shared_ptr<const FileReadAsItIs> fileReadAsItIs(const std::string& path, int waitMs, std::string* error);

// Forgets every kept way: their locks are dropped and their copies
// removed.  Each file's next open as it is decides again.
void forgetFilesReadAsItIs();

}  // namespace mm::db
