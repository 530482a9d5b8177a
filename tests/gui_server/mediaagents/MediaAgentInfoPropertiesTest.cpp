// The media agent properties block (8091): its elements in order, the
// description pieces, the offline reason, the fixed records byte by byte,
// index server, update cache agents and physical node, and the reads that
// end the block early or leave elements out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "MediaAgentInfoFixture.h"
#include "platform/log/LogSink.h"
#include "platform/mm/KVMMDBbase.h"

namespace mm::test {
namespace {

using MediaAgentProperties = MediaAgentInfoTest;

// Used by the test of the id word, which needs the raw request. The other tests go through
// properties().
const char kHandler[] = "EvMediaMgr::onMsgGetMediaAgentProperty";

TEST_F(MediaAgentProperties, BlockOfAReadyMediaAgentInOrder) {
  // Starts as the opposite of the expected value, so the check passes only if the call sets it.
  bool result = false;
  const auto e = properties(kMediaAgent, &result);
  EXPECT_TRUE(result);
  // The comparison covers order as well as presence. Elements that depend on a setting, such as
  // 7164 and 7168, are absent from this default block.
  const std::vector<uint32_t> expected = {
      8501, 8502, 2210,                                                        // platform, version
      2048, 9781, 8153, 7460, 2055, 2063, 7922, 8147, 8148, 2212, 9085, 9155,  // media agent row
      9817, 9430, 9432,                                                        //
      16126, 16127, 16701, 16107, 8318, 8330, 2371,                            // steps 4 to 9
      8287,                                                                    // version and patches
      8447, 8359, 8033, 8445, 8360,                                            // index cache defaults
      9775, 16269, 15915, 2052};
  EXPECT_EQ(types(e), expected);
  EXPECT_EQ(first(e, 8501), idText(4, "Linux"));
  // The block gives the processor type with its id 9, while the list row of the same agent has 0
  // there.
  EXPECT_EQ(first(e, 8502), idText(9, "x86_64"));
  EXPECT_EQ(first(e, 2210), "11 SP20");
  EXPECT_EQ(first(e, 2048), idText(11, "ma11"));
  EXPECT_EQ(first(e, 2212), idText(0, "Ready"));
  // Without an index server or other settings these elements are still written, as empty text or
  // zeros, rather than left out.
  EXPECT_EQ(first(e, 16701), "");
  EXPECT_EQ(first(e, 16107), words({0}));
  EXPECT_EQ(first(e, 8318), words({1}));  // release 16
  EXPECT_EQ(first(e, 8330), words({0}));
  EXPECT_EQ(first(e, 9775), words({0, 0}));
  EXPECT_EQ(first(e, 15915), words({0, 0, 0}));
}

TEST_F(MediaAgentProperties, DescriptionPieces) {
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  };
  // A piece holds at most 4103 characters. Length 4103 gives one piece with no empty one after it,
  // 4110 splits into 4103 + 7, and an empty description still gives one empty piece.
  const Case cases[] = {{0, {0}}, {4102, {4102}}, {4103, {4103}}, {4110, {4103, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    db.exec("UPDATE APP_Client SET clientDescription = ?1 WHERE id = 11", {std::string(c.length, 'd')});
    std::vector<size_t> pieces;
    for (const std::string& piece : all(properties(kMediaAgent), 8153)) pieces.push_back(piece.size());
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(MediaAgentProperties, OfflineReasonText) {
  std::string reasonText;
  int messageId = 0;
  // The expected text is taken from the platform's own lookup for reason 1, so the test does not
  // depend on its wording.
  KVMMDBbase::getMediaAgentOfflineString(static_cast<HostOfflineReasons>(1), reasonText, messageId, 0);
  // An empty text would reduce the expected value to "[]" and the comparison would prove little.
  ASSERT_FALSE(reasonText.empty());
  struct Case {
    int reason;
    std::string text;
  };
  // A known reason is put in square brackets. For 9999, which has no text, the element is still
  // written but empty, without brackets.
  const Case cases[] = {{1, "[" + reasonText + "]"}, {9999, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    db.exec("UPDATE MMHost SET OfflineReason = ?1 WHERE ClientId = 12", {int64_t{c.reason}});
    const auto e = properties(kDisabledMediaAgent);
    EXPECT_EQ(first(e, 2212), idText(0, "Offline"));
    EXPECT_EQ(all(e, 8374), std::vector<std::string>{c.text});
  }
  EXPECT_EQ(countOf(properties(kMediaAgent), 8374), 0u);  // a ready media agent has none
}

// Client 13 is no media agent: the elements of the media agent row drop out, but the later steps
// still run, the block closes with its row end and the result is true.
TEST_F(MediaAgentProperties, WithoutAMediaAgentRowTheRestFollows) {
  bool result = false;
  const auto e = properties(kPlainClient, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(countOf(e, 2048), 0u);
  EXPECT_EQ(countOf(e, 9430), 0u);
  EXPECT_EQ(countOf(e, 16126), 1u);
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e.back().first, 2052u);
}

TEST_F(MediaAgentProperties, AVersionThatCannotBeReadEndsTheBlockWithoutARowEnd) {
  struct Case {
    const char* name;
    int mediaAgent;
    bool brokenVersionText;
  };
  // Both cases stop at the version read: one because client 99 does not exist, the other because
  // the procedure that gives the text is broken for an existing agent.
  const Case cases[] = {{"unknown client", 99, false}, {"version text not read", kMediaAgent, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by pointer so that the broken body is in place for the cases that ask for it and lasts
    // until the end of the pass.
    std::unique_ptr<ScopedBody> broken;
    if (c.brokenVersionText) broken = std::make_unique<ScopedBody>("AppGetVersionInfoForClient", ScopedBody::kBroken);
    bool result = true;
    const auto e = properties(c.mediaAgent, &result);
    EXPECT_FALSE(result);
    // Platform and processor are written before the version is read, so they remain. Neither 2210
    // nor the closing 2052 follows.
    EXPECT_EQ(types(e), (std::vector<uint32_t>{8501, 8502}));
  }
}

TEST_F(MediaAgentProperties, IdWordThatDoesNotFitIsRefused) {
  // 0x80000000 is 2147483648, one more than a signed 32-bit id can hold.
  const HostCallRun run = call(kHandler, {0, 0x80000000u});
  EXPECT_EQ(repliesOf(run).size(), 1u);
  // rfind with position 0 tests for a prefix, so the rest of the reply text is left open.
  EXPECT_EQ(repliesOf(run)[0].rfind("plain 0 ", 0), 0u);
}

TEST_F(MediaAgentProperties, RecordsOfCopiesDeduplicationDatabasesAndBaselines) {
  // The row appears only when the procedure is called for client 11, so the check also covers the
  // argument passed. The name of 300 characters is longer than its field.
  ScopedBody copies("MMS2GetAGCsAssociatedWithMA",
                    "SELECT 7, 'policy', 70, 1, '" + std::string(300, 'c') + "', 1, 0, 1 WHERE ?1 = 11");
  // The columns come in a different order than the record fields: 3 lands at offset 24, -5 at 16,
  // 7 at 4 and 70 at 0.
  ScopedBody engines("MMGetDDBEnginesONMA",
                     "SELECT 3, -5, 7, 70, 123456789012, 'policy', 'copy', '/ddb' WHERE ?1 = 11 AND ?2 = 2");
  ScopedBody baseline("RptGetUpdateBaseline",
                      "SELECT 'n', 1, 'Files', 16, '3', 'U1', 'd' WHERE ?1 = 11 UNION ALL "
                      "SELECT 'n', 2, 'SQL', 0, '3', 'U2', 'd' UNION ALL "
                      "SELECT 'n', 3, 'Db', 0, '', 'U3', 'd' UNION ALL "
                      "SELECT 'n', 4, 'Vm', 0, NULL, NULL, 'd'");
  const auto e = properties(kMediaAgent);

  const std::string copy = first(e, 9157);
  // 4 + 256 + 4 + 256 + 4 * 4 = 536: copy id, copy name, policy id, policy name and four flags,
  // with no gaps.
  ASSERT_EQ(copy.size(), 536u);
  EXPECT_EQ(i32(copy, 0), 70);
  EXPECT_EQ(copy.substr(4, 256), std::string(255, 'c') + '\0');  // cut to 255 characters
  EXPECT_EQ(i32(copy, 260), 7);
  // Built from a C string, so this reads up to the terminator and does not check the bytes after
  // it.
  EXPECT_EQ(std::string(copy.data() + 264), "policy");
  EXPECT_EQ(i32(copy, 520), 1);
  EXPECT_EQ(i32(copy, 524), 1);
  EXPECT_EQ(i32(copy, 528), 0);
  EXPECT_EQ(i32(copy, 532), 1);

  const std::string engine = first(e, 9623);
  // The fixed part takes 32 bytes, with bytes 28 to 31 unused ahead of the names, and three fields
  // of 256 follow: 32 + 768 = 800.
  ASSERT_EQ(engine.size(), 800u);
  EXPECT_EQ(i32(engine, 0), 70);
  EXPECT_EQ(i32(engine, 4), 7);
  int64_t free = 0;
  int64_t sealed = 0;
  // Copied out because a position inside a string's buffer has no guaranteed alignment for a
  // 64-bit read.
  std::memcpy(&free, engine.data() + 8, 8);
  std::memcpy(&sealed, engine.data() + 16, 8);
  // The value does not fit in 32 bits, so a narrowed field would show here.
  EXPECT_EQ(free, 123456789012);
  EXPECT_EQ(sealed, -5);  // widened with its sign
  EXPECT_EQ(i32(engine, 24), 3);
  EXPECT_EQ(std::string(engine.data() + 32), "copy");
  EXPECT_EQ(std::string(engine.data() + 288), "policy");
  EXPECT_EQ(std::string(engine.data() + 544), "/ddb");

  // Bit 0x10 takes the update as it is; otherwise "SP" and the service pack
  // when there is one, else the update.
  const std::vector<std::string> deltas = {"U1", "SP3", "U3", ""};
  const auto baselines = all(e, 9245);
  ASSERT_EQ(baselines.size(), deltas.size());
  for (size_t i = 0; i < deltas.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& b = baselines[i];
    // The text starts at offset 1032 and ends with a zero byte, so the size varies: "U1" gives
    // 1035, "SP3" 1036 and the empty text 1033.
    ASSERT_EQ(b.size(), 1033 + deltas[i].size());
    EXPECT_EQ(i32(b, 0), static_cast<int>(i + 1));
    EXPECT_EQ(i32(b, 1028), i == 0 ? 16 : 0);
    EXPECT_EQ(b.substr(1032), deltas[i] + '\0');
  }
}

TEST_F(MediaAgentProperties, IndexServerAndItsFileSyncAssociations) {
  db.insert("DM2Cloud", {{"cloudID", 1}, {"pseudoClientId", kPlainClient}});
  // Puts agent 11 into cloud 1 with type 4. The index server name then comes from the cloud's
  // pseudo client, 13, not from the agent itself.
  db.insert("DM2SearchServerCoreinfo", {{"cloudId", 1}, {"ClientId", kMediaAgent}, {"cloudType", 4}});
  for (int client : {20, 21})
    db.insert("App_BrinkDriveAssociation", {{"clientId", client}, {"entityType", 3}, {"entityId", kPlainClient}});
  // Client 22 is tied to the same id but with entity type 2, so it must not be counted: the total
  // stays at 2.
  db.insert("App_BrinkDriveAssociation", {{"clientId", 22}, {"entityType", 2}, {"entityId", kPlainClient}});
  const auto e = properties(kMediaAgent);
  EXPECT_EQ(first(e, 16127), "client13");
  EXPECT_EQ(first(e, 16107), words({2}));
  // A cloud of another type names no index server.
  db.exec("UPDATE DM2SearchServerCoreinfo SET cloudType = 2");
  // The associations are still in place, yet the count drops to 0, because without an index server
  // there is nothing to count them for.
  const auto other = properties(kMediaAgent);
  EXPECT_EQ(first(other, 16127), "");
  EXPECT_EQ(first(other, 16107), words({0}));
}

TEST_F(MediaAgentProperties, ClientSettingsOfTheBlock) {
  setProperty(kMediaAgent, "DataPipeInterface", "10.0.0.11");
  setProperty(kMediaAgent, "PatchLocalLocation", "/patches");
  setProperty(kMediaAgent, "PatchLocationFlag", "3");
  setProperty(kMediaAgent, "NetworkErrorRetryFlag", "1");
  setProperty(kMediaAgent, "NetworkErrorRetryFreq", "30");
  setProperty(kMediaAgent, "NetworkErrorRetryCount", "4");
  db.insert("MMEntityAction", {{"EntityType", 10}, {"EntityId", 11}, {"Action", 16}, {"TimeZone", 42},
                               {"Time", 1700000000}});
  db.insert("simInstalledPackages", {{"ClientId", kMediaAgent}, {"simPackageID", 1006}});
  db.insert("simInstalledPackages", {{"ClientId", kMediaAgent}, {"simPackageID", 55}});
  const auto e = properties(kMediaAgent);
  EXPECT_EQ(first(e, 2371), idText(0, "10.0.0.11"));
  // The two patch location elements appear once their properties are set; the default block has
  // neither.
  EXPECT_EQ(first(e, 7164), "/patches");
  EXPECT_EQ(first(e, 7168), words({3}));
  EXPECT_EQ(first(e, 8330), words({1}));
  EXPECT_EQ(first(e, 16126), words({1}));
  EXPECT_EQ(first(e, 9775), words({1700000000, 42}));  // the time, then its zone
  // Three separate properties end up in one element, in the order flag, frequency, count.
  EXPECT_EQ(first(e, 15915), words({1, 30, 4}));
  // Before release 15 the first package counts only when installed.
  const auto older = properties(kDisabledMediaAgent);
  // The packages above were installed for client 11, so client 12 has none and gets 0.
  EXPECT_EQ(first(older, 8318), words({0}));
}

TEST_F(MediaAgentProperties, UpdateCacheAgents) {
  // Each agent tests one rule for 8060: 5 has no local drive, 7 is deleted, 8 sits on client 2,
  // and 6 alone passes.
  for (auto [id, client, local, deleted] : {std::tuple{5, 12, 0, 0}, {6, 13, 1, 0}, {7, 13, 1, 1}, {8, 2, 1, 0}})
    db.insert("PatchUpdateAgentInfo",
              {{"id", id}, {"clientId", client}, {"isLocalDrive", local}, {"isDeleted", deleted}});
  // Client 2 gets a row of its own, so agent 8 is not missing from the list merely for lack of a
  // client.
  db.insert("APP_Client", {{"id", 2}, {"name", std::string("cs")}});
  struct Case {
    const char* agent;  // the property; null: none
    std::vector<std::string> used;
  };
  // No property means no 8059 at all. A property that leads to no usable agent (0, the deleted 7,
  // the unknown 9) gives an element with id 0. Agent 5 is accepted although it has no local drive,
  // as that rule applies to the 8060 list alone.
  const Case cases[] = {
      {nullptr, {}}, {"0", {idText(0, "")}}, {"5", {idText(5, "ma12")}}, {"7", {idText(0, "")}}, {"9", {idText(0, "")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent ? c.agent : "none");
    // Without this the agent set by the previous case would remain, and the case with no property
    // could not be tested.
    db.exec("DELETE FROM ClientProperty WHERE Name = 'UpdateCacheAgentId'");
    if (c.agent) setProperty(kMediaAgent, "UpdateCacheAgentId", c.agent);
    const auto e = properties(kMediaAgent);
    EXPECT_EQ(all(e, 8059), c.used);
    // Agents with a local drive, not deleted, not on the central server.
    EXPECT_EQ(all(e, 8060), std::vector<std::string>{idText(6, "client13")});
  }
  // Release 12 lists none.
  db.exec("UPDATE APP_Client SET releaseId = 12 WHERE id = 12");
  setProperty(kDisabledMediaAgent, "UpdateCacheAgentId", "5");
  const auto older = properties(kDisabledMediaAgent);
  // Agent 5 is a valid choice, as shown above, so the missing elements come from the release and
  // not from the property.
  EXPECT_EQ(countOf(older, 8059) + countOf(older, 8060), 0u);
}

TEST_F(MediaAgentProperties, VirtualClientWithItsPhysicalNode) {
  db.insert("App_VMorPMAssociation", {{"virtualClientId", kMediaAgent}, {"physicalClientId", kPlainClient}});
  // Different texts for the virtual client and its node, so that 8287 shows which of the two was
  // read.
  setProperty(kMediaAgent, "VersionAndPatchInfo", "ma patches");
  setProperty(kPlainClient, "VersionAndPatchInfo", "node patches");
  {
    SCOPED_TRACE("no current node");
    const auto e = properties(kMediaAgent);
    // The associated nodes are listed even when none is marked as current, and the patch text is
    // then the agent's own.
    EXPECT_EQ(all(e, 9235), std::vector<std::string>{idText(13, "client13")});
    EXPECT_EQ(countOf(e, 9236), 0u);
    EXPECT_EQ(first(e, 8287), "ma patches");
  }
  {
    SCOPED_TRACE("the node it runs on");
    // Naming node 13 as current adds 9236 and switches the version and patch text to that of the
    // physical node.
    setProperty(kMediaAgent, "CurrentPhysicalNode", "13");
    const auto e = properties(kMediaAgent);
    EXPECT_EQ(first(e, 9236), idText(13, "client13"));
    EXPECT_EQ(first(e, 8287), "node patches");
  }
  {
    SCOPED_TRACE("no association");
    const auto e = properties(kDisabledMediaAgent);
    EXPECT_EQ(countOf(e, 9235) + countOf(e, 9236), 0u);
  }
}

}  // namespace
}  // namespace mm::test
