// The spare and unidentified media group control requests through the
// host's entry: the walk and its one answer, each operation with its rows,
// audit records and alerts, the property change step by step, the schedule
// and the export, rights and groups of another library.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MediaGroupsFixture.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "support/RequestUser.h"
#include "platform/effects/Family.h"
#include "support/PlatformRecords.h"
#include "support/WriterAtCall.h"

namespace {

using mm::test::Element;
using mm::test::i32;
using mm::test::TestDb;
using mm::test::words;

// The reply and alert texts below show kOperator as user 2 and kNobody as user 3. If the fixture
// renumbers them, expected strings such as "User [2] does not have..." and alert prefixes such as
// 2001/12/3 must follow.
constexpr int kOperator = mm::test::kGroupsOperator;
constexpr int kNobody = mm::test::kGroupsNobody;

// Elements are read in the order given, so the library and group stand before the operation that
// uses them. A case may set a value again between two operations, and the later one then works on
// the new value.
const Element kLibrary = i32(4108, 12);
Element group(int id) { return i32(4109, id); }
// Element 4001 makes the handler act on what was read so far. In a request of name, op(17),
// target, op(18), the rename runs before the target is read. A value placed after its operation
// serves only a later one.
Element op(int code) { return i32(4001, code); }
// The terminating zero is added as a byte of the value, because std::string does not count its own
// terminator in its size. The payload of "New" is therefore four bytes.
Element text(uint32_t type, const std::string& value) { return {type, value + '\0'}; }
// The second word is 1 here. The cases that send {0, 0} for the same element 4060 expect the
// opposite outcome: no schedule is opened and the walk ends there.
const Element kScheduled = {4060, words({0, 1, 0, 0})};
// Expected both as the reply to a request that names domain 7 in element 4106 and as the text of
// its alert, so it is kept once.
const std::string kForeign =
    "Domain [7] is not the domain of this central server: none of its entities is changed here.";

// User 4 holds the media movement right (and no other) on libraries 12 and
// 14; user 5 every right on every library of domain 7 only.
constexpr int kMover = 4;
constexpr int kRemote = 5;

// Writes one right of one user on one library. Domain 2 is the default, so only a caller that
// passes another domain, as moverAndRemote does with 7, creates a right held elsewhere.
void grant(TestDb& db, int user, int right, int library, int domain = 2) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", right},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", library},
                                {"DomainId", domain}});
}

// Adds both users to each case's database before the case's own setup. The right on library 14 is
// written although that library has no row until shelf() adds it, so a case on tape library 12
// carries it without effect.
void moverAndRemote(TestDb& db) {
  db.insert("SecUsers", {{"UserId", kMover}, {"UserName", std::string("mover")}});
  db.insert("SecUsers", {{"UserId", kRemote}, {"UserName", std::string("remote")}});
  for (int library : {12, 14}) grant(db, kMover, mm::security::kRightMediaMovement, library);
  // Library 0 in these rows takes the place of a library number. The two rights are the ones the
  // handlers' refusals name, so the request of user 5 fails because of the domain and not because
  // a right is absent.
  for (int right : {mm::security::kRightAdminister, mm::security::kRightMediaMovement})
    grant(db, kRemote, right, 0, 7);
}

// Shelf library 14 with its group 40.
void shelf(TestDb& db) {
  // The stored type 8 is what lets the media movement right count on this library. Sending 8081
  // with value 8 for library 12 does not have that effect, and one case proves it with the same
  // user.
  db.insert("MMLibrary", {{"LibraryId", 14}, {"AliasName", std::string("Shelf")}, {"LibraryTypeId", 8}});
  // Group 40 has to belong to library 14, since a group of another library is refused with a text
  // of its own and the case would no longer test the right.
  db.insert("MMSpareGroup", {{"SpareGroupId", 40}, {"LibraryId", 14}, {"SpareGroupName", std::string("Shelf pool")},
                             {"SpareGroupType", 1}});
}

// The library answers an export with 0.
void exportAnswered(TestDb&) { mm::test::answer(mm::effects::Family::LibraryHardware, "exportMediaBulk", "", 0); }
// The operator manages export location 5 "Vault" (the fixture's).
void manageVault(TestDb& db) {
  // The right is on the export location, entity 5, and not on a library. Without it the same
  // export is refused with "required right on entity [5]", whatever the operator holds on library
  // 12.
  mm::test::grantRight(db, kOperator, mm::security::kRightManage, mm::security::kEntityExportLocation, 5);
}

// Group 50 of library 12.
void remoteGroup(TestDb& db) {
  // The group lies in the very library the request names, so the refusal can only come from the
  // domain and not from a mismatch of group and library.
  db.insert("MMSpareGroup", {{"SpareGroupId", 50}, {"LibraryId", 12}, {"SpareGroupName", std::string("Fifty")},
                             {"SpareGroupType", 1}});
}

// One row of a table: a request, the user who sends it and what must come of it. runCases reads
// the fields. Rows are filled by position, so a new field belongs at the end with a default, or
// existing rows shift their values.
struct Case {
  const char* name;
  int user;
  // Order matters: it is the order in which the handler walks the request.
  std::vector<Element> elements;
  // Compared whole, so an extra reply fails as well as a missing one. Each text starts with the
  // operation code, then the status, then the message if there is one: "17 1" is a rename that
  // succeeded, "17 0 ..." one that failed. "plain" stands where no code is given.
  std::vector<std::string> replies;
  // Runs before the rows are recorded, so what it inserts, updates or drops never counts as a
  // change made by the request. Null when the fixture is enough.
  std::function<void(TestDb&)> setUp = nullptr;
  // Looks at the database after the request. Null when the replies and the exit status say all
  // there is to check.
  std::function<void(TestDb&)> check = nullptr;
};

