// Records of the platform file (audit records, alerts, events) that belong
// to the work of the main file's transaction.
//
// A record made while the calling thread holds a transaction on the main
// file is held with the innermost open level of it (the transaction, or the
// savepoint of a nested or never-started DBtran) instead of being written:
//   - a nested level that commits hands its records to the level around it;
//   - a level that rolls back (by itself, or with the level around it, or
//     because its commit failed, the database was reopened or the thread
//     ended) drops its records: nothing records a change that was undone;
//   - the outermost commit writes them, in the order they were made, into
//     the main file's table of pending records inside the transaction it
//     commits, so they are committed with the change, or not at all: a
//     record that cannot be written there fails the commit, and the change
//     is rolled back with it.  Right after the COMMIT they move to their
//     tables in the platform file, once (PendingRecords.h); a move that fails,
//     or a process that ends before it is done, leaves them pending (logged),
//     and the next move of any thread or process, or the next open of the
//     database, moves them.  The commit and the request it ends succeed
//     either way.
// A record made with no transaction open is written at once, in autocommit,
// as is a record written with When::AtOnce (one about the request itself,
// such as a refused attempt, which stands whatever becomes of the work).
//
// Recorded outside calls (platform/effects) never go through here: a call
// happened, so its row is written at once.
//
// A new kind of record needs nothing here: build its INSERT (one INSERT INTO
// a table of the platform file) and call writeRecord.
//
// Thread-safety: every function works on the calling thread's transactions;
// records never move between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/SqlValue.h"

namespace mm::db {

struct HeldRecord {
  std::string tag;   // the writer's log tag ("EvGuiAudit::guiAudit")
  std::string what;  // the kind, named in error lines ("audit record")
  std::string sql;   // one INSERT into a table of the platform file
  std::vector<SqlValue> params;
};

enum class When {
  WithTransaction,  // held by the thread's open transaction, if any (above)
  AtOnce,           // written now whatever the thread holds
};

enum class RecordFate {
  Written,  // the row is in the platform file
  Held,     // the row waits for the outermost commit
  Failed,   // the row could not be written (one error line under the tag)
};

// ROWID, when given, becomes the new row's id when the row is written now
// (0 when it is held or failed).
RecordFate writeRecord(HeldRecord record, When when = When::WithTransaction, int64_t* rowId = nullptr);

// The number of records held by the calling thread's open transactions.
size_t heldRecordCount();

// The table of the platform file in which the move keeps the ids of the
// records it wrote: bookkeeping of this layer, with nothing of the records
// themselves.  (The main file's PendingPlatformRecords is empty again once a
// commit's records moved.)
inline constexpr const char* kMovedRecordsTable = "MovedPlatformRecords";

}  // namespace mm::db
