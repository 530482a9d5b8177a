// Audit and alert rows in the platform file: their content, their binding
// to the handler's transaction, and failed writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "support/TestDb.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/audit/EvGuiAudit.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"

namespace {

using mm::db::DbFile;
using mm::db::asInt;
using mm::db::asText;

// Drives audit records and alerts through to their rows in the platform file and reads them back
// with SQL. The fill helpers build one known record of each kind, which the tests then write
// alone, inside a handler's transaction, beside another thread's open transaction, or against a
// write that fails. HandlerWork stands for the handler's own data in the main file, so a test can
// tell the fate of that data from the fate of the audit and alert rows.
class AuditRows : public ::testing::Test {
 protected:
  mm::test::TestDb db{{"CREATE TABLE HandlerWork (id INTEGER PRIMARY KEY, v INTEGER)"}};
};

// Adds two parameters, one through each overload: the first carries arguments, the second an old
// and a new value. Tests that expect numParam or paramCount to be 2 depend on this.
void fillAudit(EvGuiAudit& audit) {
  audit.SetEntityParam(static_cast<KvEntities::EntityType>(9), 14);
  audit.setGUIAuditOperation(0x5400006A, 77);
  EvMessageContainer param;
  param.SetMessageID(0x550000BF, true);
  param << "lib1" << 5;
  audit.addGUIAuditParam(param, 0, 0, nullptr, nullptr);
  // Reusing param with true drops "lib1" and 5, so the second parameter does not repeat the first
  // one's arguments.
  param.SetMessageID(0x55000505, true);
  audit.addGUIAuditParam(param, std::string("old"), std::string("new"));
}

// Leaves two event messages in the alert, one from SetComments and one from the streamed text,
// which AlertRow looks for in the events column.
void fillAlert(EvAlertEx& alert) {
  alert.setAlert(2001);
  alert.setCondition(12);
  alert.setDomionId(2, nullptr);
  alert.setLibraryId(14, "lib1");
  alert.setWhomId(77, "user");
  alert.setComment("refused");
  alert.SetComments(3);
  alert << "arg";
  alert.fmtMsgString("user %d may not change library %d", 77, 14);
}

TEST_F(AuditRows, AuditRecordRow) {
  EvGuiAudit audit(nullptr);
  EXPECT_EQ(0, audit.numParam());
  // A record without parameters succeeds but writes no row, so a handler that changed nothing
  // leaves no trace.
  EXPECT_EQ(0, audit.guiAudit(0));  // nothing to write
  EXPECT_EQ(0, db.count("AuditTrail", "", {}, DbFile::Platform));

  fillAudit(audit);
  EXPECT_EQ(2, audit.numParam());
  ASSERT_EQ(0, audit.guiAudit(0));
  auto rows = db.rows("SELECT userId, operationId, entityType, entityId, paramCount, params FROM AuditTrail", {},
                      DbFile::Platform);
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(77, asInt(rows[0][0]));
  EXPECT_EQ(0x5400006A, asInt(rows[0][1]));
  EXPECT_EQ(9, asInt(rows[0][2]));
  EXPECT_EQ(14, asInt(rows[0][3]));
  EXPECT_EQ(2, asInt(rows[0][4]));
  // The parameters are stored as one JSON array in a single column, so they are parsed before
  // comparing; key order and spacing then do not matter.
  const auto params = nlohmann::json::parse(asText(rows[0][5]));
  ASSERT_EQ(2u, params.size());
  EXPECT_EQ(0x550000BF, params[0]["messageId"]);
  EXPECT_EQ(nlohmann::json::parse(R"([{"kind":11,"value":"lib1"},{"kind":5,"value":5}])"),
            params[0]["arguments"]);
  EXPECT_EQ("old", params[1]["oldValue"]);
  EXPECT_EQ("new", params[1]["newValue"]);

  // Written records start the next one empty.
  EXPECT_EQ(0, audit.numParam());
  EXPECT_EQ(0, audit.guiAudit(0));
  EXPECT_EQ(1, db.count("AuditTrail", "", {}, DbFile::Platform));
}

TEST_F(AuditRows, AlertRow) {
  EvAlertEx alert;
  fillAlert(alert);
  ASSERT_EQ(0, alert.sendAlert(0, 0, 0));
  ASSERT_EQ(0, alert.sendAlert(0, 0, 0));  // each send is a row
  auto rows = db.rows(
      "SELECT alertId, condition, whomId, domionId, libraryId, libraryName, comment, message, events FROM Alerts",
      {}, DbFile::Platform);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(2001, asInt(rows[0][0]));
  EXPECT_EQ(12, asInt(rows[0][1]));
  EXPECT_EQ(77, asInt(rows[0][2]));
  EXPECT_EQ(2, asInt(rows[0][3]));
  EXPECT_EQ(14, asInt(rows[0][4]));
  EXPECT_EQ("lib1", asText(rows[0][5]));
  EXPECT_EQ("refused", asText(rows[0][6]));
  EXPECT_EQ("user 77 may not change library 14", asText(rows[0][7]));
  const auto events = nlohmann::json::parse(asText(rows[0][8]));
  ASSERT_EQ(2u, events.size());
  // Event 0 comes from SetComments(3), event 1 from the streamed "arg"; the order of the calls is
  // kept.
  EXPECT_EQ(14, events[0]["kind"]);
  EXPECT_EQ("arg", events[1]["text"]);
}

// Records made inside the handler's transaction share its fate; a refusal
// alert, sent at once, stands either way.
TEST_F(AuditRows, RowsBelongToTheHandlersTransaction) {
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    // The rolled back pass leaves its at-once alert behind, so both tables are emptied before each
    // pass to keep the counts exact.
    db.exec("DELETE FROM AuditTrail", {}, DbFile::Platform);
    db.exec("DELETE FROM Alerts", {}, DbFile::Platform);
    DBtran tran;
    ASSERT_EQ(0, tran.startTran());
    db.exec("INSERT INTO HandlerWork (v) VALUES (1)");
    EvGuiAudit audit(&tran);
    fillAudit(audit);
    EXPECT_EQ(0, audit.guiAudit(0));
    EvAlertEx alert;
    fillAlert(alert);
    EXPECT_EQ(0, alert.sendAlert(0, 0, 0));
    // Sends the same alert a second time by the immediate path, so the two ways of sending can be
    // compared within one transaction.
    EXPECT_EQ(0, alert.sendAlertAtOnce());
    // Nothing of the handler's work is committed yet. The audit row and the ordinary alert are not
    // visible either; the single alert counted below is the one sent at once.
    EXPECT_EQ(0, db.committedCount("HandlerWork"));
    EXPECT_EQ(0, db.count("AuditTrail", "", {}, DbFile::Platform));
    EXPECT_EQ(1, db.count("Alerts", "", {}, DbFile::Platform));
    ASSERT_EQ(0, commit ? tran.commitTran(false) : tran.rollbackTran());
    EXPECT_EQ(commit ? 1 : 0, db.count("AuditTrail", "", {}, DbFile::Platform));
    // A commit adds the ordinary alert to the immediate one, giving 2; a rollback drops it and
    // leaves 1.
    EXPECT_EQ(commit ? 2 : 1, db.count("Alerts", "", {}, DbFile::Platform));
  }
}

