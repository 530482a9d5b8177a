// The media agents that may host a deduplication database (0x0d0003f7):
// what the request refuses, one record per media agent however many index
// cache paths it has, the subclient and VSS destination columns, and the
// parameter the answer carries without filtering by it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DedupConfigFixture.h"
#include "platform/log/EvGetLocText.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

constexpr unsigned long long kListCode = 0x0d0003f7;

// Both codes start at -1, a value no test expects, so an answer without the error object 2 can't
// pass for a refusal (0) or a success (1).
struct ListReply {
  long long result = 0;
  long long code = -1;
  std::string reason;
  long long showAll = -1;
  std::vector<EVGui::MAInfo> agents;
  std::vector<std::string> cachePaths;
};

// The text is taken by value because the handler writes its answer into the string that carried
// the request; the caller's copy stays as it was.
ListReply runList(EvMediaMgr& mgr, std::string text) {
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  mm::test::setRequestUser(*info, kAdmin);
  info->header.sequenceNumber = 7;
  ListReply out;
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    out.result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, kListCode, text);
  }
  EVGui::GetMAListOfWinAndUnixResp answer;
  EXPECT_EQ(answer.unserialize(text), 0) << text;
  if (const VLMessageBase* error = answer.findObject(2)) {
    out.code = error->getInt(1);
    out.reason = error->getText(2);
  }
  out.showAll = answer.getInt(3);
  if (const MessageList* agents = answer.findList(5))
    for (const VLMessageBase& agent : *agents) {
      // The list yields base-class references into the local answer, so each record goes through
      // its XML into a typed MAInfo that outlives it.
      EVGui::MAInfo copy;
      std::string xml;
      EXPECT_EQ(agent.serialize(xml), 0);
      EXPECT_EQ(copy.unserialize(xml), 0);
      out.agents.push_back(copy);
    }
  // Paths are kept in list order, empty ones included, since the test below matches them to agents
  // by index.
  if (const MessageList* paths = answer.findList(6))
    for (const VLMessageBase& path : *paths) out.cachePaths.push_back(path.getText(2));
  return out;
}

