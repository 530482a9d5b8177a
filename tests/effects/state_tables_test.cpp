// The task, schedule and work-queue tables of the main file take and give
// back one row each.
#include <gtest/gtest.h>

#include "support/TestDb.h"

namespace mm::effects {
namespace {

using db::asInt;
using db::asText;

// Puts the same seven columns into each table in turn and reads them back by the id that the
// insert returned, so the three tables must keep these column names in common. The quotes and
// angle brackets in the arguments must come back unchanged.
TEST(StateTables, EachTableWritesAndReadsOneRow) {
  test::TestDb db;
  for (const char* table : {"Tasks", "Schedules", "WorkQueue"}) {
    SCOPED_TRACE(table);
    int64_t id = db.insert(table, {{"kind", int64_t{25}},
                                   {"ownerUserId", int64_t{3}},
                                   {"entityType", int64_t{11}},
                                   {"entityId", int64_t{42}},
                                   {"state", int64_t{1}},
                                   {"arguments", std::string("<args dir=\"/cache\"/>")},
                                   {"time", int64_t{1765500000}}});
    // An ASSERT leaves the whole test, so a failed insert also keeps the later tables from being
    // tried.
    ASSERT_GT(id, 0);
    auto rows = db.rows(std::string("SELECT kind, ownerUserId, entityType, entityId, state, arguments, time FROM ") +
                            table + " WHERE id = :id",
                        {id});
    // The checks below index row 0, which must exist.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(asInt(rows[0][0]), 25);
    EXPECT_EQ(asInt(rows[0][1]), 3);
    EXPECT_EQ(asInt(rows[0][2]), 11);
    EXPECT_EQ(asInt(rows[0][3]), 42);
    EXPECT_EQ(asInt(rows[0][4]), 1);
    EXPECT_EQ(asText(rows[0][5]), "<args dir=\"/cache\"/>");
    EXPECT_EQ(asInt(rows[0][6]), 1765500000);
  }
}

}  // namespace
}  // namespace mm::effects
