// The platform's outside calls that handlers share: the directory move tool
// on a media agent (EvExternal::ExecMoveDir), console refresh notices, and
// binary messages of a network session (CKvNetwork XDR steps).  Each is
// recorded, answered only from configuration, and never shows a secret.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/effects/Command.h"
#include "platform/effects/Effects.h"
#include "platform/external/EvExternal.h"
#include "platform/net/CKvNetwork.h"
#include "support/TestDb.h"

namespace {

using mm::effects::Command;
using mm::effects::Family;

class OutsideCalls : public mm::test::DbTest {
 protected:
  OutsideCalls() { db.insert("APP_Client", {{"id", 7}, {"name", "ma7"}}); }
  // family, operation, target, arguments, result of every recorded call.
  std::vector<std::vector<std::string>> recorded() {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : db.rows("SELECT family, operation, target, arguments, result FROM PlatformRequests ORDER BY id",
                                 {}, mm::db::DbFile::Platform)) {
      out.push_back({mm::db::asText(r[0]), mm::db::asText(r[1]), mm::db::asText(r[2]), mm::db::asText(r[3]),
                     mm::db::asText(r[4])});
    }
    return out;
  }
};

// The tool's result is the answer's code (a message id read unsigned from
// 0x23000000 on); -1 whenever it did not run, each such case recorded where
// a call was attempted, and the password never shown.
TEST_F(OutsideCalls, MoveDirRunsOnlyAsAnsweredAndNeverShowsThePassword) {
  ASSERT_EQ(mm::effects::configureAnswer(Family::MoveDir, "getcacheid", "ma7", 42, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(Family::MoveDir, "updateicl", "ma7", 0x23000180, ""), 0);
  const auto tool = [](const char* op, const char* path) {
    Command c("MoveDir");
    c.option("-op").option(op).optionWithArgument("-path").path(path).option("-u").value("svc");
    c.secretInput("pa55word");
    return c;
  };
  struct Case {
    const char* what;
    Command command;
    int client;
    int result;
    const char* recordedAs;  // the result column of its row; null: no row
  };
  const Case cases[] = {
      {"answered", tool("getcacheid", "/idx"), 7, 42, "answered"},
      {"a message id", tool("updateicl", "/idx"), 7, 0x23000180, "answered"},
      {"nothing answers", tool("overwriteicl", "/idx"), 7, -1, "not reachable"},
      {"a quote in the path", tool("getcacheid", "/idx\" ; rm -rf /"), 7, -1, "refused"},
      {"no such client", tool("getcacheid", "/idx"), 8, -1, nullptr},
      {"no operation", Command("MoveDir").option("-path").path("/idx"), 7, -1, nullptr},
      {"an empty operation word is asked", tool("", "/idx"), 7, -1, "not reachable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    EXPECT_EQ(EvExternal(0).ExecMoveDir(2, c.command, false, c.client, nullptr), c.result);
    const auto rows = recorded();
    if (c.recordedAs == nullptr) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "MoveDir");
    EXPECT_EQ(rows[0][2], "ma7");
    EXPECT_EQ(rows[0][4], c.recordedAs);
    EXPECT_EQ(rows[0][3].find("pa55word"), std::string::npos) << rows[0][3];
  }
  // The arguments of an answered call: the operating system, the words, then
  // the password the tool reads after its last option, masked.
  db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
  ASSERT_EQ(EvExternal(0).ExecMoveDir(1, tool("getcacheid", "/idx"), false, 7, nullptr), 42);
  EXPECT_EQ(recorded()[0][3],
            "[\"os=1\",\"MoveDir\",\"-op\",\"getcacheid\",\"-path\",\"/idx\",\"-u\",\"svc\",\"********\"]");
  EXPECT_EQ(recorded()[0][1], "getcacheid");
}

TEST_F(OutsideCalls, RefreshNoticeAndTheMediaAgentsOfALibrary) {
  db.insert("MMLibraryController", {{"LibraryControllerId", 1}, {"LibraryId", 3}, {"ClientId", 9}});
  db.insert("MMLibraryController", {{"LibraryControllerId", 2}, {"LibraryId", 3}, {"ClientId", 7}});
  std::vector<int> agents{99};
  EvExternal external(0);
  ASSERT_EQ(external.getMAsforLibrary(3, agents), 0);
  const std::vector<int> expected{7, 9};
  ASSERT_EQ(agents, expected);
  ASSERT_EQ(external.getMAsforLibrary(4, agents), 0);
  EXPECT_TRUE(agents.empty());

  EXPECT_EQ(external.sendAutoRefreshUpdateGUM(3, KvEntities::EntityType(9), 5, &expected), 0);
  EXPECT_EQ(external.sendAutoRefreshUpdateGUM(7, KvEntities::EntityType(11), 5, nullptr), 0);
  const auto rows = recorded();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"RemoteService", "sendAutoRefreshUpdateGUM", "consoles",
                                               "[\"3\",\"9\",\"5\",\"7\",\"9\"]", "recorded"}));
  EXPECT_EQ(rows[1][3], "[\"7\",\"11\",\"5\"]");
}

