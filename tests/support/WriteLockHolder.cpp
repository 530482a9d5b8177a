// WriteLockHolder (WriteLockHolder.h).
#include "support/WriteLockHolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace mm::test {

WriteLockHolder::WriteLockHolder(const std::string& path) {
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would put it off to the first
  // write.
  EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
}

WriteLockHolder::~WriteLockHolder() {
  // Nothing was written: the rollback just ends the transaction.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

}  // namespace mm::test