// Each case on a database of its own (MediaGroupsFixture.h).
class MediaGroupControl : public ::testing::Test {
 protected:
  // Sends each case's request to HANDLER and compares the replies, then the exit status, then
  // whatever the case's own check looks at. The expectations do not stop the loop, so one failing
  // case still lets the rest of the table run, and the trace names it.
  void runCases(const char* handler, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Declared inside the loop, so rows, triggers and dropped tables of one case are gone before
      // the next. Cases can therefore be reordered or removed freely.
      TestDb db;
      mm::test::addMediaGroupsFixture(db);
      moverAndRemote(db);
      // The test for null is needed: calling an empty std::function throws std::bad_function_call.
      if (c.setUp) c.setUp(db);
      // Must stand between the setup and the request. Taken earlier, the setup's rows would look
      // like changes of the request; taken later, refused() would compare the result with itself
      // and pass whatever happened.
      before_ = db.committedRows();
      EvMediaMgr mgr;
      // The handler is chosen by its name as text, so one table runner serves both the spare and
      // the unidentified requests.
      const auto result = mm::test::callHost(mgr, handler, c.user, mm::test::request(c.elements));
      EXPECT_EQ(mm::test::repliesOf(result), c.replies);
      // mmhost's exit status follows the answer: 1 for a reply of failure
      // and for a request answered by nothing but a false result.
      EXPECT_EQ(result.exitsFailed(), mm::test::anyFailureReply(result) || (result.replies.empty() && result.resultIsFlag))
          << "exit status";
      // Runs after the replies are compared, even when they differ, so a failure shows the wrong
      // answer together with what it did to the rows.
      if (c.check) c.check(db);
    }
  }
  // The first column of the first row SQL reads; "(no row)" when it reads
  // none, so that a case whose row is missing fails instead of ending the
  // whole table.
  static std::string value(TestDb& on, const std::string& sql) {
    // Only one column is returned, so a query that needs several joins them in SQL with '/'. A low
    // water mark of 3 and attributes of 3 come back as "3/3".
    const auto rows = on.rows(sql);
    return rows.empty() ? "(no row)" : mm::db::asText(rows[0][0]);
  }
  // The tables of the main file other than CHANGED are as they were
  // before the case's request.
  void onlyChanged(TestDb& db, const std::vector<std::string>& changed) {
    // Works on copies, since the erasing below must not touch before_. Audit records are not part
    // of this comparison: cases that allow only MMSpareGroup to change also expect a record, so
    // each checks its records apart.
    std::map<std::string, std::vector<std::string>> after = db.committedRows();
    std::map<std::string, std::vector<std::string>> before = before_;
    for (const std::string& table : changed) {
      // A table listed as changed must really differ. This also catches a misspelt name:
      // operator[] creates an empty entry on both sides, the two are equal, and the check fails
      // instead of quietly allowing nothing.
      EXPECT_NE(after[table], before[table]) << table << " is unchanged";
      // Removed from both sides, because a table left in only one of the maps would make the final
      // comparison fail.
      after.erase(table);
      before.erase(table);
    }
    // Compares the table names along with their rows, so any table not listed that gained, lost or
    // altered a row is reported.
    EXPECT_EQ(after, before);
  }
  // The check of a refusal: no row changed, no audit record, no recorded
  // call, and the alerts ALERTS.
  std::function<void(TestDb&)> refused(std::vector<std::string> alerts = {}) {
    // The check is built while the table is written, before any request has run. It captures this
    // and reads before_ only when called, so it sees the rows of its own case; a copy taken here
    // would be out of date. The alerts are captured by value, because the parameter is gone once
    // refused() returns.
    return [this, alerts](TestDb& db) {
      // Stricter than a look at the one row the request aimed at: a refusal that left a trace in
      // an unrelated table would fail too.
      EXPECT_EQ(db.committedRows(), before_);
      EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
      EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
      // With the default empty list this asserts that no alert was raised, which is the usual
      // expectation for a bad value or for the unidentified group handler. A right refused by the
      // spare group handler passes its alert text.
      EXPECT_EQ(mm::test::alertTexts(db), alerts);
    };
  }

 private:
  std::map<std::string, std::vector<std::string>> before_;  // the rows before the case's request
};

// This handler takes its group from element 4109.
const char kSpare[] = "EvMediaMgr::onMsgSpareMediaGroupControl";
// This handler takes its group from element 4110 instead. Sending 4109 leaves it without a group,
// and the move is then refused for entity [0].
const char kUnidentified[] = "EvMediaMgr::onMsgUnidentifiedGroupControl";

// A record reads as message, entity, then parameters with their values. 540000ae is the rename,
// 540000ad the move, 540000af the property change and 54000072 the delete. 67/20 is group 20 and
// 9/12 is library 12.
std::vector<std::string> audits(TestDb& db) { return mm::test::auditTexts(db); }
// The prefix ends in the condition and the user: 2001/12/3 is condition 12 raised for user 3. The
// rest is the message, which for a refused right equals the text of the reply.
std::vector<std::string> alerts(TestDb& db) { return mm::test::alertTexts(db); }

