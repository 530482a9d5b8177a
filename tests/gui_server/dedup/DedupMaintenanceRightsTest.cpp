// The rights of the maintenance requests: a user without the right each
// names is refused before anything is marked, written, submitted, audited
// or sent; the only record left is the refusal's own alert (the storage
// guard's, or the reconstruction and recovery refusal's comment).  The
// user with the right, when the rights cannot be read, is answered as the
// failure it is: no refusal text, no refusal alert, nothing changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupMaintenanceFixture.h"

namespace {

using namespace mm::test::dedupmaint;
using mm::test::TestDb;

struct RightsCase {
  const char* name;
  unsigned long long typeCode;  // XML through the dispatcher, else
  const char* hostCall;         // a host call
  std::string text;
  std::string refusal;  // the start of the reply's text ("": the handler answers none)
  std::vector<std::string> alerts;  // comments of the alerts ("" for the guard's)
};

// Every text attribute of the answer, joined: where a refusal shows.
std::string textsOf(const std::string& answer) {
  std::string out;
  for (size_t at = answer.find("=\""); at != std::string::npos; at = answer.find("=\"", at + 2)) {
    const size_t end = answer.find('"', at + 2);
    out += answer.substr(at + 2, end - at - 2) + "|";
  }
  return out;
}

std::vector<std::string> alertComments(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT alertId, comment FROM Alerts ORDER BY id", {}, mm::db::DbFile::Platform))
    out.push_back(mm::db::asInt(row[0]) == 2001 ? "" : mm::db::asText(row[1]));
  return out;
}

TEST(DedupMaintenanceRights, RefusedWithoutTheRightLeavingNothing) {
  SyncTask sync;
  Properties enable;
  enable.timeZone = 1;
  enable.time = 0;
  const std::string noRight = "User [6] does not have the required right on entity [11].";
  const RightsCase cases[] = {
      {"reconstruction, right 4", kSyncTask, nullptr, sync.text(),
       "Operation [Reconstruction] for Storage Policy Copy [Primary] denied.",
       {"Operation [Reconstruction] for Storage Policy Copy [Primary] denied.\n\n" + noRight + "\n"}},
      {"recovery, right 4", kOperation, nullptr, operationText(kStore, kPartition, 1),
       "Operation [Mark SubStore For Recovery] for Storage Policy Copy [Primary] denied.",
       {"Operation [Mark SubStore For Recovery] for Storage Policy Copy [Primary] denied.\n\n" + noRight + "\n"}},
      {"resynchronisation, storage", kResync, nullptr, resyncText(1), "User [6]", {""}},
      {"pruning property, right 226", 0, kProperties, enable.text(), noRight, {}},
      {"validate-and-prune, storage", 0, kValidate, validateText(kStore),
       "The user does not have the rights to perform this operation.", {""}},
      {"pruning request, storage", 0, kPruning, pruningText(), "", {""}},
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb db;
    addMaintenanceRows(db);
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", kStore}, {"SubStoreId", 72}, {"domionId", 2}, {"ClientId", kMA21},
                                  {"Status", 1}, {"IdxAccessPathId", 61}});
    mm::test::answer(mm::effects::Family::RemoteService, "InitiatePruningReq", "MediaManager", 0);
    // The case's request as USER, on a server of its own.
    const auto runAs = [&c](int user) {
      EvMediaMgr mgr;
      return c.hostCall ? runHostCall(mgr, c.hostCall, c.text, user) : runXml(mgr, c.typeCode, c.text, user);
    };
    const auto before = db.committedRows();
    const Outcome out = runAs(kViewer);
    if (!c.refusal.empty()) {
      EXPECT_NE(textsOf(out.text).find(c.refusal), std::string::npos) << out.text;
    }
    if (c.hostCall == kPruning) {
      EXPECT_EQ(out.result, 0);
    }
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
    EXPECT_EQ(alertComments(db), c.alerts);
    // The user with the right passes the same check.
    TestDb granted;
    addMaintenanceRows(granted);
    const Outcome ok = runAs(kOperator);
    if (!c.refusal.empty()) {
      EXPECT_EQ(textsOf(ok.text).find(c.refusal), std::string::npos) << ok.text;
    }
    EXPECT_TRUE(alertComments(granted).empty());
    // The same user when the rights tables cannot be read: nothing is
    // decided.
    TestDb unread;
    addMaintenanceRows(unread);
    unread.exec("ALTER TABLE SecEntityRights RENAME TO SecEntityRightsGone");
    unread.exec("ALTER TABLE SecCapabilities RENAME TO SecCapabilitiesGone");
    const auto unreadBefore = unread.committedRows();
    const Outcome failed = runAs(kOperator);
    if (!c.refusal.empty()) {
      EXPECT_EQ(textsOf(failed.text).find(c.refusal), std::string::npos) << failed.text;
    }
    EXPECT_EQ(failed.text.find("does not have"), std::string::npos) << failed.text;
    EXPECT_EQ(failed.text.find("denied"), std::string::npos) << failed.text;
    EXPECT_TRUE(alertComments(unread).empty());
    EXPECT_EQ(unread.committedRows(), unreadBefore);
  }
}

}  // namespace
