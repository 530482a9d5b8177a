// Plain SQLite over a binding family's columns: what the raw counterparts of
// the data-access cases run.  Statements are built from the family's table
// and column names; rows are filled and bound through the family's column
// table by position, the way a hand-written loop of sqlite3_column_* and
// sqlite3_bind_* calls would, with nothing of the data-access layer between.
//
//   RawConnection raw(db.path());
//   sqlite3_stmt* st = raw.prepare(selectSql(MMMedia::family()));
//   MMMedia_t row;
//   while (sqlite3_step(st) == SQLITE_ROW) fillRow(st, MMMedia::family(), &row);
//   sqlite3_finalize(st);
//
// Thread-safety: a RawConnection belongs to the thread that opened it.
#pragma once

#include <sqlite3.h>

#include <string>

#include "Db/TableFamilyDesc.h"

namespace mm::bench {

// A connection of its own to the main file at PATH, opened read-write with
// SQLite's defaults and the layer's default busy time-out.
class RawConnection {
 public:
  explicit RawConnection(const std::string& path);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Empty while the connection is sound; else the last failure.
  const std::string& error() const { return error_; }
  sqlite3* db() const { return db_; }
  // Runs SQL (statements without rows); false with error() set.
  bool exec(const std::string& sql);
  // A prepared statement the caller finalizes; null with error() set.
  sqlite3_stmt* prepare(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

// "SELECT <columns> FROM <table>" and " ORDER BY <order-by>" when the family
// has one: the family's read without a where clause.
std::string selectSql(const mm::db::TableFamilyDesc& family);
// "INSERT INTO <table> (<columns>) VALUES (?1, ...)", the identity column
// left to the database.
std::string insertSql(const mm::db::TableFamilyDesc& family);

// Fills ROW, a row struct of FAMILY, from the current row of ST by column
// position: fixed texts cut to their width and NUL-terminated, heap texts
// allocated with new[] (the previous one freed), a NULL heap text left null.
void fillRow(sqlite3_stmt* st, const mm::db::TableFamilyDesc& family, void* row);
// Binds ROW's columns, the identity column left out, to ?1, ?2, ... in order.
void bindRow(sqlite3_stmt* st, const mm::db::TableFamilyDesc& family, const void* row);

}  // namespace mm::bench
