// Binding objects: the transaction they join, the base they run on, and
// what their destruction leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Db/Tbl/MMConfigs.h"
#include "Db/Tbl/MMDataPath.h"
#include "support/TestDb.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::DbTest;

TEST_F(DbTest, BindingWithoutTransactionJoinsNothingAndLogsNothing) {
  mm::log::Capture capture;
  MMConfigs binding(nullptr);
  EXPECT_EQ(binding.tran(), nullptr);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(DbTest, BindingOnATransactionSharesItsFate) {
  auto tran = std::make_unique<DBtran>();
  ASSERT_EQ(tran->startTran(), 0);
  MMConfigs writer(tran.get());
  EXPECT_EQ(writer.tran(), tran.get());
  std::strcpy(writer.getDataPtr()->name, "MMS2_CONFIG_ROLLED_BACK");
  ASSERT_EQ(writer.rowInsert(), 0);
  EXPECT_EQ(db.committedCount("MMConfigs"), 0);
  ASSERT_EQ(tran->rollbackTran(), 0);
  EXPECT_EQ(db.count("MMConfigs"), 0);
  tran.reset();  // the transaction lets go of the objects that joined it
  EXPECT_EQ(writer.tran(), nullptr);
}

TEST_F(DbTest, OldBaseBuildsNoRowDescriptor) {
  DBtable::b_newDBBase = 0;
  {
    MMDataPath binding(nullptr);
    EXPECT_EQ(binding.m_rowDescriptor, nullptr);
    EXPECT_EQ(binding.connObject()->indicators(), nullptr);
  }
  DBtable::b_newDBBase = 1;
  MMDataPath binding(nullptr);
  EXPECT_NE(binding.m_rowDescriptor, nullptr);
  EXPECT_EQ(binding.m_serialField, &binding.getDataPtr()->DataPathId);
}

}  // namespace
