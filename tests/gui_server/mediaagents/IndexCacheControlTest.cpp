// The index cache properties reply and the index cache control request: the
// reply's elements for a known, an unknown and a pool-less cache; the
// control request's table: value elements on the current cache, the walk's
// failures, profile creation, removal and renaming with the rows, audit
// records, events and directory tool runs each leaves; and the rights.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IndexCacheControlFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/db/Database.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/WriteLockAtCall.h"

namespace {

using mm::test::TestDb;
using namespace mm::test::indexcachecontrol;

// ---- The properties reply ----

// The reply's elements as "type:value" texts: integers as numbers, an id and
// text as "id;text", 9107 as "id,switch".
std::vector<std::string> propertyElements(const mm::test::HostCallRun& run) {
  // The texts follow the order the elements have in the reply, so a comparison with a fixed list
  // also checks that order.
  std::vector<std::string> out;
  // Only the first reply is read. at(0) throws when there is none, so a test that skipped the size
  // check fails instead of reading past the end.
  for (const auto& e : run.replies.at(0).elements) {
    std::string value;
    switch (e.type) {
      case 9097:
      case 9105:
      case 9106:
      case 2055:
        // The id fills the first four bytes and the text starts at byte 4, so an element of id 3
        // and name serverProfile becomes "3;serverProfile". An empty text still leaves the
        // semicolon, as in "99;".
        value = std::to_string(e.i32()) + ";" + e.text(4);
        break;
      case 9107:
        // Two integers lie side by side, the access path's id at byte 0 and its switch at byte 4.
        // Path 3 with Enabled 0 gives "3,0".
        value = std::to_string(e.i32()) + "," + std::to_string(e.i32(4));
        break;
      case 8033:
      case 8445:
        // These elements are text without an id in front. The bytes are compared whole, so a stray
        // trailing zero byte would fail the test.
        value = e.bytes;
        break;
      default:
        // A type without a case above is read as an integer. A new element that holds text needs
        // its own case, or its first bytes would show up as a number.
        value = std::to_string(e.i32());
    }
    out.push_back(std::to_string(e.type) + ":" + value);
  }
  return out;
}

// Asks for one cache's properties as the administrator. The id is unsigned and goes into parameter
// word 2 unchanged, so a test can also send a value that a signed id cannot hold.
mm::test::HostCallRun properties(EvMediaMgr& mgr, unsigned int cacheId) {
  return mm::test::callHost(mgr, kProperties, kAdmin, [cacheId](MessageInfo& info) {
    info.header.sequenceNumber = 5;
    info.setParameterWord(2, cacheId);
  });
}

TEST(IndexCacheProperties, ACacheWithItsPoolAndAccessPaths) {
  TestDb db;
  addFixture(db);
  // Offline in the record turns into 0 in element 9105, followed by the text for reason 1. A cache
  // that is online gives "9105:1;" with an empty text.
  db.exec("UPDATE IdxCache SET IsOffline = 1, OfflineReason = 1 WHERE IdxCacheId = 3");
  // Path 3 gets a user name and is switched off, while path 9 below has no user name and is
  // switched on. The two groups of the reply therefore differ in both elements.
  db.exec("UPDATE IdxAccessPath SET Username = 'svc', Enabled = 0 WHERE IdxAccessPathId = 3");
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 9}, {"IdxCacheId", 3}, {"ClientId", 1},
                              {"Path", std::string("/idx9")}, {"Enabled", 1}, {"SoftState", 0}, {"OfflineReason", 0}});
  EvMediaMgr mgr;
  const auto run = properties(mgr, 3);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.result, 1);
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].replyType, 9103u);
  std::string offline;
  KVMMDBbase::getIndexCacheOfflineString(1, offline, 0);
  // With an empty text the expected element would shrink to "9105:0;" and the comparison below
  // would no longer show that the reason reaches the reply.
  EXPECT_FALSE(offline.empty());
  // The cache's own elements come first, then the pool's retention days (8359), then five elements
  // for each access path: switch, client, path, user name and state. Path 3 comes before path 9.
  EXPECT_EQ(propertyElements(run),
            (std::vector<std::string>{"9097:3;serverProfile", "9104:1", "9105:0;" + offline, "8360:20", "9156:1024",
                                      "9161:2048", "8359:30", "9107:3,0", "2055:7;ma3", "8033:/idx3", "8445:svc",
                                      "9106:1;", "9107:9,1", "2055:1;ma1", "8033:/idx9", "8445:", "9106:0;"}));
}

