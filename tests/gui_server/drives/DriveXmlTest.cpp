// The XML drive requests through the XML dispatcher over the small database
// of DriveControlFixture.h: the information of a drive (its summary read
// back whole, its pools), the edit of its status and attribute bits with
// its audit record and transaction, and the drive operations (unload,
// validation information, reset, replaced).  Each table checks the answer,
// the rows, audit records and outside calls left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DriveControlFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/CaseNames.h"

namespace {

using mm::db::SqlRow;
using mm::test::TestDb;
using namespace mm::test::drives;

// send passes these codes to dispatchXml beside the request text, so a code and the request
// builder used with it (infoRequest, editRequest, operationRequest) belong together.
constexpr unsigned long long kInfo = 0x0decb8b0;
constexpr unsigned long long kEdit = 0x0d4c6c54;
constexpr unsigned long long kOperations = 0x0cb7fcb2;

// Ends in a space because the expected answers append the sentence that names the user and the
// library straight to it.
const std::string kRefused = "The user does not have the rights to perform this operation. ";
// One text serves a drive in no library, a drive without a row and a library the user may not see,
// so the answer does not tell the three apart.
const std::string kNotFound = "The library of the drive was not found.";

// "CODE" or "CODE TEXT" of a generic response of either namespace.
std::string genericOf(const std::string& text) {
  EVGui::GenericResp evgui;
  KVGui::GenericResp kvgui;
  // Points into one of the two locals above, so it must not outlive this function.
  const VLMessageBase* answer = nullptr;
  if (evgui.unserialize(text) == 0) answer = &evgui;
  else if (kvgui.unserialize(text) == 0) answer = &kvgui;
  // Quotes the whole text, so a comparison that fails on it shows what came back instead of a
  // generic response.
  if (answer == nullptr) return "not a generic response: " + text;
  const std::string message = answer->getText(2);
  // The space is added only when there is a message: code 0 with no text gives "0", code -1 with a
  // text gives "-1 Invalid drive.".
  return std::to_string(answer->getInt(1)) + (message.empty() ? "" : " " + message);
}

// The text is taken by value because dispatchXml replaces the request in it with the answer, which
// is then returned. The dispatcher must give 0 even for a refused request: refusals and failures
// travel inside the answer, not in the return code.
std::string send(TestDb&, unsigned long long code, int user, std::string text) {
  EvMediaMgr mgr;
  EXPECT_EQ(mm::test::dispatchXml(mgr, code, user, text), 0);
  // Whatever way the request ended, refused and failed ones included, it must not leave a
  // transaction open.
  EXPECT_EQ(mm::db::openTranCount(), 0u);
  return text;
}

// The information request.

TEST(DriveInformation, TheSummaryReadsBackWholeWithThePoolsOfTheDrive) {
  TestDb db;
  addFixture(db);
  const std::string text = send(db, kInfo, kOperator, infoRequest(11));
  EVGui::GetDriveInfoWCResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const VLMessageBase* drive = answer.findObject(1);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->getInt(1), 11);
  // The summary is the one the drive summary procedure gives, read whole.
  EVGui::SummPageGetDrive summary;
  // Fields 5 and 6 are set although they are zero and empty, so the expected message spells out
  // each of fields 1 to 7 before the comparison as a whole.
  summary.setInt(1, 11);
  summary.setText(2, "Drive A");
  summary.setInt(3, 1);
  summary.setText(4, "Tape library one");
  summary.setInt(5, 0);
  summary.setText(6, "");
  summary.setInt(7, 40);
  ASSERT_NE(drive->findObject(11), nullptr);
  EXPECT_TRUE(*drive->findObject(11) == summary) << text;
  const MessageList* pools = drive->findList(12);
  ASSERT_NE(pools, nullptr);
  // An assertion, not an expectation: the at(0) calls below need an element to read.
  ASSERT_EQ(pools->size(), 1u);
  EXPECT_EQ(pools->at(0).getInt(3), 1);
  EXPECT_EQ(pools->at(0).getText(4), "pool 1");
  EXPECT_EQ(pools->at(0).getInt(1), 5);
  EXPECT_EQ(pools->at(0).getText(2), "ma5");
}

TEST(DriveInformation, ADriveInNoPoolAnswersAnEmptyList) {
  TestDb db;
  addFixture(db);
  const std::string text = send(db, kInfo, kOperator, infoRequest(13));
  EVGui::GetDriveInfoWCResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const VLMessageBase* drive = answer.findObject(1);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->findObject(11)->getText(2), "Drive C");
  // A list without elements reads back as a null pointer, not as a list of size 0, so readers of
  // field 12 have to test the pointer first.
  EXPECT_EQ(drive->findList(12), nullptr);
}

