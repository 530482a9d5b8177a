// The file-system agent of a media agent's client (createFSAgentOnMA and
// its host entry) and the wake-up of the entity extraction service
// (doEEWakeup and its host entry), on the answers the outside world is
// configured to give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaAgentSettingsFixture.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentSettings.h"
#include "platform/db/DBtran.h"
#include "platform/effects/Family.h"
#include "platform/log/LogSink.h"

namespace {

using mm::effects::Family;
using mm::test::MediaAgentSettingsTest;

constexpr char kDeconfigure[] = "RemoteService DeconfigureAgent ma1";

class MediaAgentSettingsAgent : public MediaAgentSettingsTest {
 protected:
  long long applications() { return db.count("APP_Application", "clientId = 1"); }
  long long typeEntries() { return db.count("APP_WexType", "type = 29"); }
};

TEST_F(MediaAgentSettingsAgent, FileSystemAgentIsMadeOnceAndDeconfigured) {
  mm::test::answer(Family::RemoteService, "DeconfigureAgent", "ma1", 0);
  EXPECT_EQ(createFSAgentOnMA(1, 3), 1);
  EXPECT_EQ(applications(), 1);
  EXPECT_EQ(typeEntries(), 1);
  EXPECT_EQ(value("SELECT a.appTypeId || ',' || a.instance || ',' || b.name || ',' || a.subclientName FROM "
                  "APP_Application a JOIN APP_BackupSetName b ON b.id = a.backupSet WHERE a.clientId = 1"),
            "29,1,defaultBackupSet,default");
  EXPECT_EQ(mm::test::callTextsWithArguments(db),
            std::vector<std::string>{std::string(kDeconfigure) + R"(: ["appType=29","os=7","value=3"])"});

  // It has one now: 1, nothing written, nothing deconfigured.
  EXPECT_EQ(createFSAgentOnMA(1, 3), 1);
  EXPECT_EQ(applications(), 1);
  EXPECT_EQ(mm::test::callTexts(db).size(), 1u);
}

TEST_F(MediaAgentSettingsAgent, FileSystemAgentFailures) {
  // No file-system agent for its operating system (fetch result 4): both
  // lines, type 0, nothing written.
  db.exec("UPDATE simOperatingSystem SET OSType = 9");
  {
    mm::log::Capture capture;
    EXPECT_EQ(createFSAgentOnMA(1, 0), 0);
    EXPECT_TRUE(capture.contains("FS agent is not supported for this MA [1]."));
    EXPECT_TRUE(capture.contains("FS agent [0] is not supported for this MA [1]."));
  }
  EXPECT_EQ(applications(), 0);
  db.exec("UPDATE simOperatingSystem SET OSType = 2");

  // The application id cannot be made: the type entry made before it in
  // the same transaction is rolled back.
  refuseWrites(db, "APP_Application");
  EXPECT_EQ(createFSAgentOnMA(1, 0), 0);
  EXPECT_EQ(typeEntries(), 0);
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  db.exec("DROP TRIGGER refuse_APP_Application_INSERT");

  // A deconfiguration that nothing answers only informs: logged, and the
  // agent made (the call committed it) is the client's: 1.
  {
    mm::log::Capture capture;
    EXPECT_EQ(createFSAgentOnMA(1, 0), 1);
    EXPECT_TRUE(capture.contains("Unable to deconfigure the created FS agent [29] on MA [1] with error string "
                                 "[not reachable]"));
  }
  EXPECT_EQ(applications(), 1);
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{kDeconfigure});

  // An id wider than 32 bits is refused, never cut to client 1.
  EXPECT_EQ(createFSAgentOnMA((uint64_t{1} << 32) + 2, 0), 0);
}

TEST_F(MediaAgentSettingsAgent, TypeEntryOfAClientThatHasTheAgent) {
  db.insert("APP_Application", {{"clientId", 1}, {"appTypeId", 29}});
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  EXPECT_EQ(insertAppTypeIntoAPPWEXNameTable(1, 29, &tran), 0x230006f7);
  EXPECT_EQ(insertAppTypeIntoAPPWEXNameTable(1, 33, &tran), 0);
  EXPECT_EQ(tran.rollbackTran(), 0);
  EXPECT_EQ(db.count("APP_WexType", "type = 33"), 0);
}

// Through the host's entry, as the request runs: a deconfiguration that
// nothing answers leaves the request served, the agent with its rows and
// the recorded call.
TEST_F(MediaAgentSettingsAgent, HostEntryWithTheDeconfigurationUnansweredIsServed) {
  const auto run = callWords("EvMediaMgr::createFSAgentOnMA", {1, 0, 3});
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(run.replies.empty());
  EXPECT_FALSE(run.exitsFailed());
  EXPECT_EQ(applications(), 1);
  EXPECT_EQ(typeEntries(), 1);
  EXPECT_EQ(db.count("APP_BackupSetName"), 1);
  EXPECT_EQ(mm::test::callResults(db), std::vector<std::string>{std::string(kDeconfigure) + ": not reachable"});
}