// Runs the spare group operations: 17 renames, 18 moves media, 2 deletes, 5 exports, 40 imports. A
// request gets one reply however many operations it holds: the code of the last one when all
// succeed, or that of the failure. Outside a schedule each finished operation is kept on its own,
// so a later failure does not undo it.
TEST_F(MediaGroupControl, SpareGroupOperations) {
  const std::string refusal = "User [3] does not have the right to administer library [12].";
  // The same text is expected whether group 90 is the group worked on or the target of a move, and
  // again in the alert of each.
  const std::string farGroup = "Spare group [90] is not a group of library [12]: it belongs to library [13].";
  // The checks capture locals of this test by reference. That holds because runCases has called
  // them all by the time it returns; storing the cases for later would leave the references
  // dangling.
  runCases(kSpare, {
      {"elements alone answer success with code 0", kOperator, {kLibrary, group(20), text(4119, "New")}, {"0 1"}},
      // The move's record names the group as stored after the rename was
      // kept.
      {"rename then move: both run, two audits, one reply with code 18", kOperator,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), i32(4111, 21), op(18)}, {"18 1"}, nullptr,
       [&](TestDb& db) {
         // The single reply names only code 18, so the rename has to be proved from the stored
         // name.
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Renamed");
         EXPECT_EQ(value(db, "SELECT SpareGroupId FROM MMMedia WHERE MediaId = 201"), "21");
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000ae 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000011[Renamed]",
                                   "540000ad 67/20 550000bf[Tape Lib] 550000c1[Renamed] 550000c2[Pool B]"}));
       }},
      {"a move of two media names the count", kOperator,
       {kLibrary, group(20), i32(4111, 21), i32(4117, 2), op(18)}, {"18 1"}, nullptr,
       [](TestDb& db) {
         EXPECT_EQ(audits(db).size(), 1u);
         // The count of element 4117 shows up as parameter 55000188. The case before sends no
         // count, and its move record has no such parameter.
         EXPECT_NE(audits(db)[0].find("55000188[2]"), std::string::npos);
       }},
      // A change whose record cannot be written does not stay: the commit
      // point that would keep it fails, and the operation answers so.
      {"a rename whose audit record cannot be written: failure, nothing stays", kOperator,
       {kLibrary, group(20), text(4119, "renamed-no-audit"), op(17)},
       {"17 0 The information could not be read from or written to the database."},
       [](TestDb& db) { mm::test::refuseRecords(db, "audit record"); },
       refused()},
      {"a rename that fails: status 0, later elements not read", kOperator,
       {kLibrary, group(20), text(4119, "Pool B"), op(17), op(19)},
       {"17 0 spare group [20]: another group of its library is named [Pool B]"}, nullptr,
       [](TestDb& db) { EXPECT_TRUE(audits(db).empty()); }},
      {"code 7 is unsupported", kOperator, {kLibrary, op(7)}, {"7 0 Unsupported operation type [7] specified."}},
      {"code 4060 as an operation is unsupported", kOperator, {kLibrary, op(4060)},
       {"4060 0 Unsupported operation type [4060] specified."}},
      {"delete a group without media: alert 7 with the deleted text", kOperator, {kLibrary, group(21), op(2)},
       {"2 1"}, nullptr,
       [](TestDb& db) {
         EXPECT_EQ(db.count("MMSpareGroup", "SpareGroupId = 21"), 0);
         // The record is filed under the library, 9/12, and carries the deleted group's name as a
         // parameter, where the rename and the move are filed under the group.
         EXPECT_EQ(audits(db), (std::vector<std::string>{"54000072 9/12 550000c1[Pool B]"}));
         // ASSERT leaves only this lambda, which is enough to avoid reading the first alert of an
         // empty list; the remaining cases still run.
         ASSERT_EQ(alerts(db).size(), 1u);
         // rfind with position 0 tests for a prefix only. Here that is condition 7 for user 2; the
         // wording after it is not compared.
         EXPECT_EQ(alerts(db)[0].rfind("2001/7/2: ", 0), 0u);
       }},
      {"a group that holds media is not deleted", kOperator, {kLibrary, group(20), op(2)},
       {"2 0 media group [20] still holds media"}, nullptr,
       [](TestDb& db) { EXPECT_EQ(db.count("MMSpareGroup", "SpareGroupId = 20"), 1); }},
      // Ids are read whole, never cut to their first word (group 20).
      {"a group id past 32 bits renames nothing", kOperator,
       {kLibrary, mm::test::i64(4109, (int64_t{1} << 32) + 20), text(4119, "Mine"), op(17)},
       {"0 0 The request names id [4294967316], which does not fit an id."}, nullptr, refused()},
      {"no right: refused with the condition-12 alert, nothing changed", kNobody,
       {kLibrary, group(20), text(4119, "Mine"), op(17)}, {"17 0 " + refusal}, nullptr,
       [&](TestDb& db) {
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Pool A");
         EXPECT_TRUE(audits(db).empty());
         // The alert repeats the reply's reason without the code and status in front of it, and
         // ends its prefix with user 3, who was refused.
         EXPECT_EQ(alerts(db), (std::vector<std::string>{"2001/12/3: " + refusal}));
         EXPECT_TRUE(mm::test::callTexts(db).empty());
       }},
      // The right follows the library's stored type, never element 8081.
      {"a shelf library: the media movement right alone, refused", kOperator,
       {i32(4108, 14), group(40), op(19)},
       {"19 0 User [2] does not have the right to move the media of library [14]."},
       [](TestDb& db) { shelf(db); },
       refused({"2001/12/2: User [2] does not have the right to move the media of library [14]."})},
      {"a shelf library: the media movement right on it passes", kMover, {i32(4108, 14), group(40), op(19)},
       {"19 1"}, [](TestDb& db) { shelf(db); }},
      {"8081=8 on a tape library: the media movement right does not pass for it", kMover,
       {kLibrary, i32(8081, 8), group(20), text(4119, "Mine"), op(17)},
       {"17 0 User [4] does not have the right to administer library [12]."}, nullptr,
       refused({"2001/12/4: User [4] does not have the right to administer library [12]."})},
      {"a right held in domain 7 only renames nothing", kRemote,
       {i32(4106, 7), kLibrary, group(50), text(4119, "renamed"), op(17)},
       {"17 0 " + kForeign}, [](TestDb& db) { remoteGroup(db); }, refused({"2001/12/5: " + kForeign})},
      {"a move into a group of another library is refused", kOperator,
       {kLibrary, group(20), i32(4111, 90), op(18)},
       {"18 0 " + farGroup},
       [](TestDb& db) {
         // Group 90 must exist, and in library 13, because the refusal names the library that owns
         // it. Being part of the setup, these rows are already in the recorded state that
         // refused() compares with.
         db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
         db.insert("MMSpareGroup", {{"SpareGroupId", 90}, {"LibraryId", 13}, {"SpareGroupName", std::string("Far")},
                                    {"SpareGroupType", 1}});
       },
       refused({"2001/12/2: " + farGroup})},
      {"a group of another library is refused", kOperator,
       {kLibrary, group(90), text(4119, "Taken"), op(17)},
       {"17 0 " + farGroup},
       [](TestDb& db) {
         // The same rows as in the case before, but here group 90 is sent as element 4109, the
         // group to rename, instead of as the target of a move.
         db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
         db.insert("MMSpareGroup", {{"SpareGroupId", 90}, {"LibraryId", 13}, {"SpareGroupName", std::string("Far")},
                                    {"SpareGroupType", 1}});
       },
       refused({"2001/12/2: " + farGroup})},
      {"import with no free slot: status 4 without a slot count", kOperator, {kLibrary, op(40)}, {"40 4"},
       [](TestDb&) { mm::test::answer(mm::effects::Family::LibraryHardware, "importMedia", "", 0); }},
      {"identify while a schedule is open is refused before its call", kOperator,
       {kLibrary, kScheduled, text(2225, "LTO-8"), op(4)},
       {"plain 0 The scheduled request was not completed: nothing was scheduled."}, nullptr,
       [](TestDb& db) {
         // Identify cannot be stored as a schedule, so it must neither reach the library nor leave
         // behind the schedule opened by element 4060. The next two counts prove the second half.
         EXPECT_TRUE(mm::test::callTexts(db).empty());
         EXPECT_EQ(db.count("Schedules"), 0);
         EXPECT_EQ(db.count("Tasks"), 0);
       }},
      // A schedule item of value 0 ends the walk: a rename after it never
      // runs, and the answer says so instead of claiming success.
      {"a schedule item of value 0 before a rename: the rename is not run, a failure", kOperator,
       {kLibrary, {4060, words({0, 0})}, group(20), text(4119, "after-item"), op(17)},
       {"0 0 The schedule item does not schedule the request: the elements after it were not run."}, nullptr,
       refused()},
      {"a rename, then a schedule item of value 0 and an operation: the rename stays, the rest is not run",
       kOperator, {kLibrary, group(20), text(4119, "Renamed"), op(17), {4060, words({0, 0})}, op(7)},
       {"17 0 The schedule item does not schedule the request: the elements after it were not run."}, nullptr,
       [&](TestDb& db) {
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Renamed");
         // One record only: the operation after the item is never reached. Had it been, code 7
         // would have answered "Unsupported operation type" in place of the reply under code 17.
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000ae 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000011[Renamed]"}));
         onlyChanged(db, {"MMSpareGroup"});
       }},
      // Each operation that succeeded keeps its effect and record when a
      // later one of the same request is refused or fails; the failure is
      // answered alone.
      {"a rename, then the delete of a group with no row refused: the rename stays with its record", kOperator,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), group(999), op(2)},
       {"2 0 User [2] does not have the required right on entity [999]."}, nullptr,
       [&](TestDb& db) {
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Renamed");
         // The refused delete must leave no trace of its own, so the rename's table is the only
         // one allowed to differ.
         onlyChanged(db, {"MMSpareGroup"});
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000ae 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000011[Renamed]"}));
         // The refusal raises its alert although an earlier operation of the same request was
         // kept.
         EXPECT_EQ(alerts(db), (std::vector<std::string>{
                                   "2001/12/2: User [2] does not have the required right on entity [999]."}));
         EXPECT_TRUE(mm::test::callTexts(db).empty());
       }},
      {"a move, then a rename that fails: the move stays with its record", kOperator,
       {kLibrary, group(20), i32(4111, 21), op(18), text(4119, "Pool B"), op(17)},
       {"17 0 spare group [20]: another group of its library is named [Pool B]"}, nullptr,
       [&](TestDb& db) {
         // The move ran before the new name was read, so medium 201 is in group 21 even though the
         // rename after it found "Pool B" taken by that very group.
         EXPECT_EQ(value(db, "SELECT SpareGroupId FROM MMMedia WHERE MediaId = 201"), "21");
         onlyChanged(db, {"MMMedia"});
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000ad 67/20 550000bf[Tape Lib] 550000c1[Pool A] 550000c2[Pool B]"}));
         // A name already in use is a failed operation and not a missing right, so no condition 12
         // alert is expected.
         EXPECT_TRUE(alerts(db).empty());
       }},
      // Inside an open schedule the operations share its transaction: a
      // failure before the export stores it undoes them with it.
      {"a scheduled request's rename, then a refusal: nothing stays", kOperator,
       {kLibrary, kScheduled, group(20), text(4119, "Renamed"), op(17), group(999), op(2)},
       {"2 0 User [2] does not have the required right on entity [999]."}, nullptr,
       refused({"2001/12/2: User [2] does not have the required right on entity [999]."})},
      {"a rename, a scheduled export, then a refusal: the rename and the stored export stay", kOperator,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), kScheduled, i32(4114, 201), op(5), group(999), op(2)},
       {"2 0 User [2] does not have the required right on entity [999]."}, nullptr,
       [&](TestDb& db) {
         // The rename stands before the schedule item and is kept on its own; the export then
         // stores the schedule. Both are settled when the delete is refused, unlike in the case
         // above, where the schedule was still open and took the rename down with it.
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Renamed");
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         // The one record is the rename's; storing the scheduled export adds none.
         EXPECT_EQ(audits(db).size(), 1u);
       }},
      {"a schedule item of value 0 as the last element: what came before stands", kOperator,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), {4060, words({0, 0})}}, {"17 1"}, nullptr,
       [&](TestDb& db) {
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Renamed");
         // Nothing follows the item, so nothing was skipped and the request succeeds under the
         // rename's code.
         EXPECT_EQ(audits(db).size(), 1u);
       }},
      {"scheduled export: one task with each medium, then the option", kOperator,
       {kLibrary, kScheduled, i32(4114, 201), i32(4114, 202), i32(8351, 1), op(5)}, {"5 1"}, nullptr,
       [](TestDb& db) {
         EXPECT_EQ(db.count("Schedules"), 1);
         // Two media still give one task. The value read next takes the first row, so the count is
         // asserted beforehand to be sure it is the only one.
         ASSERT_EQ(db.count("Tasks"), 1);
         const std::string arguments = value(db, "SELECT arguments FROM Tasks");
         EXPECT_NE(arguments.find("4114"), std::string::npos);
         // Compares positions in the stored text: the second medium comes before option 8351, the
         // same order as in the request.
         EXPECT_LT(arguments.find("202"), arguments.find("8351"));
       }},
      {"scheduled export then export: the second is refused, the first stays stored", kOperator,
       {kLibrary, kScheduled, i32(4114, 201), op(5), i32(4114, 202), op(5)},
       {"5 0 Library operation 5 (export media) is not run: the request's schedule was already stored by an earlier "
        "operation."},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         // A scheduled export is stored and not carried out, so no call belongs to the first. The
         // empty list also shows that the refused second export was not run at once instead.
         EXPECT_TRUE(mm::test::callTexts(db).empty());
       }},
      {"scheduled export then import: the import runs once the schedule is stored", kOperator,
       {kLibrary, kScheduled, i32(4114, 201), op(5), op(40)}, {"40 4"},
       [](TestDb&) { mm::test::answer(mm::effects::Family::LibraryHardware, "importMedia", "", 0); },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         // Only the import reaches the library. Storing the schedule closed it, so the operation
         // after it runs directly, while the export waits in its task and makes no call.
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"LibraryHardware importMedia 12"});
       }},
      {"scheduled export then an unsupported code: the failure is answered, the export stays stored", kOperator,
       {kLibrary, kScheduled, i32(4114, 201), op(5), op(7)}, {"7 0 Unsupported operation type [7] specified."},
       nullptr,
       [](TestDb& db) {
         // An unsupported code after the export fails the request but cannot take back a schedule
         // that is already stored.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
       }},
      {"a schedule never committed is rolled back", kOperator, {kLibrary, kScheduled, op(19)},
       {"plain 0 Could not schedule Media Export"}, nullptr,
       [](TestDb& db) { EXPECT_EQ(db.count("Schedules"), 0); }},
      {"export of a medium of another library is refused", kOperator, {kLibrary, i32(4114, 301), op(5)},
       {"5 0 Medium [301] is not in library [12]: it is in library [13]."},
       [](TestDb& db) {
         // Medium 301 needs a row in library 13, since the refusal names the library it is in. A
         // right on library 12 does not reach a medium elsewhere.
         db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
         db.insert("MMMedia", {{"MediaId", 301}, {"LibraryId", 13}, {"BarCode", std::string("B301")}});
       },
       refused({"2001/12/2: Medium [301] is not in library [12]: it is in library [13]."})},
  });
}

