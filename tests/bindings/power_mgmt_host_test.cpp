// MMPowerMgmtHost: the one table family written as a whole row through
// setValues, whose heap text FailureReason must end up owned by the binding's
// own row buffer; and the defaults of the configuration row structs.
#include <gtest/gtest.h>

#include <cstring>

#include "Db/Tbl/MMConfigCategory.h"
#include "Db/Tbl/MMConfigs.h"
#include "Db/Tbl/MMPowerMgmtHost.h"
#include "support/TestDb.h"
#include "platform/db/DBtable.h"

namespace {

using mm::test::DbTest;

// Copies the text into a new char[] block, one byte longer than its length for the terminator, and
// hands ownership to the caller. The text must not be null; sampleHost checks that before calling.
char* heapText(const char* text) {
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

// Builds a row with every field set, so that a column lost on the way shows up in expectSameHost.
// isEnabled and NoPowerOff both hold 1, so a swap of those two would not be noticed.
MMPowerMgmtHost_t sampleHost(int hostId, const char* failureReason) {
  MMPowerMgmtHost_t row;
  row.HostId = hostId;
  row.isEnabled = 1;
  row.LastPowerMgmtUpdateTime = 1700000000001LL;
  row.ControllerNode = 41;
  row.PowerStatus = 3;
  row.Flags = 1024;
  row.NoPowerOff = 1;
  row.LastAccessTime = 1700000000002LL;
  row.UseCountForIndexServer = 5;
  row.FailedPowerOperation = 2;
  row.FailureReason = failureReason ? heapText(failureReason) : nullptr;
  row.ClientGroupId = 9;
  // Equals 4294967303, which cut to 32 bits would read back as 7.
  row.PowerStateTransitTime = 4294967296LL + 7;
  return row;
}

// Compares field by field, and FailureReason by content, because two rows that each own their text
// have different pointers.
void expectSameHost(const MMPowerMgmtHost_t& got, const MMPowerMgmtHost_t& want) {
  EXPECT_EQ(got.HostId, want.HostId);
  EXPECT_EQ(got.isEnabled, want.isEnabled);
  EXPECT_EQ(got.LastPowerMgmtUpdateTime, want.LastPowerMgmtUpdateTime);
  EXPECT_EQ(got.ControllerNode, want.ControllerNode);
  EXPECT_EQ(got.PowerStatus, want.PowerStatus);
  EXPECT_EQ(got.Flags, want.Flags);
  EXPECT_EQ(got.NoPowerOff, want.NoPowerOff);
  EXPECT_EQ(got.LastAccessTime, want.LastAccessTime);
  EXPECT_EQ(got.UseCountForIndexServer, want.UseCountForIndexServer);
  EXPECT_EQ(got.FailedPowerOperation, want.FailedPowerOperation);
  if (want.FailureReason == nullptr) {
    EXPECT_EQ(got.FailureReason, nullptr);
  } else {
    // On failure this leaves only the helper: the last two fields go unchecked and the calling
    // test carries on, though marked as failed. It also keeps a null pointer from the text
    // comparison.
    ASSERT_NE(got.FailureReason, nullptr);
    EXPECT_STREQ(got.FailureReason, want.FailureReason);
  }
  EXPECT_EQ(got.ClientGroupId, want.ClientGroupId);
  EXPECT_EQ(got.PowerStateTransitTime, want.PowerStateTransitTime);
}

TEST(PowerMgmtHostRow, AssigningANullFailureReasonFreesTheTargetsText) {
  MMPowerMgmtHost_t target = sampleHost(1, "powered off by hand");
  const MMPowerMgmtHost_t source = sampleHost(2, nullptr);
  // The comparison below sees only that the pointer became null. A missed release of the old text
  // would show up in a leak-checking build, not in the expectations.
  target = source;
  expectSameHost(target, source);
}

TEST(PowerMgmtHostRow, AssignedFailureReasonOutlivesTheSource) {
  MMPowerMgmtHost_t target = sampleHost(1, "old reason");
  {
    const MMPowerMgmtHost_t source = sampleHost(2, "cloud API refused the stop");
    target = source;
    // The pointers must differ because source is destroyed at the end of this block; a shared
    // pointer would leave target pointing at freed memory.
    EXPECT_NE(target.FailureReason, source.FailureReason);
  }
  EXPECT_STREQ(target.FailureReason, "cloud API refused the stop");
  EXPECT_EQ(target.HostId, 2);
}

TEST(PowerMgmtHostRow, SelfAssignmentKeepsTheText) {
  MMPowerMgmtHost_t row = sampleHost(3, "kept");
  const MMPowerMgmtHost_t& alias = row;
  // An assignment that freed the target's text before copying the source's would read freed memory
  // here, since both are the same row.
  row = alias;
  EXPECT_STREQ(row.FailureReason, "kept");
}

TEST_F(DbTest, PowerMgmtHostRowWrittenThroughSetValuesReadsBackWhole) {
  // The cast gives both list elements the type const char*; a bare nullptr would leave the element
  // type impossible to deduce.
  for (const char* reason : {"no controller reachable", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(reason ? reason : "(null)");
    // Each pass has its own host id, because the row of the first pass is still in the table
    // during the second.
    const int hostId = reason ? 11 : 12;
    MMPowerMgmtHost_t callerRow = sampleHost(hostId, reason);
    {
      MMPowerMgmtHost writer(nullptr);
      writer.setValues(&callerRow);
      if (reason) {
        EXPECT_NE(writer.getDataPtr()->FailureReason, callerRow.FailureReason);
      }
      ASSERT_EQ(writer.rowInsert(true), 0);
    }
    // The caller's row is still its own after the binding is gone.
    if (reason) {
      EXPECT_STREQ(callerRow.FailureReason, reason);
    }

    // A separate binding, so the values compared come from the table and not from the writer's
    // buffer.
    MMPowerMgmtHost reader(nullptr);
    ASSERT_EQ(reader.setWhere("HostId = %d", hostId), 0);
    ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
    expectSameHost(*reader.getDataPtr(), callerRow);
  }
}

TEST_F(DbTest, PowerMgmtHostOfAMediaAgentWithoutARowReadsAsNoData) {
  MMPowerMgmtHost reader(nullptr);
  ASSERT_EQ(reader.setWhere("HostId = %d", 404), 0);
  EXPECT_EQ(getOneRow(&reader, false, -1, 0), 100);
}

// The settings changes of an existing row, in the T-SQL the power-management
// setting writes them.
TEST_F(DbTest, PowerMgmtHostSettingsChangeThroughUpdates) {
  MMPowerMgmtHost_t callerRow = sampleHost(21, nullptr);
  // These starting values differ from what the updates write, so an update that changed nothing is
  // noticed. ClientGroupId starts at 9 and ControllerNode at 41, from sampleHost.
  callerRow.isEnabled = 0;
  callerRow.Flags = 2;
  callerRow.LastPowerMgmtUpdateTime = 5;
  {
    MMPowerMgmtHost writer(nullptr);
    writer.setValues(&callerRow);
    ASSERT_EQ(writer.rowInsert(true), 0);
  }
  MMPowerMgmtHost updater(nullptr);
  // Set once, this clause limits all three updates that follow to host 21.
  ASSERT_EQ(updater.setWhere("HostId = %d", 21), 0);
  // The new Flags value is computed from the stored one: 2 | 1024 gives the 1026 checked below, so
  // the bit already set survives.
  ASSERT_EQ(updater.rowUpdate("ClientGroupId = 0, Flags = Flags | %d", 1024), 0);
  ASSERT_EQ(updater.rowUpdate("isEnabled = %d,LastPowerMgmtUpdateTime = dbo.GetUnixTime(GetUTCDate())", 1),
            0);
  ASSERT_EQ(updater.rowUpdate("ControllerNode = %d", 77), 0);

  // Reads with plain SQL instead of a binding, and fetches the database's current time in the same
  // statement for the time check.
  const auto rows = db.rows(
      "SELECT ClientGroupId, Flags, isEnabled, LastPowerMgmtUpdateTime, ControllerNode, "
      "CAST(strftime('%s','now') AS INTEGER) FROM MMPowerMgmtHost WHERE HostId = 21");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(mm::db::asInt(rows[0][0]), 0);
  EXPECT_EQ(mm::db::asInt(rows[0][1]), 1026);
  EXPECT_EQ(mm::db::asInt(rows[0][2]), 1);
  const long long now = mm::db::asInt(rows[0][5]);
  // The update ran before this query, so its time cannot be later than now; 60 seconds are allowed
  // for a slow run.
  EXPECT_GE(mm::db::asInt(rows[0][3]), now - 60);
  EXPECT_LE(mm::db::asInt(rows[0][3]), now);
  EXPECT_EQ(mm::db::asInt(rows[0][4]), 77);
}

TEST(ConfigRows, FreshRowsAreEmpty) {
  // A const object without an initializer compiles only if the struct initializes its own members,
  // which is what this test reads.
  const MMConfigs_t config;
  EXPECT_STREQ(config.name, "");
  EXPECT_STREQ(config.fallBackValueName, "");
  for (int value : {config.value, config.bExposeInGUI, config.nType, config.nMin, config.nMax,
                    config.nConfigSubSystemId}) {
    EXPECT_EQ(value, 0);
  }
  const MMConfigCategory_t category;
  EXPECT_EQ(category.nConfigSubSystemId, 0);
  EXPECT_STREQ(category.name, "");
  EXPECT_EQ(category.displayString, nullptr);
}

}  // namespace