// The stage variable moves the two threads in step: 0 while the holder starts, 1 once its insert
// is done and the transaction is open, 2 when it may roll back, and -1 if the transaction could
// not start.
TEST_F(AuditRows, WrittenWhileAnotherThreadHoldsTheMainWriteLock) {
  // Another host thread holds an open write transaction on the main file;
  // audit and alert writes go to the platform file and do not wait for it.
  std::atomic<int> stage{0};
  std::thread holder([&] {
    DBtran tran;
    if (tran.startTran() != 0) {
      // Any value other than 0 ends the main thread's spin; without this a failed start would
      // leave it spinning forever.
      stage = -1;
      return;
    }
    mm::db::execSql(DbFile::Main, "INSERT INTO HandlerWork (v) VALUES (2)");
    stage = 1;
    while (stage.load() == 1) std::this_thread::yield();
    tran.rollbackTran();
  });
  while (stage.load() == 0) std::this_thread::yield();
  ASSERT_EQ(1, stage.load());
  EvGuiAudit audit(nullptr);
  fillAudit(audit);
  EvAlertEx alert;
  fillAlert(alert);
  // Both writes run while stage is still 1, so the holder's transaction is certainly open. The
  // results are only kept here and checked after the holder has been joined.
  const int auditResult = audit.guiAudit(0);
  const int alertResult = alert.sendAlert(0, 0, 0);
  // Must come before the join: the holder spins until stage leaves 1, so joining first would never
  // return.
  stage = 2;
  holder.join();
  EXPECT_EQ(0, auditResult);
  EXPECT_EQ(0, alertResult);
  EXPECT_EQ(1, db.count("AuditTrail", "", {}, DbFile::Platform));
  EXPECT_EQ(1, db.count("Alerts", "", {}, DbFile::Platform));
}

