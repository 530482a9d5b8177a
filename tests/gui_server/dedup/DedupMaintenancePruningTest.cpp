// Validate-and-prune: the store's and partitions' states that refuse it,
// in order, each answered with its own message id; the maintenance reason
// that stays once the handler is gone; the store's own Domion for the right.
// The pruning request: true only when it was sent and accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupMaintenanceFixture.h"
#include "platform/log/EvGetLocText.h"

namespace {

using namespace mm::test::dedupmaint;
using mm::test::TestDb;

std::string locText(unsigned long id) { return mm::log::locText(id, 0, {}); }

TEST(DedupValidateAndPrune, RefusalsEachWithItsMessageId) {
  struct Case {
    const char* name;
    const char* setup;
    long long store;
    long long id;
    long long domion = 2;
    std::string text = "";  // "": the message's text without arguments
  };
  const std::string wideStore = std::to_string((1LL << 32) + kStore);
  const Case cases[] = {
      {"version -1 with bad flags too", "UPDATE IdxSIDBStore SET Version = -1, Status = 2, flags = 256", kStore,
       0x23000d56},
      {"a store status", "UPDATE IdxSIDBStore SET Status = 2", kStore, 0x23000d50},
      {"flags 0x100 and 0x4000000", "UPDATE IdxSIDBStore SET flags = 67109120", kStore, 0x23000d51},
      {"flag 0x10000000", "UPDATE IdxSIDBStore SET flags = 268435456", kStore, 0x23000d52},
      {"a partition marked for recovery", "UPDATE IdxSIDBSubStore SET Status = 1", kStore, 0x23000d50},
      {"under maintenance", "INSERT INTO IdxSIDBStoreState (SIDBStoreId, UnderMaintenance) VALUES (31, 1)", kStore,
       0x23000d54},
      {"being resynchronised", "INSERT INTO IdxSIDBStoreState (SIDBStoreId, ResyncMarked) VALUES (31, 1)", kStore,
       0x23000d55},
      {"a store without partitions", "", kOtherStore, 0x23000d53},
      {"no such store", "", 99, 0x23000d53},
      {"a store of another Domion", "UPDATE IdxSIDBStore SET DomionId = 7", kStore, 0x4200000c},
      // Ids past 32 bits name no store or Domion: never cut to store 31 or Domion 2.
      {"a store id past 32 bits", "", (1LL << 32) + kStore, 0x23000730, 2,
       "The request names id [" + wideStore + "], which does not fit an id."},
      {"a Domion id past 32 bits", "", kStore, 0x23000730, (1LL << 32) + 2,
       "The request names id [4294967298], which does not fit an id."},
      // Every store kept here is this central server's: another domain is
      // refused before the store is read.
      {"another domain", "", kStore, 0x23000731, 3,
       "Domain [3] is not the domain of this central server: none of its entities is changed here."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb db;
    addMaintenanceRows(db);
    if (*c.setup) db.exec(c.setup);
    const auto before = db.committedRows();
    EvMediaMgr mgr;
    const Outcome out = runHostCall(mgr, kValidate, validateText(c.store, c.domion), kOperator);
    EXPECT_EQ(out.result, -1);
    MediaManager::QErrorMsg reply;
    ASSERT_EQ(reply.unserialize(out.text), 0) << out.text;
    EXPECT_EQ(reply.getInt(1), c.id);
    if (c.id != 0x4200000c) {
      EXPECT_EQ(reply.getText(2), c.text.empty() ? locText(c.id) : c.text);
    }
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
  }
}

// The store's maintenance reason is set, audited, and stays.
TEST(DedupValidateAndPrune, SetsTheReasonThatStaysAndAudits) {
  TestDb db;
  addMaintenanceRows(db);
  const std::string request = validateText(kStore);
  {
    EvMediaMgr mgr;
    const Outcome out = runHostCall(mgr, kValidate, request, kOperator);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.text, request);
  }
  EXPECT_EQ(db.committedCount("IdxSIDBStoreState", "SIDBStoreId = 31 AND UnderMaintenance = 1 AND MaintenanceReason = 9"),
            1);
  EXPECT_EQ(mm::test::auditTexts(db), (std::vector<std::string>{"540001bc 0/0 5500062b[store31]"}));
  // A second request finds the store under maintenance.
  EvMediaMgr again;
  MediaManager::QErrorMsg reply;
  ASSERT_EQ(reply.unserialize(runHostCall(again, kValidate, request, kOperator).text), 0);
  EXPECT_EQ(reply.getInt(1), 0x23000d54);
}

TEST(DedupPruningRequest, TrueOnlyWhenSentAndAccepted) {
  struct Case {
    const char* name;
    std::optional<int> answer;  // none: nothing answers
    long long result;
  };
  const Case cases[] = {
      {"not sent, no error value", std::nullopt, 0},
      {"refused by the media manager", 5, 0},
      {"accepted", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb db;
    addMaintenanceRows(db);
    if (c.answer) mm::test::answer(mm::effects::Family::RemoteService, "InitiatePruningReq", "MediaManager", *c.answer);
    EvMediaMgr mgr;
    const Outcome out = runHostCall(mgr, kPruning, pruningText(), kOperator);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.text, pruningText());
    EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService InitiatePruningReq MediaManager"}));
  }
}

}  // namespace
