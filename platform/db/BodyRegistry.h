// The bodies of stored procedures (kind 2) and ad-hoc queries (kind 3): what
// runs on SQLite when a binding object of that name is read.
//
// A body is SQL (db/sqlite/procedures/NAME.sql, db/sqlite/queries/NAME.sql,
// compiled into the library; inputs ?1, ?2, ... in input order; the rows are
// those of the last statement) or a native function (db/sqlite/native/ or
// platform/bodies/, written as NativeBody.h says), which gets the inputs and
// fills the rows.  Inputs always arrive as values, never spliced into SQL.
// Bodies run on the thread's write connection, inside its open transaction
// when there is one.  A native body, and a SQL body of several statements that
// writes, run whole or not at all (a savepoint, or a BEGIN IMMEDIATE of their
// own); a native body registered as reading only runs as any other read does,
// without a transaction of its own and so without the write turn; every
// write it tries on the write connection is refused while it runs, and the
// reads open on that connection go on.
//
// Thread-safety: registration and lookup may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"

namespace mm::db {

struct NativeCall {
  const std::vector<SqlValue>& inputs;
  std::vector<SqlRow> rows;  // the result, in the family's column order
  std::string error;         // the reason when the body returns an error code
};

// Returns 0, or an error code (DbResult.h) with NativeCall::error set.
using NativeBody = int (*)(NativeCall& call);

// What a native body may do to the database.
enum class BodyAccess { Writes, ReadsOnly };

struct Body {
  std::string sql;             // set for a SQL body
  NativeBody native = nullptr;  // set for a native body
  BodyAccess access = BodyAccess::Writes;  // of a native body
};

// Register NAME's body; a later registration under the same name replaces it.
void registerSqlBody(const std::string& name, const std::string& sql);
void registerNativeBody(const std::string& name, NativeBody body, BodyAccess access = BodyAccess::Writes);
// Puts BODY, as findBody gave it, back under NAME.
void registerBody(const std::string& name, const Body& body);
// NAME's body; false when none is registered.
bool findBody(const std::string& name, Body& body);
// Names of every registered body, sorted.
std::vector<std::string> bodyNames();

// What a SQL body takes and gives, found by preparing each of its statements
// against the open database without running them: the highest input number
// it uses and the result column names of its last statement.
struct BodyShape {
  bool native = false;  // a native body: nothing else is known before it runs
  int inputs = 0;
  std::vector<std::string> columns;
};
// Returns 0, kErrNoBody, or the error code of a statement that does not
// prepare (ERROR names it).
int describeBody(const std::string& name, BodyShape& shape, std::string& error);

// Runs NAME's body with INPUTS; MAXROWS limits the rows kept (0: all).
// Returns 0 (rows may be empty; a native body's 100 too) or an error code
// with ERROR set: a native body's own code reaches the caller unchanged.
int runBody(const std::string& name, const std::vector<SqlValue>& inputs, size_t maxRows, std::vector<SqlRow>& rows,
            std::string& error);

}  // namespace mm::db

namespace mm::db::detail {

class Cursor;

// Runs NAME's body with INPUTS and opens CURSOR on its rows: the last
// statement of a SQL body that only reads is stepped as the cursor is; the
// rows of any other body are in memory.  Returns 0 or an error code with
// ERROR set (as runBody).
int openBody(const std::string& name, const std::vector<SqlValue>& inputs, Cursor& cursor, std::string& error);

}  // namespace mm::db::detail
