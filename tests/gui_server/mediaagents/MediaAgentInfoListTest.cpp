// The media agent list (1021): rows of the media agents a user may see, the
// capability filter with its bits, repeated procedure rows, the properties
// and children options, power management, and the failures that end the
// list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaAgentInfoFixture.h"
#include "platform/log/LogSink.h"

namespace mm::test {
namespace {

using MediaAgentList = MediaAgentInfoTest;

// Entry name that the tests here hand to call(). Of the three request words, the second is the
// mode and the third the selector, so {0, 0, 0} asks for the unfiltered list and {0, 1, 10} for
// the agents holding bit 10.
const char kHandler[] = "EvMediaMgr::onMsgGetMediaAgents";

// The elements of a row without properties, in order (power management off).
const std::vector<uint32_t> kRow = {2048, 9004, 2055, 7460, 9062, 8578, 7658, 9817, 2212, 16074, 8501,
                                    8502, 2210, 7922, 9176, 8147, 8153, 9431, 9155, 9664, 9792, 2052};

// A procedure row of media agent ID with CAPABILITIES, as SQL.
std::string agentRow(int id, long long capabilities) {
  // The capability value is the second to last column. The WHERE clause names all three
  // parameters, so the row appears when the caller binds each of them to something other than
  // NULL. Each SELECT carries its own clause, which lets rows be joined with UNION ALL.
  return "SELECT " + std::to_string(id) + ", 'ma" + std::to_string(id) + "', 'd', 'n', 0, 1, 1, 0, 16, '', '', '', '', " +
         "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, " + std::to_string(capabilities) +
         ", 0 WHERE ?1 IS NOT NULL AND ?2 IS NOT NULL AND ?3 IS NOT NULL";
}

// Picks the id out of every 2048 element and keeps order and duplicates, so comparing the result
// with a plain list also catches a row shown twice or in the wrong place.
std::vector<int> agentIds(const std::vector<Element>& elements) {
  std::vector<int> ids;
  for (const auto& e : elements)
    if (e.first == 2048) ids.push_back(MediaAgentInfoTest::i32(e.second));
  return ids;
}

// What a user may not see is left out without an error: the viewer gets no rows, yet the call
// still succeeds and sends the summary.
TEST_F(MediaAgentList, RowsOfTheMediaAgentsEachUserMaySee) {
  struct Case {
    int user;
    std::vector<int> ids;
  };
  const Case cases[] = {{kAdmin, {kMediaAgent, kDisabledMediaAgent}}, {kOperator, {kMediaAgent}}, {kViewer, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const HostCallRun run = call(kHandler, {0, 0, 0}, c.user);
    EXPECT_TRUE(run.returned && run.result != 0);
    EXPECT_TRUE(hasSummary(run));
    EXPECT_EQ(agentIds(elements(run, 1021)), c.ids);
  }
}

TEST_F(MediaAgentList, RowElementsOfAReadyAndADisabledMediaAgent) {
  // Changes agent 11 alone. The value comes back as element 18 of its row, type 9155.
  db.exec("UPDATE MMHost SET MaxReservations = 5 WHERE ClientId = 11");
  const auto e = elements(call(kHandler, {0, 0, 0}), 1021);
  std::vector<uint32_t> expected = kRow;
  expected.insert(expected.end(), kRow.begin(), kRow.end());
  // Must stop the test on a mismatch, because the checks below index by position and a shorter
  // list would be read past its end.
  ASSERT_EQ(types(e), expected);
  EXPECT_EQ(e[0].second, idText(11, "ma11"));
  EXPECT_EQ(e[1].second, "MA eleven");
  EXPECT_EQ(e[2].second, idText(11, "ma11.example.test"));
  EXPECT_EQ(i32(e[3].second), 0x80);
  EXPECT_EQ(i32(e[4].second), 16);
  EXPECT_EQ(e[5].second, idText(0, ""));
  EXPECT_EQ(e[8].second, idText(0, "Ready"));
  EXPECT_EQ(e[10].second, idText(4, "Linux"));
  EXPECT_EQ(e[11].second, idText(0, "x86_64"));
  EXPECT_EQ(e[16].second, "first agent");
  EXPECT_EQ(i32(e[18].second), 5);
  EXPECT_EQ(i32(e[21].second), 1);
  // A row has 22 elements, so the second agent starts at index 22 and its status, offset 8, is
  // element 30.
  const size_t second = kRow.size();
  EXPECT_EQ(i32(e[second + 3].second), 0);  // disabled: no enabled mark
  EXPECT_EQ(e[second + 8].second, idText(0, "Offline"));
  EXPECT_EQ(e[second + 16].second, "");  // no description
}

TEST_F(MediaAgentList, CapabilityFilterReportsTheVisibleBitsCutTo32Bits) {
  // Mode 1, selector right 10: a media agent is kept when bit 10 is held.
  const long long bits = (1LL << 40) | (1LL << 10) | 1;
  // Three different outcomes in one list: a repeated agent whose first row fails the filter, an
  // agent holding bit 0 but not bit 10, and one holding bit 10 alone.
  ScopedBody rows("MMS2GetMediaAgentList", agentRow(11, 0) + " UNION ALL " + agentRow(11, bits) + " UNION ALL " +
                                               agentRow(12, 1) + " UNION ALL " + agentRow(13, 1LL << 10));
  const HostCallRun run = call(kHandler, {0, 1, 10});
  // The filtered list comes without the summary that the unfiltered one carries.
  EXPECT_FALSE(hasSummary(run));
  const auto e = elements(run, 1021);
  // The first row of 11 is left out and does not count as written, so its
  // second row is the one shown; 12 lacks the bit.
  EXPECT_EQ(agentIds(e), (std::vector<int>{11, 13}));
  const auto capabilities = all(e, 2422);
  ASSERT_EQ(capabilities.size(), 2u);
  // The sum 2^40 + 2^10 + 1 loses its top bit and arrives as 1025. The second word stays 0 rather
  // than taking the upper half.
  EXPECT_EQ(capabilities[0], words({(1 << 10) | 1, 0}));
  EXPECT_EQ(capabilities[1], words({1 << 10, 0}));
  // In filtered rows the capability element stands third, where an unfiltered row has 2055.
  EXPECT_EQ(types(e)[2], 2422u);
}

// Counting the row ends (2052) as well as the ids shows that a skipped duplicate leaves no stray
// row end behind: three procedure rows give two ids and two ends.
TEST_F(MediaAgentList, RepeatedRowsOfOneMediaAgentGiveOneRow) {
  ScopedBody rows("MMS2GetMediaAgentList",
                  agentRow(11, 1) + " UNION ALL " + agentRow(11, 1) + " UNION ALL " + agentRow(12, 1));
  const auto e = elements(call(kHandler, {0, 0, 0}), 1021);
  EXPECT_EQ(agentIds(e), (std::vector<int>{11, 12}));
  EXPECT_EQ(countOf(e, 2052), 2u);
}

TEST_F(MediaAgentList, AnEmptyList) {
  // With no host rows there is no media agent left to list, for either mode.
  db.exec("DELETE FROM MMHost");
  const HostCallRun unfiltered = call(kHandler, {0, 0, 0});
  EXPECT_TRUE(hasSummary(unfiltered));
  EXPECT_TRUE(elements(unfiltered, 1021).empty());
  const HostCallRun filtered = call(kHandler, {0, 1, 10});
  // The filtered request still answers when nothing matches: exactly one reply, without elements.
  // The size is asserted first because the next line indexes into it.
  ASSERT_EQ(filtered.replies.size(), 1u);
  EXPECT_TRUE(filtered.replies[0].elements.empty());
}

TEST_F(MediaAgentList, PropertiesOptionReplacesTheRestOfEachRowAndChildrenFollow) {
  // Leaves agent 11 as the single row, so the positions checked below belong to it.
  db.exec("DELETE FROM MMHost WHERE ClientId = 12");
  db.insert("MMLibrary", {{"LibraryId", 5}, {"LibraryName", std::string("lib5")}, {"AliasName", std::string("lib5")},
                          {"LibraryTypeId", 1}, {"LibraryEnabled", 1}, {"LibrarySoftState", 1}});
  // The controller row ties library 5 to client 11, which makes the library a child of that agent.
  db.insert("MMLibraryController", {{"LibraryControllerId", 1}, {"LibraryId", 5}, {"ClientId", 11},
                                    {"LibraryControllerActive", 1}});
  // The callback switches both options on in the message information that goes with the call.
  const auto e = elements(call(kHandler, {0, 0, 0}, kAdmin, [](MessageInfo& info) {
                            info.includeProperties = true;
                            info.includeChildren = true;
                          }),
                          1021);
  const auto t = types(e);
  ASSERT_GT(t.size(), 9u);
  // The first eight elements are those of an ordinary row. The ninth is 8501, the first element of
  // the properties block, where an ordinary row would have 2212.
  EXPECT_EQ(std::vector<uint32_t>(t.begin(), t.begin() + 9),
            (std::vector<uint32_t>{2048, 9004, 2055, 7460, 9062, 8578, 7658, 9817, 8501}));
  EXPECT_EQ(countOf(e, 16074), 0u);  // the list's own entries 10 to 25 are left out
  EXPECT_EQ(countOf(e, 15915), 1u);  // the properties block is there
  // The block ends with its row end; the library row follows.
  size_t retry = 0;
  while (t[retry] != 15915) ++retry;
  ASSERT_LT(retry + 1, t.size());
  EXPECT_EQ(t[retry + 1], 2052u);
  EXPECT_EQ(first(e, 2049), idText(5, "lib5"));
}

TEST_F(MediaAgentList, PowerManagementValues) {
  struct Case {
    const char* name;
    bool switchOn;
    bool applicable;
    bool hostRow;
    std::vector<int> values;  // 16269, 9789 of media agent 11; none: absent
  };
  // Two kinds of "nothing" are kept apart: with the switch off the elements are absent, while with
  // it on they are present and 0 if the agent does not qualify or has no host row. The second case
  // has a host row with 1 and 2 and still expects zeros.
  const Case cases[] = {
      {"switch off", false, true, true, {}},
      {"not applicable", true, false, true, {0, 0}},
      {"applicable, no host row", true, true, false, {0, 0}},
      {"applicable with its row", true, true, true, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so whatever an earlier case inserted has to go before the next
    // one sets up its own rows.
    db.exec("DELETE FROM Registry");
    db.exec("DELETE FROM App_VMorPMAssociation");
    db.exec("DELETE FROM MMPowerMgmtHost");
    db.exec("DELETE FROM MMHost WHERE ClientId = 12");
    if (c.switchOn) setRegistry("MediaManager", "bCloudPowerManagement", "1");
    // Being the virtual client of an association is what makes agent 11 applicable here.
    if (c.applicable) db.insert("App_VMorPMAssociation", {{"virtualClientId", 11}, {"physicalClientId", 13}});
    if (c.hostRow) db.insert("MMPowerMgmtHost", {{"HostId", 11}, {"isEnabled", 1}, {"PowerStatus", 2}});
    const auto e = elements(call(kHandler, {0, 0, 0}), 1021);
    if (c.values.empty()) {
      EXPECT_EQ(countOf(e, 16269), 0u);
      EXPECT_EQ(countOf(e, 9789), 0u);
    } else {
      EXPECT_EQ(first(e, 16269), words({c.values[0]}));
      EXPECT_EQ(first(e, 9789), words({c.values[1]}));
      // The power values belong to the row, so the row end must come after them.
      EXPECT_EQ(types(e).back(), 2052u);
    }
  }
}

TEST_F(MediaAgentList, AFailedPowerManagementReadStopsTheList) {
  setRegistry("MediaManager", "bCloudPowerManagement", "1");
  db.insert("App_VMorPMAssociation", {{"virtualClientId", 11}, {"physicalClientId", 13}});
  // A missing table makes the read itself fail. A missing row would not do, as that just gives
  // zeros.
  db.exec("DROP TABLE MMPowerMgmtHost");
  mm::log::Capture log;
  const HostCallRun run = call(kHandler, {0, 0, 0});
  EXPECT_TRUE(run.returned);
  // The handler comes back normally but reports 0, and what was written before the failure is
  // still in the reply.
  EXPECT_EQ(run.result, 0);
  const auto e = elements(run, 1021);
  // Media agent 11 stays unfinished (no power values, no row end) and 12 is
  // not read.
  EXPECT_EQ(agentIds(e), std::vector<int>{11});
  EXPECT_EQ(countOf(e, 2052), 0u);
  EXPECT_EQ(countOf(e, 16269), 0u);
  EXPECT_TRUE(log.contains(":EVMMGUIServerMAInfo:"));
  EXPECT_TRUE(log.contains("DB query failed on MMPowerMgmtHost table, where = {HostId = 11}, retcode ="));
}

TEST_F(MediaAgentList, FailuresThatEndTheList) {
  {
    SCOPED_TRACE("closed browser session");
    // A session marked closed ends the request before any row: result 0 and one empty reply.
    db.insert("BrowserSessions", {{"SessionId", 4}, {"UserId", 1}, {"Closed", 1}});
    const HostCallRun run = call(kHandler, {0, 0, 0}, kAdmin, [](MessageInfo& info) { info.browserSessionId = 4; });
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_TRUE(run.replies[0].elements.empty());
  }
  {
    SCOPED_TRACE("the list cannot be read");
    ScopedBody broken("MMS2GetMediaAgentList", ScopedBody::kBroken);
    mm::log::Capture log;
    const HostCallRun run = call(kHandler, {0, 0, 0});
    // Unlike the closed session, an unreadable list still counts as served: the result is not 0
    // and the summary is sent, so the log line is what tells it from an empty list.
    EXPECT_NE(run.result, 0);
    EXPECT_TRUE(hasSummary(run));
    EXPECT_TRUE(log.contains("Error retrieving media agent list, error = "));
  }
}

}  // namespace
}  // namespace mm::test
