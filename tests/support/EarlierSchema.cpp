// Databases of ours as earlier builds left them (see the header).
#include "support/EarlierSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/SchemaVersion.h"

namespace mm::test {
namespace {

// Edits and reads SQLite files directly, each call on its own short-lived connection. Files are
// opened without the create flag, so a wrong path is reported and no empty database appears. A
// failed open can still leave a handle, which is why the close is reached on both paths.
void run(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
  } else {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
      ADD_FAILURE() << file << ": " << (message ? message : "failed") << " [" << sql << "]";
    sqlite3_free(message);
  }
  sqlite3_close_v2(db);
}

}  // namespace

// With version 0 the tables of every step above 0 are dropped; with version 1 those of step 1
// stay. Each table is dropped from the file its step names.
void makeUnversionedDatabase(const std::string& path, int version) {
  ASSERT_LE(version, 1) << "files store their version from version 1 on";
  std::string mainSql, platformSql;
  for (const mm::db::SchemaStep& step : mm::db::schemaSteps()) {
    if (step.version <= version) continue;
    for (const std::string& table : step.tables)
      (step.file == mm::db::DbFile::Main ? mainSql : platformSql) += "DROP TABLE " + table + ";";
  }
  run(path, mainSql + "PRAGMA user_version = 0;");
  run(path + ".platform", platformSql + "PRAGMA user_version = 0;");
}

int storedSchemaVersion(const std::string& file) {
  sqlite3* db = nullptr;
  int version = -1;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    version = sqlite3_column_int(st, 0);
  // Finalizing and closing accept null, so this also serves when the open or prepare failed.
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return version;
}

void storeSchemaVersion(const std::string& file, int version) {
  run(file, "PRAGMA user_version = " + std::to_string(version));
}

}  // namespace mm::test
