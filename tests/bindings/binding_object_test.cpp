// Binding objects: the transaction they join, the base they run on, and
// what their destruction leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "Db/KVDBDataType.h"
#include "Db/Tbl/MMConfigs.h"
#include "Db/Tbl/MMDataPath.h"
#include "support/TestDb.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::DbTest;

// The hook is a plain function without state of its own, so it reports what it saw through this
// flag.
bool g_heldWhileJoining = false;
void recordLockWhileJoining(DBtable*) {
  g_heldWhileJoining = DBtable::DBCriticalSection.heldByThisThread();
}
// Stands in for a join that fails, by throwing from inside it.
void refuseJoin(DBtable*) { throw std::runtime_error("join refused"); }

// Installs a join hook for one scope.
class JoinHookScope {
 public:
  // Scopes must not be nested: the destructor sets the hook to null and does not bring back an
  // earlier one.
  explicit JoinHookScope(mm::db::fault::JoinHook hook) { mm::db::fault::setJoinHook(hook); }
  ~JoinHookScope() { mm::db::fault::setJoinHook(nullptr); }
  JoinHookScope(const JoinHookScope&) = delete;
  JoinHookScope& operator=(const JoinHookScope&) = delete;
};

TEST_F(DbTest, BindingJoinsItsTransactionUnderTheCriticalSection) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  // Cleared first, so that a true value below can come only from the join made in this test.
  g_heldWhileJoining = false;
  {
    JoinHookScope hook(&recordLockWhileJoining);
    MMConfigs binding(&tran);
  }
  EXPECT_TRUE(g_heldWhileJoining);
  EXPECT_FALSE(DBtable::DBCriticalSection.heldByThisThread());
}

// The constructor has to swallow the exception, release the critical section and leave the binding
// usable without a transaction.
TEST_F(DbTest, FailedJoinIsLoggedAndTheObjectGoesOnWithoutTheTransaction) {
  mm::log::Capture capture;
  auto tran = std::make_unique<DBtran>();
  ASSERT_EQ(tran->startTran(), 0);
  std::unique_ptr<MMConfigs> binding;
  {
    JoinHookScope hook(&refuseJoin);
    binding = std::make_unique<MMConfigs>(tran.get());
  }
  EXPECT_FALSE(DBtable::DBCriticalSection.heldByThisThread());
  char message[80];
  // The message carries the low 32 bits of the object's address, so the expected text can be built
  // only after the binding exists.
  std::snprintf(message, sizeof message, "MMConfigs Constructor [0x%08x], caught an exception",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(binding.get())));
  // The log line starts with the place where the family is declared; the line number comes from
  // the class, so edits to that header do not break the test.
  const std::string where =
      "include/Db/Tbl/MMConfigs.h:" + std::to_string(MMConfigs::kDeclaredAtLine) + " ";
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, mm::log::Level::Error);
  EXPECT_EQ(capture.lines()[0].text, where + message);

  EXPECT_EQ(binding->tran(), nullptr);
  // Destroyed before the binding is used again: the insert below must commit by itself, with no
  // transaction left to lean on.
  tran.reset();  // the object never held on to it
  std::strcpy(binding->getDataPtr()->name, "MMS2_CONFIG_ON_ITS_OWN");
  EXPECT_EQ(binding->rowInsert(), 0);
  EXPECT_EQ(db.committedCount("MMConfigs"), 1);
}

TEST_F(DbTest, BindingWithoutTransactionJoinsNothingAndLogsNothing) {
  mm::log::Capture capture;
  MMConfigs binding(nullptr);
  EXPECT_EQ(binding.tran(), nullptr);
  EXPECT_TRUE(capture.lines().empty());
}

// The insert is invisible to committed reads while the transaction is open, and gone after the
// rollback. The binding outlives the transaction here, so its pointer must be cleared, not left
// dangling.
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
  // This switch is static and shared with other tests, so it has to return to 1. The checks in
  // between use EXPECT, which carries on after a failure and so still reaches the line that
  // restores it.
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

TEST_F(DbTest, NewBaseFetchFillsTheRowDescriptorValues) {
  // nMax is stored as null explicitly, so the fetch has one null to report beside the two filled
  // columns.
  db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_FETCHED")}, {"value", int64_t{42}},
                          {"nMax", nullptr}});
  MMConfigs binding(nullptr);
  ASSERT_NE(binding.m_rowDescriptor, nullptr);
  ASSERT_EQ(binding.setWhere("name = '%s'", "MMS2_CONFIG_FETCHED"), 0);
  ASSERT_EQ(getOneRow(&binding, false, -1, 0), 0);
  const std::vector<KVDBDataTypeBase*> values = binding.m_rowDescriptor->getData();
  // ASSERT, because the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(values.size(), 8u);
  EXPECT_FALSE(values[0]->isNull());
  EXPECT_EQ(static_cast<KVDB_string*>(values[0])->value(), "MMS2_CONFIG_FETCHED");
  EXPECT_FALSE(values[1]->isNull());
  EXPECT_EQ(static_cast<KVDBInt*>(values[1])->value(), 42);
  EXPECT_TRUE(values[5]->isNull());  // nMax
}

}  // namespace
