// A fresh database for one test: a temporary folder holding the main file and
// the platform file, created from the compiled-in schema and opened as the
// process database; everything is closed and removed at the end.
//
// Helpers insert rows and read them back; each failure is reported to
// GoogleTest (ADD_FAILURE) with the database's message.
//
// Thread-safety: construct and destroy on the test's main thread; the helpers
// run on the calling thread's connections.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/SqlExec.h"

namespace mm::test {

class TestDb {
 public:
  // MAINDDL: extra statements run on the main file after the schema (test tables).
  explicit TestDb(const std::vector<std::string>& mainDdl = {});
  ~TestDb();
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  const std::string& path() const { return m_path; }

  // Runs one statement; reports a failure when the code is an error.
  mm::db::SqlResult exec(const std::string& sql, const std::vector<mm::db::SqlValue>& params = {},
                         mm::db::DbFile file = mm::db::DbFile::Main);
  // Inserts one row of (column, value) pairs; returns the new row id.
  int64_t insert(const std::string& table, const std::vector<std::pair<std::string, mm::db::SqlValue>>& values,
                 mm::db::DbFile file = mm::db::DbFile::Main);
  // Rows of a query.
  std::vector<mm::db::SqlRow> rows(const std::string& sql, const std::vector<mm::db::SqlValue>& params = {},
                                   mm::db::DbFile file = mm::db::DbFile::Main);
  // Number of rows of TABLE (matching WHERE when given).
  int64_t count(const std::string& table, const std::string& where = "",
                const std::vector<mm::db::SqlValue>& params = {}, mm::db::DbFile file = mm::db::DbFile::Main);
  // The same count read through a connection of its own: sees only committed rows.
  int64_t committedCount(const std::string& table, const std::string& where = "");
  // Every committed row of every table of the main file, read through a
  // connection of its own: table name -> its rows, each row its values
  // joined by '|' (NULL as "NULL"), sorted.  The counter of the pending
  // records' ids (platform/db/PendingRecords.h) is left out of
  // sqlite_sequence; a pending record left in the main file shows.
  std::map<std::string, std::vector<std::string>> committedRows();
  // The records of the platform file in the same form, under the names
  // "platform.AuditTrail", "platform.Alerts", "platform.Events" and
  // "platform.PlatformRequests":
  // every column but the row id and the time, so that two runs that made
  // the same records compare equal.
  std::map<std::string, std::vector<std::string>> committedRecords();

 private:
  std::string m_dir;
  std::string m_path;
};

// GoogleTest fixture holding a TestDb.
class DbTest : public ::testing::Test {
 protected:
  TestDb db;
};

}  // namespace mm::test
