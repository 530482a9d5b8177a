// The per-test database fixture.
#include "support/TestDb.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"

namespace mm::test {

// Creates a database in a new temporary folder, opens it for the process and runs SQL on it,
// reporting failures to GoogleTest. insert, rows and count all go through exec, which reports a
// failed statement. The committed readers instead open read-only SQLite connections of their own,
// so work still inside a transaction does not show. The platform file is found beside the main
// one, at the same path with ".platform" added.
TestDb::TestDb(const std::vector<std::string>& mainDdl) {
  std::string pattern = (std::filesystem::temp_directory_path() / "mmdb-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer that ends in a zero byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder";
    // m_dir is still empty here, which tells the destructor that there is no folder to remove.
    return;
  }
  m_dir = buffer.data();
  m_path = m_dir + "/test.db";
  std::string error;
  if (mm::db::installSchema(m_path, &error) != 0) ADD_FAILURE() << "installSchema: " << error;
  if (mm::db::openDatabase(m_path, &error) != 0) ADD_FAILURE() << "openDatabase: " << error;
  // The extra statements come last because they need the schema installed and the database open.
  for (const std::string& ddl : mainDdl) exec(ddl);
}

TestDb::~TestDb() {
  mm::db::fault::clearFaults();
  // The database is closed before its folder is deleted, so the files are not removed under the
  // process's own open database.
  mm::db::closeDatabase();
  if (!m_dir.empty()) {
    std::error_code ec;
    // The overload with an error code reports file system errors in ec; an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(m_dir, ec);
  }
}

mm::db::SqlResult TestDb::exec(const std::string& sql, const std::vector<mm::db::SqlValue>& params, mm::db::DbFile file) {
  mm::db::SqlResult r = mm::db::execSql(file, sql, params);
  // The failure does not stop the test: the result is still returned, and callers go on with
  // whatever rows it holds.
  if (!r.ok()) ADD_FAILURE() << "SQL failed (" << r.code << "): " << r.error << " [" << sql << "]";
  return r;
}

int64_t TestDb::insert(const std::string& table, const std::vector<std::pair<std::string, mm::db::SqlValue>>& values,
                       mm::db::DbFile file) {
  std::string names, marks;
  std::vector<mm::db::SqlValue> params;
  // For table T with the pairs a=5 and b=7 this builds "INSERT INTO T (a, b) VALUES (?1, ?2)"; the
  // marks count from 1 as SQLite numbers its parameters. VALUES needs at least one pair, since
  // SQLite does not accept empty parentheses here.
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) {
      names += ", ";
      marks += ", ";
    }
    names += values[i].first;
    marks += "?" + std::to_string(i + 1);
    params.push_back(values[i].second);
  }
  return exec("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", params, file).lastInsertId;
}

std::vector<mm::db::SqlRow> TestDb::rows(const std::string& sql, const std::vector<mm::db::SqlValue>& params,
                                         mm::db::DbFile file) {
  return exec(sql, params, file).rows;
}

int64_t TestDb::count(const std::string& table, const std::string& where, const std::vector<mm::db::SqlValue>& params,
                      mm::db::DbFile file) {
  auto r = rows("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where), params, file);
  // COUNT(*) gives one row even for an empty table, so no row means that the query failed, and -1
  // cannot be mistaken for a count.
  return r.empty() ? -1 : mm::db::asInt(r[0][0]);
}

int64_t TestDb::committedCount(const std::string& table, const std::string& where) {
  sqlite3* db = nullptr;
  // Stays -1 unless a count is really read.
  int64_t result = -1;
  if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      result = sqlite3_column_int64(st, 0);
    } else {
      ADD_FAILURE() << "committedCount: " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
  }
  // SQLite can hand out a handle even when the open fails, so it is closed on both paths; closing
  // a null handle does nothing.
  sqlite3_close_v2(db);
  return result;
}

namespace {

using Tables = std::map<std::string, std::vector<std::string>>;

// Reads each (name, query) of QUERIES from the file at PATH through a
// connection of its own into TABLES; a null query reads the whole table.
void readCommitted(const std::string& path, const std::vector<std::pair<std::string, std::string>>& queries,
                   Tables& tables) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "committed rows: " << sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return;
  }
  auto each = [&](const std::string& sql, auto&& onRow) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "committed rows: " << sqlite3_errmsg(db) << " in " << sql;
      return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) onRow(st);
    sqlite3_finalize(st);
  };
  // QUERIES is copied because an empty list is filled from the schema below, one query for each
  // table.
  std::vector<std::pair<std::string, std::string>> all = queries;
  if (all.empty()) {
    each("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt* st) {
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The counter of the pending records' ids grows with every record a
      // commit makes: the data layer's bookkeeping, not a row of the data.
      all.emplace_back(name, name == "sqlite_sequence"
                                 ? "SELECT * FROM sqlite_sequence WHERE name <> 'PendingPlatformRecords'"
                                 : "SELECT * FROM \"" + name + "\"");
    });
  }
  for (const auto& [name, sql] : all) {
    // Looking up the name creates its entry, so a table without rows still appears, with an empty
    // list.
    std::vector<std::string>& rows = tables[name];
    each(sql, [&](sqlite3_stmt* st) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) row += '|';
        // The text is fetched before its length, because fetching may convert the value and the
        // byte count must be that of the converted text. A null pointer stands for NULL: the
        // values 1, NULL and 'x' give "1|NULL|x".
        const unsigned char* v = sqlite3_column_text(st, i);
        row += v ? std::string(reinterpret_cast<const char*>(v), sqlite3_column_bytes(st, i)) : "NULL";
      }
      rows.push_back(row);
    });
    // The queries for whole tables set no order, so sorting makes two reads comparable. The order
    // is that of text: "10" comes before "9".
    std::sort(rows.begin(), rows.end());
  }
  sqlite3_close_v2(db);
}

}  // namespace

std::map<std::string, std::vector<std::string>> TestDb::committedRows() {
  Tables tables;
  readCommitted(m_path, {}, tables);
  return tables;
}

std::map<std::string, std::vector<std::string>> TestDb::committedRecords() {
  Tables tables;
  // The "platform." prefix only labels the result; each query names its table without it.
  readCommitted(m_path + ".platform",
                {{"platform.AuditTrail",
                  "SELECT userId, operationId, entityType, entityId, paramCount, params FROM AuditTrail"},
                 {"platform.Alerts",
                  "SELECT alertId, condition, conditionCleared, whomId, domionId, domionName, mediaAgentId, "
                  "mediaAgentName, libraryId, libraryName, comment, message, events FROM Alerts"},
                 {"platform.Events",
                  "SELECT severity, messageId, message, arguments, value64, value32, sequenceNumber, driveId, "
                  "mediaAgentId FROM Events"},
                 {"platform.PlatformRequests",
                  "SELECT family, operation, target, arguments, userName, result, resultCode, detail "
                  "FROM PlatformRequests"}},
                tables);
  return tables;
}

}  // namespace mm::test