TEST_F(MediaAgentSettingsAgent, HostEntryReadsTheIdFromTwoWordsAndTheValueFromTheThird) {
  mm::test::answer(Family::RemoteService, "DeconfigureAgent", "", 0);
  const auto run = callWords("EvMediaMgr::createFSAgentOnMA", {1, 0, 6});
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(mm::test::callTextsWithArguments(db),
            std::vector<std::string>{std::string(kDeconfigure) + R"(: ["appType=29","os=7","value=6"])"});
  // Word 2 makes the id wider than 32 bits: refused with a failure reply.
  const auto wide = callWords("EvMediaMgr::createFSAgentOnMA", {1, 1, 6});
  EXPECT_EQ(wide.result, 0);
  ASSERT_EQ(wide.replies.size(), 1u);
  EXPECT_EQ(applications(), 1);
}

struct Wakeup {
  const char* name;
  int attach;        // the answer code of the attach (-1: none configured)
  int receive;       // of the receive (-1: none)
  std::string body;  // the receive's answer
  int result;
  std::vector<std::string> lines;  // logged, in this order among the lines
};

TEST_F(MediaAgentSettingsAgent, WakeupAnswersTheReplyStatus) {
  const std::string host = "ma1.example.test*ma1";
  const Wakeup cases[] = {
      {"status 5", 0, 0, "0x0e000918 05000000", 5, {"Error status [5]"}},
      {"status 0", 0, 0, "0x0e000918 00000000", 0, {"Successfully wake up entity extraction service on MA"}},
      {"a reply longer than its block is cut", 0, 0, "0x0e000918 07000000" + std::string(60, 'f'), 7, {}},
      {"another message type: two lines", 0, 0, "0x0e000919 00000000", -1,
       {"received unexpected msg type 0xE000919 from [" + host + "]",
        "Error[received unexpected msg type from  " + host + "]"}},
      {"nothing answers the attach", -1, -1, "", -1, {"TimedOut [False]"}},
      {"the receive times out", 0, 110, "", -1, {"receiveXDRMessage from KVMA failed", "TimedOut [True]"}},
  };
  for (const Wakeup& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM PlatformAnswers", {}, mm::db::DbFile::Platform);
    if (c.attach >= 0) mm::test::answer(Family::RemoteService, "Attach_RemoteDLL", "", c.attach);
    mm::test::answer(Family::RemoteService, "SendXDRMessage", "", 0);
    if (c.receive >= 0) mm::test::answer(Family::RemoteService, "ReceiveXDRMessage", "", c.receive, c.body);
    mm::log::Capture capture;
    EXPECT_EQ(mgr.doEEWakeup(1), c.result);
    for (const std::string& line : c.lines) EXPECT_TRUE(capture.contains(line)) << line;
  }
  // The request sent: the library names and the client id, then 28 zeros.
  const auto sent = mm::test::callTextsWithArguments(db);
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent[1].find(R"("sLNKVSEARCHOPERATION","timeout=180","type=0x0e000917","01000000)" + std::string(56, '0')),
            std::string::npos)
      << sent[1];
}

TEST_F(MediaAgentSettingsAgent, WakeupWithoutAHostNameMakesNoNetworkCall) {
  mm::log::Capture capture;
  EXPECT_EQ(mgr.doEEWakeup(404), -1);
  EXPECT_TRUE(capture.contains("Failed to get content analyzer client mangled name."));
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  // Through the host's entry, by word 1.
  mm::test::answer(Family::RemoteService, "Attach_RemoteDLL", "", 0);
  mm::test::answer(Family::RemoteService, "SendXDRMessage", "", 0);
  mm::test::answer(Family::RemoteService, "ReceiveXDRMessage", "", 0, "0x0e000918 00000000");
  const auto woken = callWords("EvMediaMgr::doEEWakeup", {1});
  EXPECT_EQ(woken.result, 0);
  EXPECT_FALSE(woken.failureMarked);
  // A status other than 0 is a failure the host is told of.
  mm::test::answer(Family::RemoteService, "ReceiveXDRMessage", "", 0, "0x0e000918 05000000");
  const auto refused = callWords("EvMediaMgr::doEEWakeup", {1});
  EXPECT_EQ(refused.result, 5);
  EXPECT_TRUE(refused.failureMarked);
}

}  // namespace