// Dropping the tables makes every write fail. Each failure has to show twice, as -1 to the caller
// and as exactly one error line in the log.
TEST_F(AuditRows, FailedWritesLogAnErrorLine) {
  db.exec("DROP TABLE AuditTrail", {}, DbFile::Platform);
  db.exec("DROP TABLE Alerts", {}, DbFile::Platform);
  mm::log::Capture capture;
  EvGuiAudit audit(nullptr);
  fillAudit(audit);
  EXPECT_EQ(-1, audit.guiAudit(0));
  EXPECT_EQ(0, audit.numParam());  // never lent to the next record
  EvAlertEx alert;
  fillAlert(alert);
  EXPECT_EQ(-1, alert.sendAlert(0, 0, 0));
  EXPECT_EQ(1, capture.count(mm::log::Level::Error, "failed to write the audit record"));
  EXPECT_EQ(1, capture.count(mm::log::Level::Error, "failed to write the alert"));
}

// A record whose row could not be written leaves nothing in the next one.
TEST_F(AuditRows, TheNextRecordHoldsOnlyItsOwnParameters) {
  EvGuiAudit audit(nullptr);
  fillAudit(audit);
  // Unlike a dropped table, this failure hits one write only, so the same audit object can succeed
  // on its next record.
  mm::db::fault::failNth(mm::db::fault::FaultOn::PlatformWrite, 1);
  {
    mm::log::Capture quiet;
    EXPECT_EQ(-1, audit.guiAudit(0));
  }
  EvMessageContainer param;
  param.SetMessageID(0x55000638, true);
  param << 70;
  audit.addGUIAuditParam(param, 0, 0, nullptr, nullptr);
  ASSERT_EQ(0, audit.guiAudit(0));
  auto rows = db.rows("SELECT paramCount, params FROM AuditTrail", {}, DbFile::Platform);
  ASSERT_EQ(1u, rows.size());
  // Would be 3 if the two parameters of the failed record had stayed in the object.
  EXPECT_EQ(1, asInt(rows[0][0]));
  EXPECT_EQ(0x55000638, nlohmann::json::parse(asText(rows[0][1]))[0]["messageId"]);
}

TEST(EvGuiAudit, WideValuesBecomeUtf8) {
  EvGuiAudit audit(nullptr);
  EvMessageContainer param;
  param.SetMessageID(1, true);
  // U+00E9 becomes the two bytes C3 A9. U+1F600 lies above U+FFFF and needs four, F0 9F 98 80, so
  // both a short and the longest UTF-8 form are covered.
  audit.addGUIAuditParam(param, 0, 0, L"caf\u00e9", L"\U0001F600");
  ASSERT_EQ(1, audit.numParam());
  EXPECT_EQ("caf\xC3\xA9", audit.params()[0].oldValue);
  EXPECT_EQ("\xF0\x9F\x98\x80", audit.params()[0].newValue);
}

}  // namespace
