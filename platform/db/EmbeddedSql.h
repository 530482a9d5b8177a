// The SQL files compiled into the library (generated from db/sqlite/ by
// cmake/layers/db.cmake): schema files of both database files, and the SQL
// bodies of stored procedures and queries, each list in file-name order.
#pragma once

#include <cstddef>

namespace mm::db::detail {

struct EmbeddedSql {
  const char* name;  // file name without ".sql"
  const char* text;
};

struct EmbeddedSqlList {
  const EmbeddedSql* items;
  size_t count;
};

EmbeddedSqlList schemaMainSql();
EmbeddedSqlList schemaPlatformSql();
EmbeddedSqlList procedureSql();
EmbeddedSqlList querySql();

}  // namespace mm::db::detail