TEST(IndexCacheProperties, AnUnknownCacheGivesTheNotFoundElements) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  const auto run = properties(mgr, 99);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.result, 1);
  // An unknown id still gives result 1. The reply repeats the id with an empty name and puts the
  // not-found text where an offline reason would stand; no size, retention or path elements
  // follow.
  EXPECT_EQ(propertyElements(run), (std::vector<std::string>{"9097:99;", "9104:1",
                                                             "9105:0;" + mm::request::locText(0x230003c1, 0)}));
}

TEST(IndexCacheProperties, APoolThatCannotBeReadEndsTheReplyAfterTheCacheElements) {
  TestDb db;
  addFixture(db);
  // The cache row stays and still refers to pool 1, so the cache can be read and the step after it
  // fails.
  db.exec("DELETE FROM IdxPool WHERE IdxPoolId = 1");
  EvMediaMgr mgr;
  const auto run = properties(mgr, 1);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.result, 0);
  // The list stops where 8359, the pool's value, would come, and no access path group follows. The
  // elements gathered so far are still sent, although the result is 0.
  EXPECT_EQ(propertyElements(run), (std::vector<std::string>{"9097:1;cache1", "9104:1", "9105:1;", "8360:20",
                                                             "9156:1024", "9161:2048"}));
}

TEST(IndexCacheProperties, ACacheIdPastAnIdIsRefused) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  // This is 2147483649, two more than the largest signed 32-bit number, 2147483647. Taken as a
  // signed id it would turn negative.
  const auto run = properties(mgr, 0x80000001u);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(mm::test::repliesOf(run),
            (std::vector<std::string>{"plain 0 " + mm::request::locText(0x23000730, 0, 0x80000001ul)}));
}

// ---- The control request ----

std::string text(unsigned long id) { return mm::request::locText(id, 0); }
// Expected texts come from the program's own lookup, so a case fixes the text's id and its
// argument rather than the wording.
std::string text(unsigned long id, const std::string& argument) { return mm::request::locText(id, 0, argument); }

// One request and all it may leave behind. The table fills the members by position, so a new
// member belongs at the end; placed in between, it would shift the values of the existing cases. A
// case that needs a late member writes {} or nullptr for those it passes over.
struct Case {
  const char* name;
  // The request is walked in this order, and an element can depend on an earlier one: 9097 chooses
  // the cache that later values go to.
  std::vector<Element> elements;
  // Each text is the operation or element type, the result and the message, if there is one. "0 1"
  // is success with operation 0, and an empty list demands that no reply is sent.
  std::vector<std::string> replies;
  // In the profile records the number after the slash is the server's client id, 1 for ma1 or 7
  // for ma3, and 0 for a share profile.
  std::vector<std::string> audits;
  // Checks the rows; null: no row of the main file changed.
  std::function<void(TestDb&)> check = {};
  // The default is an empty list, and the test compares it too: a case that names no event asserts
  // that none was written. The same holds for calls and alerts.
  std::vector<std::string> events = {};
  std::vector<std::string> calls = {};
  // Runs after the fixture and before the rows are noted, so its changes do not count as the
  // request's.
  std::function<void(TestDb&)> prepare = {};
  int user = kAdmin;
  std::vector<std::string> alerts = {};
  unsigned int browserSession = 0;  // the console's session the request names (0: none)
};