struct FailureCase {
  const char* name;
  int user;
  std::string request;
  std::string answer;
  // Runs after the fixture's rows are in and before the request is sent; null when the fixture is
  // enough.
  std::function<void(TestDb&)> prepare = nullptr;
};

MM_PRINTS_CASE_NAME(FailureCase)

class DriveInformationFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(DriveInformationFailures, AnswerAGenericResponseOfKVGui) {
  const FailureCase& c = GetParam();
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  const std::string text = send(db, kInfo, c.user, c.request);
  // genericOf accepts either namespace, so the answer is first read as the KVGui type alone;
  // without this an EVGui response with the same code and text would pass.
  KVGui::GenericResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  EXPECT_EQ(genericOf(text), c.answer);
}

// The id 4294967307 is 2^32 + 11: cut to 32 bits it would become 11, a drive this user can see, so
// the refusal shows that the id is checked and not truncated. Dropping MMDriveController makes the
// reading of the pools fail for a drive that otherwise answers well, and that must fail the whole
// request, not give an answer without pools.
INSTANTIATE_TEST_SUITE_P(
    Requests, DriveInformationFailures,
    testing::ValuesIn(std::vector<FailureCase>{
        {"a drive in no library", kDomainAdmin, infoRequest(30), "-1 " + kNotFound},
        {"a user who may not see the library gets the same answer", kViewer, infoRequest(11), "-1 " + kNotFound},
        {"a drive without a row", kOperator, infoRequest(99), "-1 " + kNotFound},
        {"a drive id that does not fit", kOperator, infoRequest(4294967307LL),
         "-1 The request names id [4294967307], which does not fit an id."},
        {"a text that is not the request", kOperator, "<EVGui_Other/>", "-1 The request could not be read."},
        {"pools that cannot be read", kOperator, infoRequest(11),
         "-1 The information could not be read from or written to the database.",
         [](TestDb& db) { db.exec("DROP TABLE MMDriveController"); }},
    }),
    mm::test::CaseName());

// The set drive properties request.

struct EditCase {
  const char* name;
  int user;
  std::string request;
  std::string answer;
  // The full list expected in the audit trail; an empty one asserts that the request left no
  // record.
  std::vector<std::string> audits;
  // DriveEnabled and Attributes of the drive asked about, afterwards.
  std::vector<SqlRow> state;
  // A case about another drive must give its id here as well as in the request, or the state is
  // read from drive 11.
  int driveId = 11;
  // Comes after driveId, so a case that needs it has to write the id out even when that is 11.
  std::function<void(TestDb&)> prepare = nullptr;
};

MM_PRINTS_CASE_NAME(EditCase)

class DriveEdit : public testing::TestWithParam<EditCase> {};

TEST_P(DriveEdit, AnswerAuditAndDriveState) {
  const EditCase& c = GetParam();
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  const std::string text = send(db, kEdit, c.user, c.request);
  EXPECT_EQ(genericOf(text), c.answer);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(db.rows("SELECT DriveEnabled, Attributes FROM MMDrive WHERE DriveId = " + std::to_string(c.driveId)),
            c.state);
}

// Integers are made int64_t, as in the other expected rows here, so that they compare with what
// db.rows returns.
SqlRow driveState(int enabled, int attributes) { return {int64_t{enabled}, int64_t{attributes}}; }

