// A database with the rows of index pools, caches, access paths and their
// clients that the index cache tests build their cases from.
#pragma once

#include <cstdint>
#include <string>

#include "support/TestDb.h"

namespace mm::test {

// Builds index pools, caches and their access paths one row at a time, so a test states just the
// values it cares about and the rest get working defaults. Each insert helper returns the value of
// db.insert as an int, and the rows chain through it: a pool's id goes into cache(), and a cache's
// id with a client's id goes into path(). Reading back is left to number(), which fetches a single
// integer by key.
class IndexCacheTest : public DbTest {
 protected:
  int client(int id, const std::string& name) {
    return static_cast<int>(db.insert("APP_Client", {{"id", int64_t{id}}, {"name", name}}));
  }
  int pool(const std::string& name, int shared = 0, int ageingDays = 0) {
    return static_cast<int>(db.insert(
        "IdxPool", {{"Description", name}, {"isShared", int64_t{shared}}, {"AgeingDays", int64_t{ageingDays}}}));
  }
  // TYPE 1 regular, 2 deduplication database.
  int cache(int poolId, const std::string& name, int type = 1, int catalogServer = 0) {
    return static_cast<int>(db.insert("IdxCache", {{"IdxPoolId", int64_t{poolId}},
                                                   {"Description", name},
                                                   {"IdxCacheType", int64_t{type}},
                                                   {"CatalogServerClientId", int64_t{catalogServer}}}));
  }
  int path(int cacheId, int clientId, const std::string& dir) {
    return static_cast<int>(db.insert("IdxAccessPath", {{"IdxCacheId", int64_t{cacheId}},
                                                        {"ClientId", int64_t{clientId}},
                                                        {"Path", dir},
                                                        {"Enabled", int64_t{1}},
                                                        {"SoftState", int64_t{1}}}));
  }
  // Binds the key as the statement's one parameter and takes the first column of the first row. No
  // row gives -1, so a column that may itself hold -1 can't be told from a missing row.
  int64_t number(const std::string& sql, int64_t key) {
    const auto rows = db.rows(sql, {key});
    return rows.empty() ? -1 : mm::db::asInt(rows[0][0]);
  }
};

}  // namespace mm::test
