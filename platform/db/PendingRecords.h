// Inside of the data-access layer: the records an outermost commit holds
// (HeldRecords.h), committed with the change they tell of in the main file's
// table of pending records, and their move from there to the platform file.
//
// An outermost commit that holds records writes each of them into the
// pending table inside the transaction it commits (holdPending): a record
// that cannot be written there fails the commit, which rolls the change back.
// Right after the main file's COMMIT they move (movePending): one
// transaction of the platform file, opened before that COMMIT, writes the
// records and their pending ids into its table of moved ids, and then the
// pending rows are deleted.  A move
// that fails (or a process that dies half-way) leaves them pending: the next
// move of any thread or process moves them first, and so does the next open
// of the database (moveStrandedRecords).  So every committed record reaches
// the platform file, once:
//   - a record is written only in a platform-file transaction that finds its
//     id among no moved ids and adds it there, so two movers (threads or
//     processes) never both write it, and a mover that died after the
//     platform file's commit leaves only pending rows to delete;
//   - pending ids are never given out again (AUTOINCREMENT), and a commit's
//     ids are above every id committed before it;
//   - a move reads the rows it handles while it holds the main file's write
//     lock (inside the committing transaction, or a transaction of its own at
//     an open) and takes the platform file's write lock before it lets that
//     one go, so no other mover moves, deletes or forgets one of them before
//     this move has written them or found them moved;
//   - a move forgets (deletes) moved ids below a bound only when their
//     pending rows are gone: it reads every pending row below the bound
//     (inside the committing transaction, the bound its first own id; at an
//     open, the bound the table's counter), and a pending row is deleted
//     only after its id was committed as moved.
// The moves of one process's threads follow each other: a commit moves its
// records before it hands the write turn on.
//
// Thread-safety: every function works on the calling thread's connections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/HeldRecords.h"
#include "platform/db/SqlExec.h"

namespace mm::db::detail {

class Connection;
struct ThreadState;

// A record with its id in the pending table.  UNREADABLE: its stored values
// could not be decoded; it stays pending (and logged) at every move.
struct PendingRecord {
  int64_t id = 0;
  HeldRecord record;
  bool unreadable = false;
};

// The records one move handles: those left pending by earlier moves, then
// the commit's own, oldest first.  BOUND: every pending row below it that was
// ever committed is in ROWS or deleted (0: nothing is known, nothing is
// forgotten).
// PLATFORM: the connection whose transaction holds the platform file's write
// lock for the move, taken before the main file's write lock was let go (null
// when it could not be taken: the records stay pending); rolled back by the
// batch's end unless the move committed it.
struct PendingBatch {
  PendingBatch() = default;
  ~PendingBatch();
  PendingBatch(const PendingBatch&) = delete;
  PendingBatch& operator=(const PendingBatch&) = delete;
  // Rolls the platform file's transaction back when a move left it open.
  void endMove();

  std::vector<PendingRecord> rows;
  int64_t bound = 0;
  Connection* platform = nullptr;
};

// Writes RECORDS into the pending table in the transaction open on TS's main
// connection, in order (each counts as a platform-file write for the fault
// hook), reads the rows left pending before them into BATCH and opens the
// platform file's transaction of the move.  Returns 0 (also when that
// transaction could not be opened: logged, the records stay pending), or the
// code of the first record that could not be written, with ERROR set and one
// error line under the record's writer's tag.  REQUIRES: TS holds its
// outermost transaction, to be committed next.
int holdPending(ThreadState& ts, std::vector<HeldRecord> records, PendingBatch& batch, std::string& error);

// Moves BATCH to the platform file in its transaction after the main file
// committed it (see above).  A failure is logged and leaves the records pending; nothing is
// reported to the caller, whose change stays committed with its records.
// REQUIRES: TS holds the write turn and no transaction is open on its main
// connection.
void movePending(ThreadState& ts, PendingBatch& batch);

// Moves the records a failed move or a process that ended left pending, on
// the calling thread, when the database is opened.  Failures are logged.
void moveStrandedRecords();

// Logs that RECORD could not be written (R: why) under its writer's tag;
// returns the code to report (kErrNoRowChanged for a write that changed no row).
int logRecordFailure(const HeldRecord& record, const SqlResult& r);

}  // namespace mm::db::detail
