// The runs of the two-writer oracle: a corpus request (RequestCorpus.h) run
// while a second connection holds the write turn of its database with a
// change of a row the request reads, and the two requests of a pair run at
// once from two processes, each with its own connections.
//
// The second writer is a connection of the test's own on a thread of its
// own, opened without the change record's hook (its change is no part of the
// request's record): it begins IMMEDIATE, makes its change and commits only
// once the request waits for the lock it holds (SQLite's busy handler slept:
// mm::db::busyWaits() grew), so the change lands while the request waits for
// its turn, and the request must decide on it.
//
// Thread-safety: one thread drives these (the hooks and the process
// database are process-wide); runBesideWriter runs the writer on a thread it
// joins before it returns.  REQUIRES: mm::oracle::installChangeHook() ran.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/RequestCorpus.h"
#include "platform/db/SqlValue.h"

namespace mm::test {

// A change another writer makes: one statement (named binds) that must
// change rows.
struct OtherWrite {
  std::string sql;
  std::vector<std::pair<std::string, mm::db::SqlValue>> binds;  // ":name" -> value
  std::string describe() const;
};

// Makes WRITE on DB and commits it at once, on a connection of the test's
// own.  False, with ERROR, when it fails or changes no row.
bool commitOtherWrite(const std::string& db, const OtherWrite& write, std::string& error);

// Copies DB and its platform file as they stand to TO and TO + ".platform"
// (replacing them).  False, with ERROR, when it cannot.
bool snapshotDatabase(const std::string& db, const std::string& to, std::string& error);

// One run of a request watched by the change record.
struct WatchedRun {
  CorpusRun run;
  std::vector<mm::oracle::RowChange> changes;
  // For runBesideWriter: the request waited for the lock the second writer
  // held (its change was committed while it waited), and the second writer's
  // own failure, if any.
  bool waited = false;
  std::string error;
};

// Runs REQUEST as USER on DB, as DB stands.
WatchedRun runWatched(const CorpusRequest& request, int user, const std::string& db);

// Runs REQUEST as USER on DB while a second connection holds the write turn
// with WRITE, committed once the request waits for it.
WatchedRun runBesideWriter(const CorpusRequest& request, int user, const std::string& db, const OtherWrite& write);

// A and B run at once on one database.
struct PairRun {
  int statusA = -1, statusB = -1;
  // Each waited for the lock while a connection of the test held it, so
  // both had begun when the first of them was let in.
  bool firstWaited = false, secondWaited = false;
};

// Runs A and B at once on DB, A in this process and B in a child process of
// its own (mmhost's entry holds one process database per process).  A
// connection of the test holds the write lock until both wait for it (each
// process's busy handler slept) or ended, then lets them in.  Both wait for
// the lock up to a minute (DB's host setting), as long as the child may take.
// False, with ERROR, when the lock, the child or its report fails.
bool runPairAtOnce(const CorpusRequest& a, const CorpusRequest& b, const std::string& db, PairRun& out,
                   std::string& error);

// The rows of TABLES (both files) of DB as they stand, each as a row that
// the change record would show as inserted, for runTexts (RunTexts.h).
std::vector<mm::oracle::RowChange> rowsOf(const std::string& db,
                                          const std::vector<std::pair<mm::oracle::DbFileKind, std::string>>& tables,
                                          std::string& error);

// The first value of the first row of SQL (a query without binds) on DB's
// main file, as text; "" for no row; none, with ERROR, when it fails.
std::optional<std::string> queryOneValue(const std::string& db, const std::string& sql, std::string& error);

}  // namespace mm::test