// A negative status or attribute word leaves that value alone. Drive 11 starts disabled with 0x84,
// and only the bits of 0x180 are taken from the request. Word 0x180 gives 0x04 | 0x180 = 0x184;
// word 0x102 gives 0x04 | 0x100 = 0x104, its bit 0x2 being dropped. The audit names changes only:
// 0x80 was already set in the first case, so one parameter appears, while the second sets 0x100
// and clears 0x80, so two appear. Status 4294967297 is 2^32 + 1, which cut to 32 bits would enable
// the drive.
INSTANTIATE_TEST_SUITE_P(
    Requests, DriveEdit,
    testing::ValuesIn(std::vector<EditCase>{
        {"both values negative: only the drive's name, committed", kOperator, editRequest(11, -1, -1), "0",
         {"54000155 51/11 550000be[Drive A]"}, {driveState(0, 0x84)}},
        {"enabling a disabled drive", kOperator, editRequest(11, 1, -1), "0",
         {"54000155 51/11 550000be[Drive A] 5500033b[]"}, {driveState(1, 0x84)}},
        {"the status the drive has adds no status parameter", kOperator, editRequest(12, 1, -1), "0",
         {"54000155 51/12 550000be[Drive B]"}, {driveState(1, 0)}, 12},
        {"any status but 1 disables", kOperator, editRequest(12, 5, -1), "0",
         {"54000155 51/12 550000be[Drive B] 5500033c[]"}, {driveState(0, 0)}, 12},
        {"a status other than 1 on a disabled drive changes nothing", kOperator, editRequest(11, 5, -1), "0",
         {"54000155 51/11 550000be[Drive A]"}, {driveState(0, 0x84)}},
        {"attribute 0x180 on a drive with 0x80 stores both bits, one parameter", kOperator,
         editRequest(11, -1, 0x180), "0", {"54000155 51/11 550000be[Drive A] 5500033d[]"}, {driveState(0, 0x184)}},
        {"an attribute word clearing 0x80 keeps the bits outside 0x180", kOperator, editRequest(11, 0, 0x100 | 0x2),
         "0", {"54000155 51/11 550000be[Drive A] 5500033d[] 55000522[]"}, {driveState(0, 0x104)}},
        {"a user without the right is refused", kViewer, editRequest(11, 1, 0x180),
         "-1 " + kRefused + "User [3] does not have the right to administer library [1].", {}, {driveState(0, 0x84)}},
        {"the right on the whole domain passes with domain 0", kDomainAdmin, editRequest(21, 0, -1), "0",
         {"54000155 51/21 550000be[Drive D] 5500033c[]"}, {driveState(0, 0)}, 21},
        // Library -1 is no library kept here: even a right on every library
        // does not pass for it, and its holder is told it does not exist.
        {"a drive in no library goes on with library -1 and is refused", kDomainAdmin, editRequest(30, 0, -1),
         "-1 Library [-1] does not exist.", {}, {driveState(1, 0)}, 30},
        {"a status change that fails rolls the request back", kOperator, editRequest(11, 1, 0x180),
         "-1 The attributes of drive [Drive A] could not be changed.", {}, {driveState(0, 0x84)}, 11,
         [](TestDb& db) {
           // The trigger fires only for an update that names Attributes, so a status update by
           // itself would pass. ABORT undoes just the failing statement and keeps the transaction,
           // so anything written before it goes away only if the request rolls back.
           db.exec("CREATE TRIGGER RefuseAttributes BEFORE UPDATE OF Attributes ON MMDrive"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
         }},
        {"a status that does not fit 32 bits is refused", kOperator, editRequest(11, 4294967297LL, -1),
         "-1 The request could not be read.", {}, {driveState(0, 0x84)}},
    }),
    mm::test::CaseName());

// A commit that fails answers the request's failure and leaves neither the
// change nor its audit record.
TEST(DriveEditCommit, AFailedCommitAnswersAFailureAndLeavesNothing) {
  TestDb db;
  addFixture(db);
  // Set after the fixture is in, so that the first commit counted is the request's and not one of
  // the fixture's.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 1);
  const std::string text = send(db, kEdit, kOperator, editRequest(11, 1, -1));
  // Cleared before the rows are read, so the checks below run without the fault.
  mm::db::fault::clearFaults();
  EXPECT_EQ(genericOf(text), "157 Request failed.");
  // The drive was disabled before and the request asked to enable it, so 0 means that the change
  // was undone.
  EXPECT_EQ(number(db, "SELECT DriveEnabled FROM MMDrive WHERE DriveId = 11"), 0);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

// A status other than 0 and 1 is asked, and logged, as a disable.
TEST(DriveEditStatus, AnotherStatusIsLoggedAsDisable) {
  TestDb db;
  addFixture(db);
  // Must exist before the request is sent, or the line it logs would not be counted.
  mm::log::Capture capture;
  EXPECT_EQ(genericOf(send(db, kEdit, kOperator, editRequest(12, 2, -1))), "0");
  EXPECT_EQ(capture.count(mm::log::Level::LevelDebug, "Request to edit Status [Disable] for the Drive[12,Drive B]"), 1);
  // Drive 12 starts enabled, so 0 shows that status 2 really disabled it and was not just logged
  // so.
  EXPECT_EQ(number(db, "SELECT DriveEnabled FROM MMDrive WHERE DriveId = 12"), 0);
}

// The drive operations.

struct OperationCase {
  const char* name;
  int user;
  std::string request;
  std::string answer;  // a generic answer's "CODE TEXT"
  // A case that leaves out the audits or the calls expects none, which is how the refused
  // operations show that they stopped before acting.
  std::vector<std::string> audits = {};
  std::vector<std::string> calls = {};  // "operation target" of each outside call
  // Also where a case sets the answer of the library hardware; a call without one fails as not
  // reachable.
  std::function<void(TestDb&)> prepare = nullptr;
  // Replaces the comparison of all rows: without it the request must leave the committed rows as
  // they were, so a case whose operation changes rows has to give one.
  std::function<void(TestDb&)> check = nullptr;
};

MM_PRINTS_CASE_NAME(OperationCase)

class DriveOperations : public testing::TestWithParam<OperationCase> {};

TEST_P(DriveOperations, AnswerAuditCallsAndRows) {
  const OperationCase& c = GetParam();
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  // Taken after prepare, so rows that a case adds itself do not count as changes made by the
  // request.
  const auto before = db.committedRows();
  const std::string text = send(db, kOperations, c.user, c.request);
  EXPECT_EQ(genericOf(text), c.answer);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::test::callTexts(db), c.calls);
  if (c.check) {
    c.check(db);
  } else {
    EXPECT_EQ(db.committedRows(), before);
  }
}

// The unload that fails gets code 28 with the output "no such drive", yet answers "Invalid
// drive.": the text comes from the code, not from the output. Its call stays recorded though no
// audit is written. Operations 4 and -1 lie on either side of the known 0 to 3. The viewer who
// asks for 4 gets the rights refusal and the operator "Invalid operation.", which fixes the order
// of the two checks.
INSTANTIATE_TEST_SUITE_P(
    Requests, DriveOperations,
    testing::ValuesIn(std::vector<OperationCase>{
        {"unload audits the drive", kOperator, operationRequest(11, 0), "0", {"540001d7 51/11 550000be[Drive A]"},
         {"LibraryHardware physicalUnmountFromDrive 11"},
         [](TestDb&) { hardware("physicalUnmountFromDrive", "", 0); }},
        {"an unload that fails answers the localized text of its code, no audit", kOperator, operationRequest(11, 0),
         "-1 Invalid drive.", {}, {"LibraryHardware physicalUnmountFromDrive 11"},
         [](TestDb&) { hardware("physicalUnmountFromDrive", "", 28, "no such drive"); }},
        {"reset writes no audit", kOperator, operationRequest(12, 2), "0", {}, {"LibraryHardware resetDrive 12"},
         [](TestDb&) { hardware("resetDrive", "", 0); }},
        {"a reset nothing answers fails", kOperator, operationRequest(12, 2), "-1 resetDrive: not reachable", {},
         {"LibraryHardware resetDrive 12"}},
        {"replaced resets every counter and audits the library alias", kOperator, operationRequest(11, 3), "0",
         {"54000062 51/11 550000bf[Tape library one] 550000be[Drive A]"}, {}, nullptr,
         [](TestDb& db) {
           EXPECT_EQ(db.rows("SELECT NumMountsLifeTime, MinutesUsedSinceClean FROM MMDrive WHERE DriveId = 11"),
                     (std::vector<SqlRow>{{int64_t{0}, int64_t{0}}}));
         }},
        {"operation 4 is refused after the rights check", kOperator, operationRequest(11, 4), "-1 Invalid operation."},
        {"operation -1 is refused after the rights check", kOperator, operationRequest(11, -1),
         "-1 Invalid operation."},
        {"an invalid operation of a user without the right answers the refusal", kViewer, operationRequest(11, 4),
         "-1 " + kRefused + "User [3] does not have the right to administer library [1]."},
        {"a user without the right unloads nothing", kViewer, operationRequest(11, 0),
         "-1 " + kRefused + "User [3] does not have the right to administer library [1]."},
        {"a drive in no library is refused before any call", kDomainAdmin, operationRequest(30, 2),
         "-1 Library [-1] does not exist."},
    }),
    mm::test::CaseName());

// Operation 1: "mediumId barcode sideId side aged" of each medium and "poolId
// pool agentId agent display" of each pool, or the generic failure.
std::vector<std::string> validationOf(const std::string& text) {
  TMMsg::GetInfoForValidateDriveResponse answer;
  // A generic failure becomes a list of one line, so a test that expected media shows the code and
  // text it got instead.
  if (answer.unserialize(text) != 0) return {genericOf(text)};
  // The drive line comes first even when both lists are missing, so an answer with nothing to
  // offer still differs from a failure.
  std::vector<std::string> out{"drive " + std::to_string(answer.getInt(1))};
  // Items keep the order of the answer, so the tests check that order too. Medium 45 reads "medium
  // 45 B45 450 A 1": id, bar code, side id, side name, aged.
  if (const MessageList* media = answer.findList(2))
    for (const VLMessageBase& item : *media)
      out.push_back("medium " + std::to_string(item.findObject(1)->getInt(0)) + " " + item.findObject(1)->getText(1) +
                    " " + std::to_string(item.findObject(2)->getInt(0)) + " " + item.findObject(2)->getText(1) + " " +
                    std::to_string(item.getInt(3)));
  // "pool 1 pool 1 5 ma5 Media agent 5" is the word pool, id 1, the name "pool 1", agent 5, its
  // name "ma5" and its display name.
  if (const MessageList* pools = answer.findList(3))
    for (const VLMessageBase& item : *pools)
      out.push_back("pool " + std::to_string(item.findObject(1)->getInt(0)) + " " + item.findObject(1)->getText(1) +
                    " " + std::to_string(item.findObject(2)->getInt(0)) + " " + item.findObject(2)->getText(1) + " " +
                    item.findObject(2)->getText(6));
  return out;
}

// Drive type 1 takes media types 1 (LTO7), 2 (cleaning), 3 (WORM); medium 42
// is a cleaning tape, 43 a WORM tape, 44 a deprecatable LTO7 tape (in
// library 1's deprecated media group), 45 an aged LTO7 tape.
void addValidationMedia(TestDb& db) {
  // Has no WHERE, so every drive gets type 1; the test of drive 13 relies on this as much as that
  // of drive 11.
  db.exec("UPDATE MMDrive SET DriveTypeId = 1");
  db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", std::string("Cleaning")}, {"IsCleaningMedia", 1}});
  db.insert("MMMediaType", {{"MediaTypeId", 3}, {"MediaTypeName", std::string("WORM")}, {"IsWormMedia", 1}});
  // All three media types are linked to the drive type, so a cleaning or WORM tape is left out
  // because of its own flag and not for want of a matching format.
  for (int type : {1, 2, 3})
    db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 1}, {"MediaTypeId", type}, {"DriveTypeId", 1}});
  // The id and the type of this group are both 8 by choice of the row; medium 44 refers to the id.
  db.insert("MMSpareGroup", {{"SpareGroupId", 8}, {"LibraryId", 1}, {"SpareGroupType", 8}});
  struct Medium {
    int id;
    int type;
    int group;
    int aged;
  };
  // Media 42, 43 and 44 each have one property that should exclude them, so a wrong list points at
  // one rule. Medium 45 differs only in being aged, which should not exclude it.
  for (const Medium& m : {Medium{42, 2, 0, 0}, Medium{43, 3, 0, 0}, Medium{44, 1, 8, 0}, Medium{45, 1, 0, 1}}) {
    db.insert("MMMedia", {{"MediaId", m.id}, {"BarCode", "B" + std::to_string(m.id)}, {"LibraryId", 1},
                          {"MediaTypeId", m.type}, {"SpareGroupId", m.group}, {"IsAged", m.aged}});
    // The side id is ten times the medium's, so 450 in an expected line belongs to medium 45.
    db.insert("MMMediaSide", {{"MediaSideId", m.id * 10}, {"MediaId", m.id}, {"SideName", std::string("A")}});
  }
}

TEST(DriveValidation, MediaTheDriveCanUseAndItsPools) {
  TestDb db;
  addFixture(db);
  addValidationMedia(db);
  // Of the tapes added, only 45 appears, with its aged mark 1; medium 41 comes from the fixture.
  // The pool is the one that the information request gives for drive 11.
  EXPECT_EQ(validationOf(send(db, kOperations, kOperator, operationRequest(11, 1))),
            (std::vector<std::string>{"drive 11", "medium 41 B41 410 A 0", "medium 45 B45 450 A 1",
                                      "pool 1 pool 1 5 ma5 Media agent 5"}));
}

TEST(DriveValidation, OnlyCleaningWormOrDeprecatableMediaGiveAnEmptyList) {
  TestDb db;
  addFixture(db);
  addValidationMedia(db);
  // Takes away the two usable tapes and leaves 42, 43 and 44, each barred by a different rule.
  db.exec("DELETE FROM MMMedia WHERE MediaId IN (41, 45)");
  // Drive 13 is in no pool, so both lists are missing and only the drive line remains.
  EXPECT_EQ(validationOf(send(db, kOperations, kOperator, operationRequest(13, 1))),
            (std::vector<std::string>{"drive 13"}));
}

}  // namespace
