// The statement cache of a connection: leases by SQL text, bounded by its
// capacity, and hints that find a text's statement again without a lookup
// but never one the cache evicted, finalized or lent to someone else.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "platform/db/StatementCache.h"

using mm::db::detail::StatementCache;

namespace {

class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
  void TearDown() override { sqlite3_close(db); }

  // Leases SQL (with HINT), checks the statement is SQL's, gives it back.
  sqlite3_stmt* use(StatementCache& cache, const std::string& sql, StatementCache::Hint* hint) {
    StatementCache::Lease lease;
    EXPECT_EQ(cache.acquire(db, sql, lease, hint), SQLITE_OK);
    sqlite3_stmt* st = lease.stmt;
    EXPECT_NE(st, nullptr);
    if (st) {
      EXPECT_EQ(std::string(sqlite3_sql(st)), sql);
    }
    cache.release(lease);
    return st;
  }

  sqlite3* db = nullptr;
};

TEST_F(StatementCacheTest, HintFindsItsStatementOnlyWhileTheCacheStillHoldsIt) {
  StatementCache cache(2);
  const std::string a = "SELECT 1", b = "SELECT 2", c = "SELECT 3";
  StatementCache::Hint hint;
  sqlite3_stmt* first = use(cache, a, &hint);
  EXPECT_EQ(use(cache, a, &hint), first);  // found again, nothing prepared
  EXPECT_EQ(cache.size(), 1u);

  // A hint given with another text leads to that text's statement.
  StatementCache::Hint stale = hint;
  use(cache, b, &stale);
  EXPECT_EQ(cache.size(), 2u);

  // Evicting the hinted statement: the hint leads to a new one, the cache
  // stays within its capacity (under the sanitizer, a hint that reached the
  // finalized statement would be caught).
  use(cache, b, nullptr);
  use(cache, c, nullptr);  // evicts a, the least recently used
  EXPECT_EQ(cache.size(), 2u);
  use(cache, a, &hint);
  EXPECT_EQ(cache.size(), 2u);
  sqlite3_stmt* again = use(cache, a, &hint);
  EXPECT_EQ(use(cache, a, &hint), again);

  // After clear() no hint holds.
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  use(cache, a, &hint);
  EXPECT_EQ(cache.size(), 1u);

  // A hint of another cache is not this one's.
  StatementCache other(2);
  StatementCache::Hint otherHint;
  use(other, a, &otherHint);
  use(cache, a, &otherHint);
  EXPECT_EQ(otherHint.cache, &cache);
}

TEST_F(StatementCacheTest, HintedStatementInUseIsNotLentTwice) {
  StatementCache cache(4);
  const std::string sql = "SELECT 1";
  StatementCache::Hint hint;
  use(cache, sql, &hint);
  StatementCache::Lease held;
  ASSERT_EQ(cache.acquire(db, sql, held, &hint), SQLITE_OK);
  StatementCache::Lease second;
  ASSERT_EQ(cache.acquire(db, sql, second, &hint), SQLITE_OK);
  EXPECT_NE(second.stmt, held.stmt);  // a statement of its own, finalized when given back
  EXPECT_EQ(second.entry, nullptr);
  cache.release(second);
  cache.release(held);
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace

// A hint whose owner starts a new one for each new text takes its entry
// without comparing texts; the cache keeps that mark through leases,
// evictions and clear(), and a stale entry is still never reached.
TEST_F(StatementCacheTest, FixedTextHintKeepsItsMarkAndFindsItsStatement) {
  StatementCache cache(2);
  const std::string a = "SELECT 1";
  StatementCache::Hint hint;
  hint.fixedText = true;
  sqlite3_stmt* first = use(cache, a, &hint);
  EXPECT_EQ(use(cache, a, &hint), first);
  use(cache, "SELECT 2", nullptr);
  use(cache, "SELECT 3", nullptr);  // evicts a
  use(cache, a, &hint);              // prepared again, found by its text
  EXPECT_EQ(cache.size(), 2u);
  cache.clear();
  use(cache, a, &hint);
  EXPECT_TRUE(hint.fixedText);
  EXPECT_EQ(hint.cache, &cache);
}

// The first word decides whether a statement's changes are counted and
// whether a read-only text may run: it is the whole first run of letters and
// digits, in any case, after any blanks.
TEST(FirstWordTest, MatchesTheWholeFirstWordInAnyCase) {
  using mm::db::detail::firstWordIs;
  const struct {
    const char* sql;
    bool dml;
  } cases[] = {
      {"INSERT INTO t VALUES (1)", true},
      {"  \n\tupdate t SET a = 1", true},
      {"Delete FROM t", true},
      {"replace INTO t VALUES (1)", true},
      {"INSERT(", true},
      {"INSERTS INTO t", false},
      {"INSERT2 INTO t", false},
      {"INSER INTO t", false},
      {"SELECT 1", false},
      {"", false},
      {"   ", false},
      {"1NSERT INTO t", false},
      {"\xc9NSERT INTO t", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstWordIs(c.sql, {"INSERT", "UPDATE", "DELETE", "REPLACE"}), c.dml) << '"' << c.sql << '"';
  }
  EXPECT_TRUE(firstWordIs("with x AS (SELECT 1) SELECT * FROM x", {"SELECT", "WITH", "VALUES"}));
  EXPECT_FALSE(firstWordIs("WITHOUT", {"SELECT", "WITH", "VALUES"}));
}