// The network retry notice names the client (its id when it has no row) and
// carries the values as given; a configured failure is told.
TEST_F(OutsideCalls, NetworkRetryNotice) {
  EvExternal external(0);
  EXPECT_EQ(external.notifyTidorcSetNetworkRetryInterval(7, 1, 30, 5), 0);
  EXPECT_EQ(external.notifyTidorcSetNetworkRetryInterval(8, 0, 0, 2), 0);
  const auto rows = recorded();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"RemoteService", "notifyTidorcSetNetworkRetryInterval", "ma7",
                                               "[\"retry=1\",\"frequency=30\",\"count=5\"]", "recorded"}));
  EXPECT_EQ(rows[1][2], "8");
  // The notice only informs: refused, it is recorded so and is no failure.
  ASSERT_EQ(mm::effects::configureAnswer(Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "ma7", 5, ""),
            0);
  EXPECT_EQ(external.notifyTidorcSetNetworkRetryInterval(7, 1, 30, 5), 0);
  EXPECT_EQ(recorded().back()[4], "answered");
}

// One request and one reply of a remote library: the body goes out in hex,
// the reply's type and body come from the configured answer, cut to the
// caller's block.
TEST_F(OutsideCalls, BinaryMessagesOfASession) {
  kvsExecuteRemoteDllType descriptor;
  std::strncpy(descriptor.libraryName, "sLNKVSEARCHOPERATION", 256);
  std::strncpy(descriptor.entryName, "sLPKVSEARCHOPERATION", 256);
  CKvNetwork net;
  bool timedOut = true;
  // Not reachable until answered.
  EXPECT_TRUE(net.Attach_RemoteDLL("ca1", descriptor, nullptr, 180, timedOut).IsError());
  EXPECT_FALSE(timedOut);
  for (const char* step : {"Attach_RemoteDLL", "SendXDRMessage"}) {
    ASSERT_EQ(mm::effects::configureAnswer(Family::RemoteService, step, "ca1", 0, ""), 0);
  }
  ASSERT_EQ(mm::effects::configureAnswer(Family::RemoteService, "ReceiveXDRMessage", "ca1", 0,
                                         "0x0e000918 0500000001020304ffffffffffffffffffffffffffffffffffffff"),
            0);
  ASSERT_FALSE(net.Attach_RemoteDLL("ca1", descriptor, nullptr, 180, timedOut).IsError());

  unsigned char request[32] = {};
  const int clientId = 12;
  std::memcpy(request, &clientId, sizeof clientId);
  kvsDatabuf_v2 buffer;
  buffer.setExternalBuffer(request, sizeof request);
  ASSERT_FALSE(net.SendXDRMessage(0x0e000917, buffer, 0, 180, timedOut).IsError());

  unsigned char reply[8];
  std::memset(reply, 0, sizeof reply);
  buffer.setExternalBuffer(reply, sizeof reply);
  unsigned int type = 0x0e000918;
  ASSERT_FALSE(net.ReceiveXDRMessage(type, buffer, nullptr, 0, 180, timedOut).IsError());
  EXPECT_EQ(type, 0x0e000918u);
  int status = -1;
  std::memcpy(&status, reply, sizeof status);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(reply[7], 4);  // the body was cut to the 8-byte block
  net.FreeReceivedMessage(type, buffer);

  const auto rows = recorded();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2][1], "SendXDRMessage");
  EXPECT_EQ(rows[2][3], "[\"sLNKVSEARCHOPERATION\",\"timeout=180\",\"type=0x0e000917\","
                        "\"0c00000000000000000000000000000000000000000000000000000000000000\"]");

  // An answer that does not read as a message fails the receive.
  ASSERT_EQ(mm::effects::configureAnswer(Family::RemoteService, "ReceiveXDRMessage", "ca1", 0, "not a message"), 0);
  EXPECT_TRUE(net.ReceiveXDRMessage(type, buffer, nullptr, 0, 180, timedOut).IsError());
  int code = 0;
  std::string text;
  net.GetLastErrorGenericText(&code, text, 0);
  EXPECT_EQ(code, -1);
}

}  // namespace