// Lets GoogleTest show a failing case by its name; it would otherwise print the bytes of the
// structure.
MM_PRINTS_CASE_NAME(Case)

std::vector<std::string> row(TestDb& db, const std::string& sql) {
  // Only the first row is used, with each value turned into text so that numbers and names fit one
  // list. A query that finds nothing gives an empty list, which fails the comparison instead of
  // crashing.
  const auto rows = db.rows(sql);
  std::vector<std::string> out;
  if (rows.empty()) return out;
  for (const auto& value : rows[0]) out.push_back(mm::db::asText(value));
  return out;
}

// The blank at the end separates the media agent's name, which a case appends: "MoveDir
// overwriteicl ma1".
const char kMoveDir[] = "MoveDir overwriteicl ";
// The directory tool takes the overwrite.
void toolAnswers(TestDb&) { mm::test::answer(mm::effects::Family::MoveDir, "overwriteicl", "", 0); }

std::vector<Case> cases() {
  // Shared by the cases of a user without the right: each expects this one alert beside the plain
  // refusal.
  const std::string storageAlert = "2001/12/2: " + kStorageRefusal;
  return {
      {"WithoutElementsSucceedsWithOperationZero", {}, {"0 1"}, {}, nullptr},
      {"EnablingBeforeAnyCacheFails", {i32(9104, 1)}, {"9104 0 " + text(0x230001c3)}, {}, nullptr},
      {"ValuesBeforeAnyCacheAreOnlyKept",
       {i32(8360, 50), i32(9156, 5), i32(9161, 6), i32(8359, 70), i32(9427, 1)},
       {"0 1"},
       {},
       nullptr},
      {"AnUnknownCacheFails", {idText(9097, 99, "x"), i32(8360, 1)}, {"9097 0 " + text(0x2300024b)}, {}, nullptr},
      {"AnUnknownElementFailsWithItsType",
       {idText(9097, 1, "cache1"), i32(1234, 1), i32(8360, 50)},
       {"1234 0 " + text(0x230001c3)},
       {},
       nullptr},
      {"DisablingTakesTheCacheOffline",
       {idText(9097, 1, "cache1"), i32(9104, 0), i32(8360, 33), i32(9156, 7), i32(9161, 8)},
       {"0 1"},
       {},
       [](TestDb& db) {
         // Switching off sets three columns at once: disabled, offline and the reason. The three
         // sizes come after the switch in the request and still reach the same cache.
         EXPECT_EQ(row(db, "SELECT IsDisabled, IsOffline, OfflineReason, AgeingDiskSpacePercent, MinFreeSpaceMB, "
                           "FreeSpaceWarningMB FROM IdxCache WHERE IdxCacheId = 1"),
                   (std::vector<std::string>{"1", "1", "1", "33", "7", "8"}));
       }},
      {"ANewNameRenamesTheCacheAndAnAccessPathIsSwitched",
       {idText(9097, 1, "renamed"), i32(9104, 1), {9107, mm::test::words({1, 0})}},
       {"0 1"},
       {},
       [](TestDb& db) {
         // Id 1 selects the cache and the name differs from the stored cache1, which is what makes
         // this a rename.
         EXPECT_EQ(column(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 1"),
                   std::vector<std::string>{"renamed"});
         // The element's two words are the path's id and the new switch, here path 1 and 0.
         EXPECT_EQ(column(db, "SELECT Enabled FROM IdxAccessPath WHERE IdxAccessPathId = 1"),
                   std::vector<std::string>{"0"});
       }},
      // An {id; name} element without a name names the cache by its id: its
      // name stays; a name with a control character is refused before anything.
      {"ACacheNamedByItsIdAloneKeepsItsName",
       {idText(9097, 1, ""), i32(8360, 33)},
       {"0 1"},
       {},
       [](TestDb& db) {
         // The empty name leaves cache1 in place, while the 33 that follows is stored, so the id
         // alone was enough to select the cache.
         EXPECT_EQ(row(db, "SELECT Description, AgeingDiskSpacePercent FROM IdxCache WHERE IdxCacheId = 1"),
                   (std::vector<std::string>{"cache1", "33"}));
       }},
      {"ANameWithAControlCharacterIsRefusedAndNothingWritten",
       {i32(8360, 33), idText(9097, 1, "cache\x1b[1"), i32(9104, 0)},
       {"9097 0 A name the request gives holds a control character (code 27 at byte 5): it was not stored."},
       {},
       nullptr},
      {"ANameLongerThanTheRecordHoldsIsRefusedAndNothingWritten",
       {idText(9097, 1, std::string(128, 'n')), i32(9104, 0)},
       {"9097 0 " + mm::request::locText(0x23000737, 0, 127UL)},
       {},
       nullptr},
      // A browser session serves the user who opened it alone: another
      // user's open session is answered as a closed one (no reply, nothing
      // changed).
      {"AnotherUsersOpenBrowserSessionIsAnsweredAsClosed",
       {idText(9097, 1, "renamed")},
       {},
       {},
       nullptr,
       {},
       {},
       [](TestDb& db) { db.insert("BrowserSessions", {{"SessionId", 7}, {"UserId", kViewer}, {"Closed", 0}}); },
       kAdmin,
       {},
       7},
      {"TheUsersOwnOpenBrowserSessionIsServed",
       {idText(9097, 1, "renamed")},
       {"0 1"},
       {},
       [](TestDb& db) {
         // The request equals that of the case before; only the session's owner differs, so the
         // rename depends on the owner.
         EXPECT_EQ(column(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 1"),
                   std::vector<std::string>{"renamed"});
       },
       {},
       {},
       [](TestDb& db) { db.insert("BrowserSessions", {{"SessionId", 7}, {"UserId", kAdmin}, {"Closed", 0}}); },
       kAdmin,
       {},
       7},
      {"ANameOfAsManyCharactersAsTheRecordHoldsIsStored",
       {idText(9097, 1, std::string(127, 'n'))},
       {"0 1"},
       {},
       [](TestDb& db) {
         // Together with the refusal of 128 characters above, this fixes the limit from both
         // sides.
         EXPECT_EQ(column(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 1"),
                   std::vector<std::string>{std::string(127, 'n')});
       }},
      {"RetentionDaysEqualToTheCurrentOnesWriteNothing",
       {idText(9097, 1, "cache1"), i32(8359, 15)},
       {"0 1"},
       {},
       nullptr},
      {"NewRetentionDaysAreStoredAndAuditedForTheRequestsUser",
       {idText(9097, 1, "cache1"), i32(8359, 40)},
       {"0 1"},
       {"540000b0 0/0 55000187[1,15,40]"},
       [](TestDb& db) {
         // Retention days live in the pool's row, not in the cache's. The audit record names the
         // old value 15 and the new value 40.
         EXPECT_EQ(column(db, "SELECT AgeingDays FROM IdxPool WHERE IdxPoolId = 1"), std::vector<std::string>{"40"});
       }},
      {"OperationsOutsideTheTableDoNothing",
       {idText(9097, 1, "cache1"), op(156), op(300)},
       {"300 1"},
       {},
       nullptr},
      {"CreatingAShareProfileWithTheKeptValues",
       {idText(9097, 0, "fsProfile"), i32(8359, 35), i32(8360, 90), i32(9156, 1), i32(9161, 1024), op(159)},
       {"159 1"},
       {"5400011d 11/0 55000214[fsProfile]"},
       [](TestDb& db) {
         // The fixture uses ids 1 to 4, so the new pool and the new cache both get 5. The 35 days
         // sent before the operation land here.
         EXPECT_EQ(row(db, "SELECT Description, Flags, isShared, AgeingDays FROM IdxPool WHERE IdxPoolId = 5"),
                   (std::vector<std::string>{"fsProfile", "1", "1", "35"}));
         // The other kept values go to the cache row: 90 percent, 1 and 1024. A share profile has
         // no server, hence the 0 for the catalog server's client.
         EXPECT_EQ(row(db, "SELECT IdxPoolId, Description, IdxCacheType, CatalogServerClientId, "
                           "AgeingDiskSpacePercent, MinFreeSpaceMB, FreeSpaceWarningMB FROM IdxCache "
                           "WHERE IdxCacheId = 5"),
                   (std::vector<std::string>{"5", "fsProfile", "1", "0", "90", "1", "1024"}));
       }},
      {"CreatingAProfileWhoseNameIsTakenWritesNothing",
       {idText(9097, 0, "CACHE1"), op(159)},
       {"9104 0 " + text(0x2300055b)},
       {},
       nullptr},
      {"CreatingAServerProfileOnAnOfflineMediaAgentIsRefused",
       {idText(9097, 0, "p"), idText(9430, 6, "ma2"), op(155)},
       {"155 0 Cannot create Index Cache Server profile, MediaAgent[ma2] is offline"},
       {},
       nullptr},
      {"CreatingAServerProfileOnANetworkShareIsRefused",
       {idText(9097, 0, "p"), idText(9430, 8, "ma4"), op(155)},
       {"155 0 " + text(0x23000816)},
       {},
       nullptr},
      {"CreatingAServerProfileForAMediaAgentOfAProfileIsRefused",
       {idText(9097, 0, "p"), idText(9430, 7, "ma3"), op(155)},
       {"155 0 " + text(0x23000709)},
       {},
       nullptr},
      {"AServerWhoseStateCannotBeReadIsNotTakenForOnline",
       {idText(9097, 0, "p"), idText(9430, 1, "ma1"), op(155)},
       {"155 0 " + text(0x2300024c)},
       {},
       nullptr,
       {},
       {},
       [](TestDb& db) { db.exec("DELETE FROM MMHost WHERE ClientId = 1"); }},
      // Whole or nothing: the profile made before the failure goes too.
      {"AServerThatCannotBePointedAtItsProfileFails",
       {idText(9097, 0, "p"), idText(9430, 6, "ma2"), op(155)},
       {"9104 0 " + text(0x2300024c)},
       {},
       [](TestDb& db) {
         // The prepare step puts ma2 online. Without it the request would stop at the offline
         // check, as in an earlier case, before any profile is made.
         EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 5"), 0);
         EXPECT_EQ(db.count("IdxPool", "Description = 'p'"), 0);
       },
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE MMHost SET MMHostSoftState = 1 WHERE ClientId = 6"); }},
      {"CreatingAServerProfilePointsTheServerAtIt",
       {idText(9097, 0, "srv"), idText(9430, 1, "ma1"), i32(8359, 35), op(155)},
       {"155 1"},
       {"5400011d 11/1 55000214[srv]"},
       [](TestDb& db) {
         EXPECT_EQ(row(db, "SELECT Description, CatalogServerClientId FROM IdxCache WHERE IdxCacheId = 5"),
                   (std::vector<std::string>{"srv", "1"}));
         // The server's existing access path 1 is turned to the new cache 5.
         EXPECT_EQ(column(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"),
                   std::vector<std::string>{"5"});
       },
       {mm::request::locText(0x2300079b, 0, "srv", "ma1")},
       {std::string(kMoveDir) + "ma1"},
       toolAnswers},
      // The tool's call commits the profile with its record and only
      // informs: a tool that does not run is logged, and the profile is
      // served as when the tool took the call.
      {"AServerProfileWhoseDirectoryToolDoesNotRunIsServed",
       {idText(9097, 0, "srv"), idText(9430, 1, "ma1"), i32(8359, 35), op(155)},
       {"155 1"},
       {"5400011d 11/1 55000214[srv]"},
       [](TestDb& db) {
         // The rows, audit record, event and recorded call equal those of the case before; what
         // differs is that no answer is prepared for the tool.
         EXPECT_EQ(row(db, "SELECT Description, CatalogServerClientId FROM IdxCache WHERE IdxCacheId = 5"),
                   (std::vector<std::string>{"srv", "1"}));
         EXPECT_EQ(column(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"),
                   std::vector<std::string>{"5"});
       },
       {mm::request::locText(0x2300079b, 0, "srv", "ma1")},
       {std::string(kMoveDir) + "ma1"}},
      {"RemovingAServerProfileOfItsServerAloneGivesItAPrivateCache",
       {idText(9097, 3, "serverProfile"), idText(9430, 7, "ma3"), op(157)},
       {"157 1"},
       {"5400011e 11/7 55000215[serverProfile]"},
       [](TestDb& db) {
         // Profile 3 is gone, and 5 is the private cache made in its place. The pools below change
         // in the same way.
         EXPECT_EQ(column(db, "SELECT IdxCacheId FROM IdxCache ORDER BY IdxCacheId"),
                   (std::vector<std::string>{"1", "2", "4", "5"}));
         EXPECT_EQ(column(db, "SELECT IdxPoolId FROM IdxPool ORDER BY IdxPoolId"),
                   (std::vector<std::string>{"1", "2", "4", "5"}));
         // Path 3 belongs to ma3. It must move to the new cache, or it would still refer to the
         // removed one.
         EXPECT_EQ(column(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 3"),
                   std::vector<std::string>{"5"});
       },
       {mm::request::locText(0x2300079c, 0, "serverProfile"),
        mm::request::locText(0x230007e9, 0, "ma3", "serverProfile")},
       {std::string(kMoveDir) + "ma3"},
       toolAnswers},
      {"RemovingAServerProfileInUseNamesItsMediaAgents",
       {idText(9097, 3, "serverProfile"), idText(9430, 7, "ma3"), op(157)},
       {"157 0 " + text(0x2300066e, "<br/>ma1<br/>ma3")},
       {},
       nullptr,
       {},
       {},
       [](TestDb& db) {
         // A second media agent on cache 3 turns the removal that was served above into a refusal.
         // Each name in the text has a line break in front.
         db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 3}, {"ClientId", 1},
                                     {"Path", std::string("/idx2")}});
       }},
      {"RemovingAServerProfileOfAnOfflineServerIsRefused",
       {idText(9097, 3, "serverProfile"), idText(9430, 7, "ma3"), op(157)},
       {"157 0 Cannot remove Catalog profile, MediaAgent[ma3] is offline"},
       {},
       nullptr,
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE MMHost SET MMHostSoftState = 0 WHERE ClientId = 7"); }},
      {"RemovingAServerProfileWhoseOfflineServerHasNoClientRowFails",
       {idText(9097, 3, "serverProfile"), idText(9430, 1, "ma1"), op(157)},
       {"157 0 " + text(0x2300024c)},
       {},
       nullptr,
       {},
       {},
       [](TestDb& db) {
         // The cache now belongs to client 9, which gets a host row in the offline state but no
         // client row to take a name from. The answer is therefore the general failure and not the
         // offline text with a name.
         db.exec("UPDATE IdxCache SET CatalogServerClientId = 9 WHERE IdxCacheId = 3");
         db.insert("MMHost", {{"ClientId", 9}, {"MMHostSoftState", 0}});
       }},
      {"RemovingAShareProfileInUseNamesItsMediaAgents",
       {idText(9097, 2, "shareProfile"), op(161)},
       {"161 0 " + text(0x23000794, "ma1,ma4")},
       {},
       nullptr,
       {},
       {},
       [](TestDb& db) {
         // The path ids become 11 and 18, clear of the low ids used elsewhere. Clients 1 and 8 are
         // ma1 and ma4, the two names in the reply.
         for (int client : {1, 8})
           db.insert("IdxAccessPath", {{"IdxAccessPathId", 10 + client}, {"IdxCacheId", 2}, {"ClientId", client}});
       }},
      {"RemovingAnUnusedShareProfile",
       {idText(9097, 2, "shareProfile"), op(161)},
       {"161 1"},
       {"5400011e 11/0 55000215[shareProfile]"},
       [](TestDb& db) {
         // count(*) gives a row even when nothing matches, so the expected value is "0" and not an
         // empty list. The profile's pool must go along with its cache.
         EXPECT_EQ(column(db, "SELECT count(*) FROM IdxCache WHERE IdxCacheId = 2"), std::vector<std::string>{"0"});
         EXPECT_EQ(column(db, "SELECT count(*) FROM IdxPool WHERE IdxPoolId = 2"), std::vector<std::string>{"0"});
       },
       {mm::request::locText(0x2300079c, 0, "shareProfile")}},
      {"RenamingAProfile",
       {idText(9097, 2, "newName"), idText(9430, 0, ""), op(160)},
       {"160 1"},
       {"5400011f 11/0 55000216[newName]"},
       [](TestDb& db) {
         EXPECT_EQ(column(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 2"),
                   std::vector<std::string>{"newName"});
       }},
      {"ARenameThatFailsAnswersOperation9104",
       {idText(9097, 0, "nothing"), op(158)},
       {"9104 0 " + text(0x2300024c)},
       {},
       nullptr},
      {"AWalkCutShortAnswersTheElementsType",
       {idText(9097, 2, "shareProfile"), {9430, std::string(5000, 'x')}, op(161)},
       {"9430 0 " + text(0x23000707)},
       {},
       nullptr},
      {"AUserWithoutTheRightIsRefusedBeforeAnyElement",
       {idText(9097, 0, "fsProfile"), op(159)},
       {"plain 0 " + kStorageRefusal},
       {},
       nullptr,
       {},
       {},
       nullptr,
       kViewer,
       {storageAlert}},
      {"AUserWithoutTheRightRunsNoDirectoryTool",
       {idText(9097, 0, "srv"), idText(9430, 1, "ma1"), op(155)},
       {"plain 0 " + kStorageRefusal},
       {},
       nullptr,
       {},
       {},
       nullptr,
       kViewer,
       {storageAlert}},
      {"AUserWithoutTheRightChangesNoCache",
       {idText(9097, 1, "renamed"), i32(8359, 40), i32(9104, 0)},
       {"plain 0 " + kStorageRefusal},
       {},
       nullptr,
       {},
       {},
       nullptr,
       kViewer,
       {storageAlert}},
  };
}

// Holds no state: each case builds its own database and manager, so cases can run alone or in
// another order.
class IndexCacheControl : public testing::TestWithParam<Case> {};

TEST_P(IndexCacheControl, Answers) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  // Noted after the prepare step and before the call, so a difference found later comes from the
  // request.
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const auto run = mm::test::callHost(mgr, kControl, c.user, [&c](MessageInfo& info) {
    mm::test::request(c.elements)(info);
    // Set after the elements have been filled in, so that filling them cannot replace it.
    info.browserSessionId = c.browserSession;
  });
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(mm::test::repliesOf(run), c.replies);
  // mmhost's exit status follows the answer: 1 for a reply of failure and
  // for a request answered by nothing but a false result.
  EXPECT_EQ(run.exitsFailed(), mm::test::anyFailureReply(run) || (run.replies.empty() && run.resultIsFlag))
      << "exit status";
  // This list and the next three are compared in full, so an extra record fails the case just as
  // an absent one does.
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  EXPECT_EQ(eventTexts(db), c.events);
  EXPECT_EQ(mm::test::callTexts(db), c.calls);
  if (c.check) {
    c.check(db);
  } else {
    // Covers cases without a check of their own. A case that has one skips this comparison, so its
    // check must query each row that matters.
    EXPECT_EQ(db.committedRows(), before);
  }
  // Catches a way out of the request that leaves its transaction open, which the comparison of
  // committed rows would not show.
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Requests, IndexCacheControl, testing::ValuesIn(cases()), mm::test::CaseName());

// A server profile the directory tool's call committed stays when the
// request's later rename of it then fails on the database: its last commit
// fails, or another process holds the database from the call to the
// request's end.  It stays with its record and its event, which the call's
// commit kept with it.
TEST(IndexCacheControlProfileKept, AServerProfileThatStaysAfterALaterFailureKeepsItsEvent) {
  const std::vector<std::string> event{mm::request::locText(0x2300079b, 0, "srv", "ma1")};
  // Both rounds expect the same outcome, whether the later failure is a single refused commit or a
  // database that stays locked.
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "the database held from the call on" : "the last commit fails");
    TestDb db;
    addFixture(db);
    toolAnswers(db);
    // Keeps the locked round short: a write that meets the held lock gives up after 50
    // milliseconds. It is set before the database is opened.
    ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
    ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
    EvMediaMgr mgr;
    mm::log::Capture capture;
    // The second 9097 element already names cache 5, the id that operation 155 will give the new
    // profile, so operation 160 tries to rename the profile made moments before.
    const auto request = mm::test::request(
        {idText(9097, 0, "srv"), idText(9430, 1, "ma1"), i32(8359, 35), op(155), idText(9097, 5, "renamed"), op(160)});
    mm::test::HostCallRun run;
    if (locked) {
      // The lock is taken when the directory tool is called and ends with this block. The run is
      // kept in the outer variable, so the checks below read the database after the lock is
      // released.
      const mm::test::WriteLockAtCall lock(db.path(), "overwriteicl");
      run = mm::test::callHost(mgr, kControl, kAdmin, request);
      // If the tool was never called, the lock was never taken and the round would prove nothing.
      EXPECT_TRUE(lock.taken());
    } else {
      mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 2);  // the call's commit is the first
      run = mm::test::callHost(mgr, kControl, kAdmin, request);
      // A fault still pending would mean that no second commit took place and the failure was not
      // exercised.
      EXPECT_FALSE(mm::db::fault::faultPending(mm::db::fault::FaultOn::Commit));
      // The fault setting lies outside the test's own objects, so it is cleared before it can
      // reach a later test.
      mm::db::fault::clearFaults();
    }
    // The request as a whole still counts as failed, even though its first part stays in the
    // database.
    EXPECT_TRUE(run.exitsFailed());
    EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 5"), 1) << "kept by the call's commit";
    EXPECT_EQ(eventTexts(db), event);
    // Only the creation is recorded. A rename record, 5400011f, would mean that the failed second
    // part had left a trace.
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{"5400011d 11/1 55000214[srv]"});
  }
}

TEST(IndexCacheControlSession, AClosedBrowserSessionAnswersNothing) {
  TestDb db;
  addFixture(db);
  // The session belongs to the same user who sends the request, so the refusal comes from Closed
  // alone and not from the owner.
  db.insert("BrowserSessions", {{"SessionId", 4}, {"UserId", kAdmin}, {"Closed", 1}});
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const auto run = mm::test::callHost(mgr, kControl, kAdmin, [](MessageInfo& info) {
    mm::test::request({idText(9097, 0, "p"), op(159)})(info);
    info.browserSessionId = 4;
  });
  ASSERT_TRUE(run.returned);
  // With no reply sent, the caller learns of the refusal through the result alone.
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.replies.empty());
  EXPECT_EQ(db.committedRows(), before);
  // The reason appears in the log, and exactly once.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Browser session id [4] has been closed."), 1);
}

}  // namespace
