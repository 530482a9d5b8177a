// The change record of a request: the rows it inserted, updated or deleted
// in the main file and the platform file, taken from SQLite itself, for
// tests and fuzzing.
//
// installChangeHook() chains a hook after the data layer's row-change hook
// (platform/db/RowChangeHook.h), which SQLite's pre-update hook runs on
// every connection the layer opens to the main file and the platform file
// (it sees every row write: binding objects, platform classes, procedures
// and native bodies, tables with or without a declared key).  While a ChangeWatch is alive, the hook notes the
// first time each row (file, table, row id) of the watched database is
// written, with the values it held before.  changes() reads each noted row
// again through connections of its own and keeps those whose values differ:
// the request's net change.  What a rollback (of a savepoint or of the
// whole transaction) undid reads back as it was and is dropped, so the
// record equals the rows that differ between before and after the request.
// A record committed with a change passes through the main file's
// PendingPlatformRecords and is gone from there once it moved: a row left
// there shows (its move failed); the platform file's table of moved ids
// (mm::db::kMovedRecordsTable), which holds nothing of the records, is not
// watched.
// While a watch is alive it also sets the request walks' operation hook
// (gui_server/frame/RequestOperationHook.h): each row is noted with the
// operation its writing thread's walk last reached before the row's first
// write (0: none, or a thread that walks no request, a worker's); a record of
// the platform file (an audit record, alert or event) with the operation its
// thread's walk had reached when the record was made (the data layer's
// record-made hook, platform/db/FaultHook.h), not when its transaction's
// commit wrote it.
// Nothing in the request path changes: only the hooks are added.
//
// Thread-safety: the hook runs on whichever thread writes (a request's
// worker threads too) and takes the record's lock.  One ChangeWatch at a
// time per process; construct and read it on one thread, once the writers
// it watches are done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/oracles/ReadFiles.h"
#include "platform/db/SqlValue.h"

namespace mm::oracle {

enum class DbFileKind { Main, Platform };

// A row as it stood: absent, or its values in the table's column order.
struct RowState {
  bool present = false;
  mm::db::SqlRow values;
};

// One row that differs between before and after the request.
struct RowChange {
  DbFileKind file = DbFileKind::Main;
  std::string table;
  int64_t rowid = 0;
  std::vector<std::string> columns;  // the table's columns, in order
  RowState before;
  RowState after;
  // The operation element's code the writing thread's walk last reached at
  // the row's first write (for a record of the platform file, when it was
  // made); 0 when it reached none (a request without operation elements, an
  // XML request, a worker thread).
  int64_t operation = 0;

  bool inserted() const { return !before.present && after.present; }
  bool deleted() const { return before.present && !after.present; }
  // The value of COLUMN (compared without regard to case) in the row as it
  // stands after the request, or before it for a deleted row; null when the
  // table has no such column.
  const mm::db::SqlValue* value(const std::string& column) const;
  // Of the row before the request (null when it was absent or the column
  // is unknown).
  const mm::db::SqlValue* valueBefore(const std::string& column) const;
  // "Table#rowid (inserted|updated|deleted): col=value, ..." for messages.
  std::string describe() const;
};

// Chains the hook after the data layer's (every connection it opens, those
// open already too).  Idempotent.
void installChangeHook();

class ChangeWatch {
 public:
  // Starts noting the rows written to MAINPATH and its platform file
  // (MAINPATH + ".platform").  REQUIRES: installChangeHook() ran; no other
  // watch is alive.
  explicit ChangeWatch(const std::string& mainPath);
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // The net change since the watch began, main file first, each file's rows
  // by table and row id.  ERROR is set (and nothing returned) when a file
  // cannot be read back.
  std::vector<RowChange> changes(std::string& error) const;
  // The same, read back through FILES (of the watched database), which the
  // caller may share with the other reads of its judgement.
  std::vector<RowChange> changes(ReadFiles& files, std::string& error) const;
  // True once any row of the watched files was written (even one a rollback
  // undid afterwards).
  bool anyWrite() const;
  // The highest row id of TABLE in FILE inserted since the watch began (even
  // one a rollback undid afterwards); 0 when none was.  Cheap: it reads the
  // notes only, so a test may ask it at each step of a request.
  int64_t highestInserted(DbFileKind file, const std::string& table) const;

 private:
  std::string mainPath_;
};

}  // namespace mm::oracle
