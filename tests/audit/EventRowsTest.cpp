// Events raised through EvEvent: the row each leaves in the platform file,
// and its binding to the transaction it was raised in, as alerts have.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/log/EvEvent.h"
#include "support/TestDb.h"

namespace {

using mm::db::DbFile;

class EventRows : public ::testing::Test {
 protected:
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& r : db.rows("SELECT severity || ':' || message FROM Events ORDER BY id", {}, DbFile::Platform))
      out.push_back(mm::db::asText(r[0]));
    return out;
  }
  mm::test::TestDb db{{"CREATE TABLE HandlerWork (id INTEGER PRIMARY KEY, v INTEGER)"}};
};

// A raised event: its severity, message filled from its arguments, the
// values passed, and the drive and media agent set on the event.
TEST_F(EventRows, AnEventRowCarriesItsMessageAndWhatItIsAbout) {
  EvEvent event("test");
  event.setLocaleId(0x0000000000000007LL);
  event.setDriveId(51);
  event.setMAClientId(7);
  event << "ma7" << 5;
  ASSERT_EQ(event.InfoEvent(0x42000075, 123, 256), 0);
  ASSERT_EQ(event.MajorEvent(0x42000076, 0, 0), 0);
  ASSERT_EQ(event.MinorEvent(0x42000075, 0, 0), 0);
  ASSERT_EQ(event.CriticalEvent(0x42000076, 0, 0), 0);
  const auto rows = db.rows(
      "SELECT severity, messageId, arguments, value64, value32, sequenceNumber, driveId, mediaAgentId FROM Events "
      "ORDER BY id",
      {}, DbFile::Platform);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(std::tuple(mm::db::asText(rows[0][0]), mm::db::asInt(rows[0][1]), mm::db::asInt(rows[0][3]),
                       mm::db::asInt(rows[0][4]), mm::db::asInt(rows[0][5]), mm::db::asInt(rows[0][6]),
                       mm::db::asInt(rows[0][7])),
            std::tuple(std::string("info"), int64_t{0x42000075}, int64_t{123}, int64_t{256}, int64_t{7}, int64_t{51},
                       int64_t{7}));
  EXPECT_EQ(mm::db::asText(rows[0][2]), R"([{"kind":11,"value":"ma7"},{"kind":5,"value":5}])");
  std::vector<std::string> severities;
  for (const auto& r : rows) severities.push_back(mm::db::asText(r[0]));
  EXPECT_EQ(severities, (std::vector<std::string>{"info", "major", "minor", "critical"}));
  // The text is the message filled with the arguments, the same as evPrintf.
  char text[1024];
  event.evPrintf(0x42000075, text, sizeof text, 0);
  EXPECT_EQ(messages()[0], std::string("info:") + text);
}

// Raised inside a transaction: written by its commit, dropped by its
// rollback or by the rollback of the savepoint it was raised in.
TEST_F(EventRows, EventsShareTheFateOfTheirTransaction) {
  EvEvent event("test");
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    db.exec("INSERT INTO HandlerWork (v) VALUES (1)");
    ASSERT_EQ(event.InfoEvent(0x42000075, 0, 0), 0);
    EXPECT_EQ(db.committedCount("HandlerWork"), 0);
    EXPECT_EQ(db.count("Events", "", {}, DbFile::Platform), 0);  // held
    ASSERT_EQ(tran.rollbackTran(), 0);
  }
  EXPECT_EQ(db.count("Events", "", {}, DbFile::Platform), 0);
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    ASSERT_EQ(event.MinorEvent(0x42000075, 0, 0), 0);
    {
      DBtran inner;
      ASSERT_EQ(inner.startTran(), 0);
      ASSERT_EQ(event.MajorEvent(0x42000076, 0, 0), 0);
      ASSERT_EQ(inner.rollbackTran(), 0);
    }
    ASSERT_EQ(tran.commitTran(false), 0);
  }
  const auto kept = messages();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].rfind("minor:", 0), 0u);
  // Raised with no transaction: written at once.
  ASSERT_EQ(event.CriticalEvent(0x42000076, 0, 0), 0);
  EXPECT_EQ(db.count("Events", "", {}, DbFile::Platform), 2);
}

}  // namespace