// Another writer at the commit point that keeps an earlier operation
// (support/WriterAtCall.h): the next operation decides on and records the
// groups and library as stored then, not as the elements read them.
TEST_F(MediaGroupControl, AnotherWriterAtAnEarlierOperationsCommitPoint) {
  // Has its own struct because these cases need a second writer and compare records and rows for
  // each request, which Case leaves to its check.
  struct WriterCase {
    const char* name;
    const char* handler;
    std::vector<Element> elements;
    std::string writer;  // committed at the first commit point
    std::vector<std::string> replies;
    // All records in order. The first belongs to the operation kept before the writer came and
    // shows the old names; the second shows what the writer stored.
    std::vector<std::string> audits;
    std::string rows;  // group 20's name and high water mark, group 21's name
  };
  // The writer commits after this operation has done its work, so the rename's record is the same
  // whatever the writer changes.
  const std::string renamed = "540000ae 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000011[Renamed]";
  // Group 20 starts with high water mark 9, as the third case still shows. With the writer's 12
  // and a request for 12 no mark change is recorded; with the writer's 10 the record says [10,12].
  // A handler that kept the value read with the elements would say [9,12] in both.
  const WriterCase cases[] = {
      // The property change names no pattern: it unlinks the group's
      // pattern P30, whichever writer came.
      {"the high water mark set to the request's at the rename: the property change sets and records none", kSpare,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), i32(8159, 12), op(15)},
       "UPDATE MMSpareGroup SET HighWaterMark = 12 WHERE SpareGroupId = 20", {"15 1"},
       {renamed, "540000af 67/20 550000bf[Tape Lib] 550000c1[Renamed] 55000357[P30 ]"}, "Renamed/12/Pool B"},
      {"the high water mark changed at the rename: the record tells the change from the stored one", kSpare,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), i32(8159, 12), op(15)},
       "UPDATE MMSpareGroup SET HighWaterMark = 10 WHERE SpareGroupId = 20", {"15 1"},
       {renamed, "540000af 67/20 550000bf[Tape Lib] 550000c1[Renamed] 55000185[10,12] 550000b9[] 55000357[P30 ]"},
       "Renamed/12/Pool B"},
      {"the target renamed at the rename: the move's record names it as stored", kSpare,
       {kLibrary, group(20), text(4119, "Renamed"), op(17), i32(4111, 21), op(18)},
       "UPDATE MMSpareGroup SET SpareGroupName = 'Pool B2' WHERE SpareGroupId = 21", {"18 1"},
       {renamed, "540000ad 67/20 550000bf[Tape Lib] 550000c1[Renamed] 550000c2[Pool B2]"}, "Renamed/9/Pool B2"},
      {"unidentified media: the target renamed at the first move: the second move's record names it as stored",
       kUnidentified, {kLibrary, i32(4110, 22), i32(4111, 20), i32(4117, 1), op(18), op(18)},
       "UPDATE MMSpareGroup SET SpareGroupName = 'Pool A2' WHERE SpareGroupId = 20", {"18 1"},
       {"540000ad 67/22 550000bf[Tape Lib] 550000c1[Unidentified] 550000c2[Pool A] 55000188[1]",
        "540000ad 67/22 550000bf[Tape Lib] 550000c1[Unidentified] 550000c2[Pool A2] 55000188[1]"},
       "Pool A2/9/Pool B"},
  };
  // Repeats the setup of runCases because the request must run while the writer is in place.
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb db;
    mm::test::addMediaGroupsFixture(db);
    moverAndRemote(db);
    // Two media in the unidentified group.
    db.exec("UPDATE MMMedia SET SpareGroupId = 22 WHERE MediaId IN (202, 203)");
    EvMediaMgr mgr;
    // Declared outside the block so that the result outlives the writer.
    mm::test::HostCallRun run;
    {
      // The 1 picks the first call or commit point of the request. In these requests that is the
      // commit point keeping the first operation, so the SQL lands exactly between the two
      // operations. The block ends the writer before the results are read.
      mm::test::WriterAtCall writer(1, {c.writer}, mm::test::WriterAtCall::At::CallsAndCommitPoints);
      run = mm::test::callHost(mgr, c.handler, kOperator, mm::test::request(c.elements));
      // Guards the case itself: if the writer never committed, the second operation would have had
      // nothing new to see and the case would not test what it names.
      EXPECT_TRUE(writer.committed());
    }
    EXPECT_EQ(mm::test::repliesOf(run), c.replies);
    EXPECT_EQ(audits(db), c.audits);
    // Pairs the rows of groups 20 and 21 into one, so that value() can return all three fields as
    // one text, for example "Renamed/12/Pool B".
    EXPECT_EQ(value(db, "SELECT a.SpareGroupName || '/' || a.HighWaterMark || '/' || b.SpareGroupName FROM "
                        "MMSpareGroup a, MMSpareGroup b WHERE a.SpareGroupId = 20 AND b.SpareGroupId = 21"),
              c.rows);
  }
}

