// Media movement actions, history and action details: the rows byte for
// byte, the rows left out for the user, the history window and the runs of
// one action, the element request of the history, and the look-ups by id.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "MediaMovementViewsFixture.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"

namespace {

using namespace mm::test::movement;
using mm::test::callHost;
using mm::test::HostCallRun;
using mm::test::words;

class MediaMovementActions : public mm::test::DbTest {
 protected:
  void SetUp() override { addMovementFixture(db); }

  void setHistoryHours(int hours) {
    db.exec("INSERT OR REPLACE INTO MMConfigs (name, value) VALUES "
            "('MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS', ?1)",
            {hours});
  }
  // The history request with ELEMENTS.
  HostCallRun history(int user, const std::vector<mm::test::Element>& elements) {
    return callHost(mgr, "EvMediaMgr::onMsgGetMovementHistory", user, mm::test::request(elements));
  }
  std::vector<int> historyIdsOf(const HostCallRun& run) {
    std::vector<int> ids;
    for (const auto& e : elementsOf(run, 1118))
      if (e.first == 8477) ids.push_back(*reinterpret_cast<const int*>(e.second.data()));
    return ids;
  }
  EvMediaMgr mgr;
};

// Action 7 as alice sees it: seventeen elements; its job id is sent as 0
// because it has a policy; its source library by its library's type.
TEST_F(MediaMovementActions, ActionRowByteForByte) {
  const HostCallRun run = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetMovementActions", {0});
  ASSERT_TRUE(run.returned);
  // Actions come newest first: 9 (no history) then 7; 8 is not alice's;
  // then the history of action 7, one row for its two entries.
  const auto rows = rowsOf(elementsOf(run, 1114));
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<ReplyElement> expected = {
      {8460, words({7})},
      {8579, words({1000})},
      {8462, idText(10, "Weekly")},
      {2180, int64Bytes(0)},
      {8463, paddedPlace(100, 0x11, "Tape%Lib")},
      {8464, place(101, 0x2 | 0x4, "Vault")},
      {8467, place(102, 2, "Transit")},
      {8186, idText(5, "alice")},
      {8477, words({-1})},
      {8481, words({0})},
      {8580, words({0})},
      {9200, words({2})},
      {9205, words({1})},
      {9206, words({0})},
      {9207, ""},
      {2052, words({1})},
  };
  EXPECT_EQ(rows[1], expected);
  const auto& history = rows[2];
  EXPECT_EQ(typesOf(history), (std::vector<uint32_t>{8477, 8460, 2180, 8462, 8481, 8579, 8580, 8463, 8464, 8186,
                                                     8467, 9205, 2052}));
  EXPECT_EQ(payloadOf(history, 8477), words({70}));
  EXPECT_EQ(payloadOf(history, 8481), words({0x4}) + "Completed");
  EXPECT_EQ(payloadOf(history, 8463), paddedPlace(100, 1, "Tape%Lib"));
  EXPECT_EQ(payloadOf(history, 8464), place(101, 2, "Vault"));
}

// A container is sent only for an action that has one; the job id only for
// an action without a policy; rows of policies the user may not manage are
// left out; nothing at all sends only the summary page.
TEST_F(MediaMovementActions, RowsByUserAndContainer) {
  struct Case {
    const char* name;
    int user;
    std::vector<int> actions;  // 8460 of the action rows, in order
  };
  const Case cases[] = {
      {"alice: policy 10 only", kAlice, {9, 7}},
      {"carol: every policy", kCarol, {9, 8, 7}},
      {"bob: none", kBob, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostCallRun run = lookupAs(mgr, c.user, "EvMediaMgr::onMsgGetMovementActions", {0});
    std::vector<int> actions;
    const auto all = elementsOf(run, 1114);
    std::string container;
    for (const auto& row : rowsOf(all)) {
      if (row.front().first != 8460) continue;  // a history row
      actions.push_back(*reinterpret_cast<const int*>(row.front().second.data()));
      if (actions.back() == 8) container = payloadOf(row, 8107);
      if (actions.back() == 9) {
        EXPECT_EQ(payloadOf(row, 8107), "");  // none sent
      }
    }
    EXPECT_EQ(actions, c.actions);
    if (c.user == kCarol) {
      EXPECT_EQ(container, idText(60, "Box 1"));
    }
    if (c.actions.empty()) {
      EXPECT_TRUE(all.empty());
    }
  }
  db.exec("DELETE FROM HMAction");
  db.exec("DELETE FROM HMHistory");
  const HostCallRun empty = lookupAs(mgr, kCarol, "EvMediaMgr::onMsgGetMovementActions", {0});
  ASSERT_EQ(empty.replies.size(), 1u);
  EXPECT_TRUE(elementsOf(empty, 1114).empty());
}

// History hours and window: rows 10, 50, 4000 and 5000 minutes old, each of
// its own action, as the window of each setting takes them.
TEST_F(MediaMovementActions, HistoryWindow) {
  db.exec("DELETE FROM HMHistory");
  addHistory(db, 1, 7, 10, 201, "B201", 0x4, 10);
  addHistory(db, 2, 9, 10, 202, "B202", 0x4, 50);
  addHistory(db, 3, 7, 10, 201, "B201", 0x4, 4000);  // a second run of action 7
  addHistory(db, 4, 9, 10, 202, "B202", 0x4, 5000);
  struct Case {
    const char* name;
    std::optional<int> hours;
    std::vector<int> historyIds;
  };
  const Case cases[] = {
      {"missing: 15 minutes", std::nullopt, {1}},
      {"0: 15 minutes", 0, {1}},
      {"1: 60 minutes", 1, {2, 1}},
      {"72: 4320 minutes", 72, {2, 1}},
      {"73: 4320 minutes", 73, {2, 1}},
      {"-5: 4320 minutes", -5, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMConfigs WHERE name = 'MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS'");
    if (c.hours) setHistoryHours(*c.hours);
    const HostCallRun run = history(kAlice, {mm::test::i32(4201, 0), mm::test::i32(2052, 0)});
    EXPECT_EQ(historyIdsOf(run), c.historyIds);
  }
  // Rows come newest action first: 9 then 7, one row per run of an action
  // (history 3 follows 1 in action 7's run).
}

// One history row per run of rows of one action: ten rows of one action
// send one (through the procedure, which keeps an action's rows together);
// interleaved actions A, B, A send three and rows of action 0 before the
// first row sent are skipped (the rule itself, as another procedure order
// would meet it).
TEST_F(MediaMovementActions, HistoryRunsOfOneAction) {
  db.exec("DELETE FROM HMHistory");
  for (int id = 1; id <= 10; ++id) addHistory(db, id, 7, 10, 201, "B201", 0, 5);
  EXPECT_EQ(historyIdsOf(history(kAlice, {mm::test::i32(2052, 0)})), std::vector<int>{1});

  struct Case {
    const char* name;
    std::vector<int> actions;  // in the procedure's order
    std::vector<bool> sent;
  };
  const Case cases[] = {
      {"A, B, A", {7, 8, 7}, {true, true, true}},
      {"action 0 first", {0, 0, 9, 9, 0}, {false, false, true, false, true}},
      {"runs", {7, 7, 8, 8, 8}, {true, false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mm::movementviews::ActionRuns runs;
    std::vector<bool> sent;
    for (int action : c.actions) {
      sent.push_back(runs.startsRun(action));
      if (sent.back()) runs.sent(action);
    }
    EXPECT_EQ(sent, c.sent);
  }
}

// The history request: each 2052 sends one whole reply with the values
// seen so far; none sends nothing; other elements are logged and passed.
TEST_F(MediaMovementActions, HistoryRequestElements) {
  const HostCallRun none = history(kAlice, {mm::test::i32(4201, 0), mm::test::i32(4202, 0)});
  EXPECT_TRUE(none.replies.empty());
  EXPECT_EQ(none.result, 0);
  const HostCallRun two =
      history(kAlice, {mm::test::i32(4106, 2), mm::test::i32(2052, 0), mm::test::i32(9999, 1), mm::test::i32(4201, 10),
                       mm::test::i32(2052, 0)});
  ASSERT_EQ(two.replies.size(), 2u);
  EXPECT_EQ(two.replies[0].replyType, 1118u);
  EXPECT_EQ(two.replies[1].replyType, 1118u);
  EXPECT_EQ(two.result, 1);
  // The reference time is passed on: 15 minutes before an hour from now
  // holds no row.
  const int hourAhead = static_cast<int>(std::time(nullptr)) + 3600;
  const HostCallRun old = history(kAlice, {mm::test::i32(4202, hourAhead), mm::test::i32(2052, 0)});
  ASSERT_EQ(old.replies.size(), 1u);
  EXPECT_TRUE(old.replies[0].elements.empty());
}

// The details of one history entry and of an action, byte for byte where
// they differ; a refused user and an action without rows.
TEST_F(MediaMovementActions, ActionDetails) {
  const HostCallRun entry = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetActionDetails", {0, 0, 70});
  const std::vector<ReplyElement> elements = elementsOf(entry, 1119);
  ASSERT_EQ(elements.size(), 16u);
  EXPECT_EQ(elements[0], (ReplyElement{8460, words({7})}));
  EXPECT_EQ(elements[1], (ReplyElement{8470, words({0x4}) + "Completed"}));
  EXPECT_EQ(elements[2], (ReplyElement{8477, words({70})}));
  EXPECT_EQ(elements[5], (ReplyElement{2250, idText(201, "B201")}));
  EXPECT_EQ(elements[6], (ReplyElement{8262, idText(1, "Tape%Lib")}));
  EXPECT_EQ(elements[7], (ReplyElement{8474, place(1, 0x11, "Tape%Lib")}));
  EXPECT_EQ(elements[8], (ReplyElement{8107, idText(0, "")}));  // no container: id 0 and no name
  EXPECT_EQ(elements[9], (ReplyElement{8463, place(100, 0, "Tape%Lib")}));
  EXPECT_EQ(elements[10], (ReplyElement{8464, place(5, 0x2 | 0x4, "Vault")}));  // the export location's id
  EXPECT_EQ(elements[13], (ReplyElement{8571, "No error"}));
  EXPECT_EQ(elements[14], (ReplyElement{8572, "Not set"}));
  EXPECT_EQ(elements[15], (ReplyElement{2052, words({1})}));

  // The action: its state by value, history id -1, one row per medium.
  const HostCallRun action = lookupAs(mgr, kAlice, "EvMediaMgr::onMsgGetActionDetails", {0, 7, 0});
  const std::vector<ReplyElement> rows = elementsOf(action, 1119);
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[1], (ReplyElement{8470, words({2}) + "Pending"}));
  EXPECT_EQ(rows[2], (ReplyElement{8477, words({-1})}));
  EXPECT_EQ(rows[21], (ReplyElement{2250, idText(202, "B202")}));

  struct Case {
    const char* name;
    int user;
    std::vector<unsigned int> words;
    bool result;
    std::vector<ReplyElement> elements;
  };
  const Case cases[] = {
      {"refused: history of policy 11", kAlice, {0, 0, 80}, false, {}},
      {"refused: action of policy 11", kAlice, {0, 8, 0}, false, {}},
      {"action without rows", kAlice, {0, 9, 0}, true, {{2052, words({0})}}},
      {"negative history id counts as none", kAlice, {0, 9, 0xfffffffb}, true, {{2052, words({0})}}},
      {"missing history row: policy 0, refused", kAlice, {0, 0, 999}, false, {}},
      {"missing history row, all policies", kCarol, {0, 0, 999}, true, {{2052, words({0})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostCallRun run = lookupAs(mgr, c.user, "EvMediaMgr::onMsgGetActionDetails", c.words);
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_EQ(run.result, c.result ? 1 : 0);
    EXPECT_EQ(elementsOf(run, 1119), c.elements);
  }
}

// The look-ups by id: what is found, and zeros when nothing is.
TEST_F(MediaMovementActions, LookUpsById) {
  int policy = -1, action = -1;
  std::string barcode = "x";
  EXPECT_TRUE(mgr.getHMPolicyForAction(8, policy));
  EXPECT_EQ(policy, 11);
  EXPECT_FALSE(mgr.getHMPolicyForAction(99, policy));
  EXPECT_EQ(policy, 0);
  EXPECT_TRUE(mgr.getHMHistoryByActionId(7, policy));
  EXPECT_EQ(policy, 10);
  EXPECT_FALSE(mgr.getHMHistoryByActionId(9, policy));
  EXPECT_EQ(policy, 0);
  EXPECT_TRUE(mgr.getHMHistoryByHistoryId(71, action, policy, barcode));
  EXPECT_EQ(action, 7);
  EXPECT_EQ(policy, 10);
  EXPECT_EQ(barcode, "B202");
  EXPECT_FALSE(mgr.getHMHistoryByHistoryId(99, action, policy, barcode));
  EXPECT_EQ(action, 0);
  EXPECT_EQ(policy, 0);
  EXPECT_EQ(barcode, "");
}

}  // namespace
