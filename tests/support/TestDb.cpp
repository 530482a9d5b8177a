// The per-test database fixture.
#include "support/TestDb.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"

namespace mm::test {

TestDb::TestDb(const std::vector<std::string>& mainDdl) {
  std::string pattern = (std::filesystem::temp_directory_path() / "mmdb-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder";
    return;
  }
  m_dir = buffer.data();
  m_path = m_dir + "/test.db";
  std::string error;
  if (mm::db::installSchema(m_path, &error) != 0) ADD_FAILURE() << "installSchema: " << error;
  if (mm::db::openDatabase(m_path, &error) != 0) ADD_FAILURE() << "openDatabase: " << error;
  for (const std::string& ddl : mainDdl) exec(ddl);
}

TestDb::~TestDb() {
  mm::db::fault::clearFaults();
  mm::db::closeDatabase();
  if (!m_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
}

mm::db::SqlResult TestDb::exec(const std::string& sql, const std::vector<mm::db::SqlValue>& params, mm::db::DbFile file) {
  mm::db::SqlResult r = mm::db::execSql(file, sql, params);
  if (!r.ok()) ADD_FAILURE() << "SQL failed (" << r.code << "): " << r.error << " [" << sql << "]";
  return r;
}

int64_t TestDb::insert(const std::string& table, const std::vector<std::pair<std::string, mm::db::SqlValue>>& values,
                       mm::db::DbFile file) {
  std::string names, marks;
  std::vector<mm::db::SqlValue> params;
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
  return r.empty() ? -1 : mm::db::asInt(r[0][0]);
}

int64_t TestDb::committedCount(const std::string& table, const std::string& where) {
  sqlite3* db = nullptr;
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
  sqlite3_close_v2(db);
  return result;
}

}  // namespace mm::test
