// The audit record of a change told by its XML texts: its row, the id it
// answers, and its binding to the transaction it was made in.
#include <gtest/gtest.h>

#include <string>

#include "platform/audit/KvXmlDiffManagedAudit.h"
#include "platform/db/DBtran.h"
#include "support/TestDb.h"

namespace {

using mm::db::DbFile;

TEST(XmlDiffAudit, OneRowOfTheEntityWithBothTextsAndItsId) {
  mm::test::TestDb db;
  const int64_t first = KvXmlDiffManagedAudit(0x54000098, 7, "", "<Api_X a=\"1\"/>", 0, 1, 0, 21, 5801);
  const int64_t second = KvXmlDiffManagedAudit(0x54000098, 7, "<old/>", "<new/>", 0, 1, 0, 21, 5801);
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  const auto rows = db.rows("SELECT id, userId, operationId, entityType, entityId, paramCount, params FROM AuditTrail "
                            "ORDER BY id",
                            {}, DbFile::Platform);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(mm::db::asInt(rows[0][0]), first);
  EXPECT_EQ(mm::db::asInt(rows[0][1]), 7);
  EXPECT_EQ(mm::db::asInt(rows[0][2]), 0x54000098);
  EXPECT_EQ(mm::db::asInt(rows[0][3]), 21);
  EXPECT_EQ(mm::db::asInt(rows[0][4]), 5801);
  EXPECT_EQ(mm::db::asInt(rows[0][5]), 1);
  EXPECT_EQ(mm::db::asText(rows[0][6]),
            R"([{"arguments":[],"messageId":0,"newValue":"<Api_X a=\"1\"/>","oldValue":""}])");
}

// Made inside a transaction, the record waits for its commit (no id yet)
// and goes with its rollback.
TEST(XmlDiffAudit, HeldByTheTransaction) {
  mm::test::TestDb db;
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(KvXmlDiffManagedAudit(0x54000098, 7, "", "<dropped/>", 0, 1, 0, 21, 5801), 0);
    ASSERT_EQ(tran.rollbackTran(), 0);
  }
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(KvXmlDiffManagedAudit(0x54000098, 7, "", "<kept/>", 0, 1, 0, 21, 5801), 0);
    ASSERT_EQ(tran.commitTran(false), 0);
  }
  const auto rows = db.rows("SELECT params FROM AuditTrail", {}, DbFile::Platform);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(mm::db::asText(rows[0][0]).find("<kept/>"), std::string::npos);
}

}  // namespace