// Operation 15 works in steps, each keeping its change: the name, then the low water mark, then
// the attributes, with the patterns after the other properties. A failure leaves earlier steps in
// place with a record of just those. Ids and values that do not fit, and patterns used by another
// library, are refused before the first step.
TEST_F(MediaGroupControl, PropertyChange) {
  const std::string farPattern = "Barcode pattern [31] is used by a spare group of another library, library [13].";
  // The trigger fires only for an UPDATE that names the Attributes column, so the low water mark,
  // written by a statement of its own, still goes through. RAISE(FAIL) ends the statement with an
  // error without rolling back the transaction.
  const std::string setUpFail = "CREATE TRIGGER noAttributes BEFORE UPDATE OF Attributes ON MMSpareGroup "
                                "BEGIN SELECT RAISE(FAIL, 'attributes kept'); END";
  runCases(kSpare, {
      // A failing step leaves the steps before it with their record; the
      // end step does not run, so no alert.
      {"low water mark 5 to 3, then the attributes fail: the low water mark stays with its record", kOperator,
       {kLibrary, group(20), i32(4116, 3), i32(8160, 7), op(15)},
       {"15 0 Failed to set the attributes for the Scratch Pool"},
       [&](TestDb& db) { db.exec(setUpFail); },
       [&](TestDb& db) {
         // Low water mark 3 is the new value; attributes 3 is the old one, where the request asked
         // for 7.
         EXPECT_EQ(value(db, "SELECT LowWaterMark || '/' || Attributes FROM MMSpareGroup WHERE SpareGroupId = 20"),
                   "3/3");
         onlyChanged(db, {"MMSpareGroup"});
         // Parameter 55000184 holds the old and new low water mark. The attributes that failed are
         // not mentioned, and no pattern parameter appears, since that step was not reached.
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000af 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000184[5,3]"}));
         EXPECT_TRUE(alerts(db).empty());
       }},
      {"a new name, then an unknown pattern: the name stays with its record", kOperator,
       {kLibrary, group(20), text(4119, "Pool Z"), i32(8487, 99), op(15)},
       {"15 0 Failed to get pattern info for sparegroup"}, nullptr,
       [&](TestDb& db) {
         EXPECT_EQ(value(db, "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = 20"), "Pool Z");
         onlyChanged(db, {"MMSpareGroup"});
         // The group is named as it was before the request, Pool A, and the new name stands in
         // 55000011. Pattern 99 is unknown, but that comes to light only after the name was kept.
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000af 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000011[Pool Z]"}));
       }},
      // The association fails: the links stay as they were (nothing was
      // created), the low water mark change stays with its record, which
      // names no pattern, and the reply says both.
      {"low water mark 5 to 3, then the pattern link fails: the low water mark stays, the links as they were",
       kOperator, {kLibrary, group(20), i32(4116, 3), i32(8487, 30), op(15)},
       {"plain 0 The barcode patterns of scratch pool [20] were left as they were (spare group [20], barcode "
        "pattern [30]: link refused). Its other properties keep the changes made before."},
       [](TestDb& db) {
         // Group 20 is already linked to pattern 30, yet the insert trigger still fires: the
         // association writes the links again instead of comparing first. ABORT undoes the failing
         // statement and leaves the transaction open.
         db.exec("CREATE TRIGGER noLink BEFORE INSERT ON MMSpareGroupToPatterns "
                 "BEGIN SELECT RAISE(ABORT, 'link refused'); END");
       },
       [&](TestDb& db) {
         EXPECT_EQ(value(db, "SELECT LowWaterMark FROM MMSpareGroup WHERE SpareGroupId = 20"), "3");
         // Since the links are written anew, this count shows that the old link survived the
         // failed attempt.
         EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20 AND PatternId = 30"), 1);
         onlyChanged(db, {"MMSpareGroup"});
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000af 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000184[5,3]"}));
         EXPECT_TRUE(alerts(db).empty());
       }},
      {"in an open schedule the pattern link fails: nothing stays, the reply says the patterns alone", kOperator,
       {kLibrary, kScheduled, group(20), i32(4116, 3), i32(8487, 30), op(15)},
       {"plain 0 The barcode patterns of scratch pool [20] were left as they were (spare group [20], barcode "
        "pattern [30]: links kept)."},
       [](TestDb& db) {
         // Within a schedule the mark shares the open transaction and is undone too. The reply
         // must therefore drop the sentence about other properties keeping their changes, which
         // the case above expects.
         db.exec("CREATE TRIGGER noLinks BEFORE INSERT ON MMSpareGroupToPatterns "
                 "BEGIN SELECT RAISE(FAIL, 'links kept'); END");
       },
       refused()},
      {"a name another group of the library holds is refused as the rename refuses it", kOperator,
       {kLibrary, group(20), text(4119, "Catalog Media"), i32(4116, 3), op(15)},
       {"15 0 spare group [20]: another group of its library is named [Catalog Media]"}, nullptr,
       [](TestDb& db) {
         // The name is the first step, so its refusal also stops the low water mark, which stays 5
         // although the request asked for 3.
         EXPECT_EQ(value(db, "SELECT SpareGroupName || '/' || LowWaterMark FROM MMSpareGroup WHERE SpareGroupId = 20"),
                   "Pool A/5");
         EXPECT_TRUE(audits(db).empty());
       }},
      {"low water mark 5 to 3: the alert of condition 7 names the group and both values", kOperator,
       {kLibrary, group(20), i32(4116, 3), i32(8487, 30), op(15)}, {"15 1"}, nullptr,
       [](TestDb& db) {
         // The low water mark change alone brings the alert: the pattern sent is the one already
         // linked. The case without a low water mark, where the pattern was refused or unknown,
         // expects none.
         ASSERT_EQ(alerts(db).size(), 1u);
         EXPECT_EQ(alerts(db)[0].rfind("2001/7/2: ", 0), 0u);
         EXPECT_NE(alerts(db)[0].find("Pool A"), std::string::npos);
       }},
      {"no pattern element: every current pattern removed", kOperator, {kLibrary, group(20), op(15)}, {"15 1"},
       nullptr,
       [](TestDb& db) {
         // Operation 15 takes the patterns of the request as the complete new set. Sending none
         // means an empty set, so a caller that wants to keep pattern 30 has to send it again.
         EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20"), 0);
         // Parameter 55000357 lists the removed patterns and 550000b9 the added ones, each name
         // followed by a space, hence "P30 " with its blank.
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000af 67/20 550000bf[Tape Lib] 550000c1[Pool A] 55000357[P30 ]"}));
       }},
      {"exactly the current patterns and a default media type: no audit", kOperator,
       {kLibrary, group(20), i32(8487, 30), {8179, words({0}) + "LTO-8" + '\0'}, op(15)}, {"15 1"}, nullptr,
       [](TestDb& db) { EXPECT_TRUE(audits(db).empty()); }},
      {"new name, high water mark and an added pattern", kOperator,
       {kLibrary, group(21), text(4119, "Pool C"), i32(8159, 4), i32(8487, 30), op(15)}, {"15 1"}, nullptr,
       [](TestDb& db) {
         // Several changes of one operation share one record. The marks are given as old and new,
         // so [0,4] shows that group 21 had 0 before.
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000af 67/21 550000bf[Tape Lib] 550000c1[Pool B] 55000011[Pool C] "
                                   "55000185[0,4] 550000b9[P30 ]"}));
         EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 21 AND PatternId = 30"), 1);
       }},
      // A pattern that a spare group of another library uses is never
      // linked: that library's administrator could no longer change it.
      {"a pattern a group of another library uses is refused, nothing changed", kOperator,
       {kLibrary, group(20), i32(4116, 3), i32(8487, 30), i32(8487, 31), op(15)}, {"15 0 " + farPattern},
       [](TestDb& db) {
         // Pattern 31 has to be linked to a group of library 13 for the refusal to apply. The low
         // water mark sent along is there to prove that this check comes before any step: it must
         // stay 5.
         db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
         db.insert("MMSpareGroup", {{"SpareGroupId", 90}, {"LibraryId", 13}, {"SpareGroupName", std::string("Far")},
                                    {"SpareGroupType", 1}});
         db.insert("MMBarCodePatterns", {{"PatternId", 31}, {"PatternName", std::string("P31")}});
         db.insert("MMSpareGroupToPatterns", {{"SpareGroupId", 90}, {"PatternId", 31}});
       },
       refused({"2001/12/2: " + farPattern})},
      {"a pattern no group uses yet is linked", kOperator,
       {kLibrary, group(20), i32(8487, 30), i32(8487, 32), op(15)}, {"15 1"},
       [](TestDb& db) { db.insert("MMBarCodePatterns", {{"PatternId", 32}, {"PatternName", std::string("P32")}}); },
       [](TestDb& db) {
         EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20 AND PatternId = 32"), 1);
         // Pattern 30 is sent again and kept, so only P32 is listed as added. The list of removed
         // patterns is present but empty.
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000af 67/20 550000bf[Tape Lib] 550000c1[Pool A] 550000b9[P32 ] 55000357[]"}));
       }},
      // A pattern reference is read by its first word, the pattern id,
      // whatever follows it: the pattern list's form {id; selected; name}
      // links the pattern; a negative id names none and is refused.
      {"a pattern reference as the pattern list gives it, {32; selected; name}, links pattern 32", kOperator,
       {kLibrary, group(20), i32(8487, 30), {8487, words({32, 1}) + "P32" + '\0'}, op(15)}, {"15 1"},
       [](TestDb& db) { db.insert("MMBarCodePatterns", {{"PatternId", 32}, {"PatternName", std::string("P32")}}); },
       [](TestDb& db) { EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20 AND PatternId = 32"), 1); }},
      {"a pattern reference of {32; 0} in eight bytes links pattern 32", kOperator,
       {kLibrary, group(20), i32(8487, 30), {8487, words({32, 0})}, op(15)}, {"15 1"},
       [](TestDb& db) { db.insert("MMBarCodePatterns", {{"PatternId", 32}, {"PatternName", std::string("P32")}}); },
       [](TestDb& db) { EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20 AND PatternId = 32"), 1); }},
      {"a pattern reference -1 links no pattern", kOperator,
       {kLibrary, group(20), i32(8487, 30), {8487, words({-1, 1}) + "P32" + '\0'}, op(15)},
       {"0 0 The request names id [-1], which does not fit an id."}, nullptr, refused()},
      {"a low water mark past 32 bits is refused, never stored as 3", kOperator,
       {kLibrary, group(20), mm::test::i64(4116, (int64_t{1} << 32) + 3), op(15)},
       {"0 0 The value [4294967299] of element 4116 does not fit its field."}, nullptr, refused()},
      {"an unknown pattern: its record cannot be read", kOperator,
       {kLibrary, group(20), i32(8487, 30), i32(8487, 99), op(15)}, {"15 0 Failed to get pattern info for sparegroup"},
       nullptr, [](TestDb& db) { EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20"), 1); }},
      {"a failed association leaves the group's patterns as they were", kOperator,
       {kLibrary, group(20), i32(8487, 30), op(15)},
       {"plain 0 The barcode patterns of scratch pool [20] were left as they were (spare group [20], barcode "
        "pattern [30]: links kept)."},
       [](TestDb& db) {
         // The request changes nothing besides the patterns, so the reply has no sentence about
         // other properties. The text raised by the trigger appears in it word for word.
         db.exec("CREATE TRIGGER noLinks BEFORE INSERT ON MMSpareGroupToPatterns "
                 "BEGIN SELECT RAISE(FAIL, 'links kept'); END");
       },
       [](TestDb& db) { EXPECT_EQ(db.count("MMSpareGroupToPatterns", "spareGroupId = 20"), 1); }},
  });
}

// Runs the unidentified group handler, which moves media with 18 and exports a whole group with 6.
// It differs from the spare group handler in what a maintainer may expect to be shared: its
// refusals raise no alert, and the delete code 2 is not supported.
TEST_F(MediaGroupControl, UnidentifiedGroupOperations) {
  const Element unidentified = i32(4110, 22);
  runCases(kUnidentified, {
      {"move with count 0: every medium, no count in the audit", kOperator,
       {kLibrary, unidentified, i32(4111, 20), op(18)}, {"18 1"},
       [](TestDb& db) { db.exec("UPDATE MMMedia SET SpareGroupId = 22 WHERE MediaId = 203"); },
       [](TestDb& db) {
         // The request has no element 4117, which counts as 0 and moves whatever the group holds.
         EXPECT_EQ(db.count("MMMedia", "SpareGroupId = 22"), 0);
         EXPECT_EQ(audits(db), (std::vector<std::string>{
                                   "540000ad 67/22 550000bf[Tape Lib] 550000c1[Unidentified] 550000c2[Pool A]"}));
       }},
      // A move that succeeded stays with its record when a later operation
      // of the request is refused; the refusal is answered alone.
      {"a move, then a move into a group of another library refused: the first move stays", kOperator,
       {kLibrary, unidentified, i32(4111, 20), i32(4117, 1), op(18), i32(4111, 90), op(18)},
       {"18 0 Spare group [90] is not a group of library [12]: it belongs to library [13]."},
       [](TestDb& db) {
         db.exec("UPDATE MMMedia SET SpareGroupId = 22 WHERE MediaId = 203");
         db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
         db.insert("MMSpareGroup", {{"SpareGroupId", 90}, {"LibraryId", 13}, {"SpareGroupName", std::string("Far")},
                                    {"SpareGroupType", 1}});
       },
       [&](TestDb& db) {
         // Medium 203 was the only one put into group 22, and the first move, with a count of 1,
         // took it to group 20.
         EXPECT_EQ(value(db, "SELECT SpareGroupId FROM MMMedia WHERE MediaId = 203"), "20");
         onlyChanged(db, {"MMMedia"});
         EXPECT_EQ(audits(db), (std::vector<std::string>{"540000ad 67/22 550000bf[Tape Lib] 550000c1[Unidentified] "
                                                         "550000c2[Pool A] 55000188[1]"}));
         // The spare group handler raises a condition 12 alert for the same refusal; here the
         // reply is the only sign of it.
         EXPECT_TRUE(alerts(db).empty());
         EXPECT_TRUE(mm::test::callTexts(db).empty());
       }},
      {"export all without a location: nothing exported, success", kOperator, {kLibrary, unidentified, op(6)},
       {"6 1"}, nullptr, [](TestDb& db) { EXPECT_TRUE(mm::test::callTexts(db).empty()); }},
      // A group without media is no failed read of its media: nothing to
      // export; media that cannot be read fail the export.
      {"export all of a group without media: nothing exported, success", kOperator,
       {kLibrary, unidentified, {4118, std::string("Vault") + '\0'}, op(6)}, {"6 1"}, manageVault,
       [](TestDb& db) { EXPECT_TRUE(mm::test::callTexts(db).empty()); }},
      // The location the text names is asked as every export asks it.
      {"export all to a location the user does not manage: nothing exported", kOperator,
       {kLibrary, unidentified, {4118, std::string("Vault") + '\0'}, op(6)},
       {"6 0 User [2] does not have the required right on entity [5]."},
       [](TestDb& db) {
         // The group needs a medium, because an empty one exports nothing and succeeds. The
         // library is set to answer 0, so the failure can only come from the right on location 5.
         db.exec("UPDATE MMMedia SET SpareGroupId = 22 WHERE MediaId = 203");
         exportAnswered(db);
       },
       refused()},
      {"export all to a location the user manages: exported", kOperator,
       {kLibrary, unidentified, {4118, std::string("vault") + '\0'}, op(6)}, {"6 1"},
       [](TestDb& db) {
         // The request writes "vault" while the location is named "Vault", so this case also shows
         // that the name is matched without regard to case.
         db.exec("UPDATE MMMedia SET SpareGroupId = 22 WHERE MediaId = 203");
         exportAnswered(db);
         manageVault(db);
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"LibraryHardware exportMediaBulk 12"});
         // The medium's export request stores the location by its id, 5, as found from the name in
         // the request.
         EXPECT_EQ(value(db, "SELECT ExportLocationId FROM MMExportRequest WHERE MediaId = 203"), "5");
       }},
      {"export all whose media cannot be read: a failure, nothing exported", kOperator,
       {kLibrary, unidentified, {4118, std::string("Vault") + '\0'}, op(6)}, {"6 0 no such table: MMMedia"},
       [](TestDb& db) {
         // The right is granted first so that the missing table is the only reason left to fail.
         // The reply carries the database's own message, and the table is dropped before the rows
         // are recorded, so refused() does not count it as a change.
         manageVault(db);
         db.exec("DROP TABLE MMMedia");
       },
       refused()},
      {"element 4109 is not read: the move has no group, refused", kOperator,
       {kLibrary, group(22), i32(4111, 20), op(18)},
       {"18 0 User [2] does not have the required right on entity [0]."}, nullptr, refused()},
      {"a move into a group of another library is refused", kOperator,
       {kLibrary, unidentified, i32(4111, 90), op(18)},
       {"18 0 Spare group [90] is not a group of library [12]: it belongs to library [13]."},
       [](TestDb& db) {
         // Group 22 holds no medium here, and the move is still refused for its target, so the
         // check does not depend on there being something to move.
         db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
         db.insert("MMSpareGroup", {{"SpareGroupId", 90}, {"LibraryId", 13}, {"SpareGroupName", std::string("Far")},
                                    {"SpareGroupType", 1}});
       },
       refused()},
      {"a target group id past 32 bits moves nothing", kOperator,
       {kLibrary, unidentified, mm::test::i64(4111, (int64_t{1} << 32) + 20), op(18)},
       {"0 0 The request names id [4294967316], which does not fit an id."}, nullptr, refused()},
      {"codes 2 and 2052 are unsupported", kOperator, {kLibrary, op(2)},
       {"2 0 Unsupported operation type [2] specified."}},
      {"no right: refused, no alert", kNobody, {kLibrary, unidentified, i32(4111, 20), op(18)},
       {"18 0 User [3] does not have the right to administer library [12]."}, nullptr, refused()},
  });
}

}  // namespace