// The ids are 64-bit so that a test can send values that don't fit in 32 bits.
std::string listRequest(long long domion, long long store) {
  EVGui::GetMAListOfWinAndUnixReq request;
  request.setInt(2, domion);
  request.setInt(3, store);
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

class DedupMediaAgentList : public ::testing::Test {
 protected:
  DedupMediaAgentList() { addDedupRows(db); }

  // A deduplication database subclient SUBCLIENT of media agent CLIENT,
  // with VSS destination VOLUME when it is not empty.
  void addDDBSubclient(int client, int subclient, const std::string& volume) {
    // The property rows are tied to the subclient through componentNameId, which holds the
    // APP_Application id. An empty volume writes no destination row at all, not a row with an
    // empty value.
    db.insert("APP_Application", {{"id", subclient}, {"clientId", client}, {"dataArchGrpID", kPolicy}});
    db.insert("APP_SubClientProp",
              {{"componentNameId", subclient}, {"attrName", std::string("DDB Backup")}, {"attrVal", std::string("1")}});
    if (!volume.empty())
      db.insert("APP_SubClientProp", {{"componentNameId", subclient},
                                      {"attrName", std::string("VSS Snapshot Destination")},
                                      {"attrVal", volume}});
  }
  void addIndexCachePath(int cache, int path, int client, const std::string& folder) {
    db.insert("IdxCache", {{"IdxCacheId", cache}, {"IdxCacheType", 1}});
    db.insert("IdxAccessPath", {{"IdxAccessPathId", path}, {"IdxCacheId", cache}, {"ClientId", client},
                                {"Path", folder}, {"Enabled", 1}, {"SoftState", 1}});
  }

  // Declared before the manager, so it is built first and destroyed last. The fixture's rows are
  // added after both exist, in the constructor body.
  TestDb db;
  EvMediaMgr mgr;
};

TEST_F(DedupMediaAgentList, RefusedRequests) {
  // The wide ids are chosen so that cutting them to 32 bits would give valid ones: (1 << 32) + 2
  // becomes 2, the Domion the served request below uses, and the store id becomes kStore.
  const struct {
    const char* name;
    std::string text;
    unsigned long message;
  } cases[] = {
      {"Domion 0", listRequest(0, 0), 0x16000003},
      {"Domion id wider than 32 bits", listRequest((1LL << 32) + 2, 0), 0x3e0004e9},
      {"store id wider than 32 bits", listRequest(2, (1LL << 32) + kStore), 0x3e0004e9},
      {"text that does not read", "<EVGui_GetMAListOfWinAndUnixReq", 0x23000452},
  };
  // Set to 1 so that the 0 expected in each refusal differs from the stored value.
  db.insert("MMConfigs", {{"name", std::string("MMCONFIG_SHOW_ALL_OS_MEDIA_AGENTS")}, {"value", 1}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ListReply reply = runList(mgr, c.text);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.reason, mm::log::locText(c.message, 0, {}));
    EXPECT_TRUE(reply.agents.empty());
    // Refused before the parameter is read.
    EXPECT_EQ(reply.showAll, 0);
  }
}

TEST_F(DedupMediaAgentList, OneRecordPerMediaAgentWithSubclientAndVssDestination) {
  // ma21 (Linux, not a VSS system) has two index cache paths and a
  // subclient with a destination; ma22 (Windows) has a subclient with a
  // destination; ma23 (Windows) has none.
  addIndexCachePath(81, 91, kMA21, "/cache/a");
  // A second path for ma21: the answer must still hold one ma21 record, with "/cache/a".
  addIndexCachePath(82, 92, kMA21, "/cache/b");
  addIndexCachePath(83, 93, kMA22, "C:\\cache");
  // ma21's destination is stored on purpose: the expected record leaves it unset, because the
  // system is not a VSS one.
  addDDBSubclient(kMA21, 101, "/vss21");
  addDDBSubclient(kMA22, 102, "V:");

  for (const int showAll : {0, 1}) {
    SCOPED_TRACE(showAll);
    // The row of the previous round goes first, so that one value is stored when the request reads
    // it.
    db.exec("DELETE FROM MMConfigs WHERE name = 'MMCONFIG_SHOW_ALL_OS_MEDIA_AGENTS'");
    db.insert("MMConfigs", {{"name", std::string("MMCONFIG_SHOW_ALL_OS_MEDIA_AGENTS")}, {"value", showAll}});
    const ListReply reply = runList(mgr, listRequest(2, kStore));
    EXPECT_EQ(reply.code, 1);
    EXPECT_EQ(reply.showAll, showAll);
    ASSERT_EQ(reply.agents.size(), 3u);
    const struct {
      int id;
      const char* name;
      long long os;
      // A 0 or 1 mark, not an id: ma21's subclient is 101 and the field reads 1.
      long long subclient;
      // Checked apart from the text, because an unset field also reads as "".
      bool hasVss;
      const char* vss;
      const char* cachePath;
    } expected[] = {{kMA21, "ma21", 6, 1, false, "", "/cache/a"},
                    {kMA22, "ma22", 2, 1, true, "V:", "C:\\cache"},
                    {kMA23, "ma23", 2, 0, false, "", ""}};
    // ma23 has no cache path but still takes an entry, an empty one, which keeps both lists
    // aligned.
    ASSERT_EQ(reply.cachePaths.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const auto& e = expected[i];
      const EVGui::MAInfo& agent = reply.agents[i];
      EXPECT_EQ(agent.getInt(1), e.id);
      EXPECT_EQ(agent.getText(2), e.name);
      EXPECT_EQ(agent.getInt(6), e.os);
      EXPECT_EQ(agent.getInt(8), e.subclient);
      EXPECT_EQ(agent.isSet(9), e.hasVss) << e.name;
      EXPECT_EQ(agent.getText(9), e.vss);
      // Stops here on a missing object, since the next lines dereference it. Inside it the id and
      // name are fields 0 and 1, not 1 and 2 as in the record.
      ASSERT_NE(agent.findObject(17), nullptr);
      EXPECT_EQ(agent.findObject(17)->getInt(0), e.id);
      EXPECT_EQ(agent.findObject(17)->getText(1), e.name);
      EXPECT_EQ(reply.cachePaths[i], e.cachePath);
    }
  }
}

}  // namespace
