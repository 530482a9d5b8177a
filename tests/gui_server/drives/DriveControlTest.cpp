// The drive control request through the host-call entry, one table of
// requests over the small database of DriveControlFixture.h, each checked
// for its replies, audit records, events, recorded outside calls and the
// rows it left: the walk and its elements, the rights on the request's
// library and on each drive changed, the drive state operations, the mount
// and reservation operations, and the end of the request; and what another
// writer changes during a call: the pool of a reset moved, the stamp's
// location renamed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DriveControlFixture.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using mm::db::SqlRow;
using mm::test::TestDb;
using namespace mm::test::drives;

// Replies are compared whole, so this text has to match the refusal to the last full stop. For
// user 5 and library 1 it gives "User [5] does not have the right to administer library [1].", to
// which a case adds the code and status in front, as in "81 0 ".
std::string noAdminRight(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to administer library [" +
         std::to_string(library) + "].";
}
// A refused controller enabled element carries a general sentence in front of the refusal, while a
// refused operation gives the refusal bare. Keeping the two apart here lets a case state which of
// the two paths it expects.
std::string wrapped(const std::string& refusal) {
  return "The user does not have the rights to perform this operation. " + refusal;
}
// The id may be a drive, a drive pool or an export location. The same text is expected for an
// entity that is there but not the user's, such as location 6, and for one that does not exist,
// such as pool 99, so a caller cannot tell the two apart by the reply.
std::string noEntityRight(int user, int id) {
  return "User [" + std::to_string(user) + "] does not have the required right on entity [" + std::to_string(id) +
         "].";
}

// The name goes into the SQL text as it stands, so pass only column names written in this file;
// text columns are read with textOf instead. As an example of a value read back, Attributes is
// expected to be 0x104 after 0x1100 was asked for: of the request only bit 0x100 lies in 0x180 and
// is taken, 0x1000 is dropped, and 0x04 stays from the stored row.
long long column(TestDb& db, const std::string& name, int driveId) {
  return number(db, "SELECT " + name + " FROM MMDrive WHERE DriveId = " + std::to_string(driveId));
}

// Cases are filled by position, so a new field belongs at the end with a default, or the table's
// initializers shift. A reply reads "code status text": status 1 is success, 0 a failure, and the
// label read answers 6 with the label as its text.
struct Case {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::vector<std::string> replies;
  // Left empty this is still compared, so a case without audits states that no record was written.
  // The list need not follow the request's order: the case with a rename and then 81 expects the
  // record of 81 first.
  std::vector<std::string> audits = {};
  // The test body cuts the leading "LibraryHardware " off what was recorded, so entries here begin
  // with the operation. An empty list states that nothing was called, which is how the cases
  // refused "before any call" prove their point.
  std::vector<std::string> calls = {};  // "operation target: arguments" of each outside call
  // Runs after the fixture and before the rows are copied for comparison, so what it inserts
  // counts as the starting state. The refused SCSI-2 release relies on this: reservation 9 is
  // inserted, no check is given, and the rows must still be equal afterwards. That reservation is
  // on drive 12 while the request names drive 11, since the library's reservations decide and not
  // only the drive's own.
  std::function<void(TestDb&)> prepare = nullptr;  // rows and answers beyond the fixture
  // Rows, events and log lines; none: no row of the main file changed.
  std::function<void(TestDb&, const mm::log::Capture&)> check = nullptr;
};

MM_PRINTS_CASE_NAME(Case)

const Element kLibrary1 = i32(4108, 1);
// The pool shows up as the second argument of the resetDrive calls: "1" with this element, "0" in
// the case that resets without one. Leaving it out therefore changes the expected call text as
// well as the pool's rights check.
const Element kPool1 = i32(8261, 1);

// A request is walked from front to back: elements store values, and an operation acts where it
// stands on the values stored so far. One reply answers the whole request, with the code of the
// last operation reached, or 0 if there was none. So an oversized element between 15 and 9 is
// answered under 15, because the walk never came to 9.
std::vector<Case> cases() {
  return {
      // The walk.
      {"no elements: success with code 0", kViewer, {}, {"0 1"}},
      {"codes 8 and 9 change nothing", kOperator, {kLibrary1, drive(11), op(8), op(9)}, {"9 1"}},
      {"an unknown element is logged at debug level and skipped",
       kOperator,
       {kLibrary1, i32(9999, 1), drive(12), op(81)},
       {"81 1"},
       {"54000063 51/12 550000bf[Tape library one] 550000be[Drive B]"},
       {},
       nullptr,
       [](TestDb&, const mm::log::Capture& log) {
         // The count of one shows the element was noticed once, while the reply and the audit
         // record of 81 show that the walk went on past it to the next drive and operation.
         EXPECT_EQ(log.count(mm::log::Level::Debug, "Element type [9999]"), 1);
       }},
      {"an unknown operation code fails and ends the request",
       kOperator,
       {kLibrary1, drive(11), op(77), op(81)},
       {"77 0 Unknown drive operation [77]."}},
      {"two operations each run with the values before them; the reply carries the second code",
       kOperator,
       {kLibrary1, drive(11), op(81), drive(12), op(38)},
       {"38 1"},
       {"54000063 51/11 550000bf[Tape library one] 550000be[Drive A]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // Operation 81 ran while drive 11 was the current one. The element for drive 12 comes
         // later and must not reach back to it.
         EXPECT_EQ(column(db, "DriveBroken", 11), 0);
         EXPECT_EQ(column(db, "MinutesUsedSinceClean", 12), 0);
         // Drive 11 is still in the request when 38 runs, yet its 90 minutes stay. The counter
         // reset works on the current drive alone, unlike the reset of code 12, which goes through
         // all the drives named.
         EXPECT_EQ(column(db, "MinutesUsedSinceClean", 11), 90);
       }},
      {"an element longer than the copy buffer ends the walk with a failure that undoes the request",
       kOperator,
       {kLibrary1, drive(12), i32(2280, 0), op(15), {8157, std::string(5000, 'x')}, op(9)},
       {"15 0 The request holds an element that does not fit it."}},

      {"a drive id past 32 bits is refused, never cut to drive 11",
       kOperator,
       {kLibrary1, mm::test::i64(4115, (int64_t{1} << 32) + 11), op(81)},
       {"0 0 The request names id [4294967307], which does not fit an id."}},

      // Rights: the request's library, then each drive changed.
      {"the library is taken from the current drive without a library id element",
       kOperator,
       {drive(12), i32(2280, 0), op(15)},
       {"15 1"},
       {"54000155 51/12 550000bf[Tape library one] 550000be[Drive B] 5500033c[]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) { EXPECT_EQ(column(db, "DriveEnabled", 12), 0); }},
      {"the library of the current drive decides the right",
       kLibraryTwo,
       {drive(12), op(81)},
       {"81 0 " + noAdminRight(kLibraryTwo, 1)}},
      {"a drive of another library is refused before any call",
       kOperator,
       {kLibrary1, drive(11), drive(21), kPool1, op(12)},
       {"12 0 Entity [21] is not part of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb&) { hardware("resetDrive", "", 0); }},
      // The request names library 1: a drive of library 2 is outside it, and
      // the answer says so rather than deny a right the user holds.
      {"the administrator of every library changing a drive of another library than the request's",
       kDomainAdmin,
       {kLibrary1, drive(21), text(8157, "x"), op(15)},
       {"15 0 Entity [21] is not part of library [1]: it belongs to library [2]."}},
      {"the right on the whole domain passes with domain 0",
       kDomainAdmin,
       {i32(4106, 0), drive(21), op(81)},
       {"81 1"},
       {"54000063 51/21 550000bf[Tape library two] 550000be[Drive D]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) { EXPECT_EQ(column(db, "DriveBroken", 21), 0); }},
      {"a drive in no library is refused even with the right on the whole domain",
       kDomainAdmin,
       {kLibrary1, drive(30), op(81)},
       {"81 0 " + noEntityRight(kDomainAdmin, 30)}},
      {"without a library id element, a drive in no library fails with the read's text",
       kDomainAdmin,
       {drive(30), op(81)},
       {"81 0 master drive pool [0]: no such master drive pool"}},
      {"a domain other than this central server's is refused",
       kOperator,
       {i32(4106, 7), kLibrary1, drive(11), op(81)},
       {"81 0 Domain [7] is not the domain of this central server: none of its entities is changed here."}},
      {"an operation without a drive fails with the drive object's text",
       kOperator,
       {kLibrary1, op(81)},
       {"81 0 Invalid drive."}},

      // The controller enabled element.
      {"a controller element and a controller enabled element act before any operation",
       kOperator,
       {kLibrary1, drive(11), idText(8365, 101, "ctl A"), i32(8133, 1)},
       {"0 1"},
       {"54000155 51/11 550000bf[Tape library one] 550000be[Drive A] 55000523[ctl A] 55000524[]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // The request holds no operation, so the flag can only have been written when element
         // 8133 was met. The reply's code stays 0 for the same reason, though a refusal of this
         // element is answered under 15.
         EXPECT_EQ(number(db, "SELECT DriveControllerEnabled FROM MMDriveController WHERE DriveControllerId = 101"), 1);
       }},
      {"a controller enabled element without a controller element only stores its flag",
       kOperator,
       {kLibrary1, drive(11), i32(8133, 1)},
       {"0 1"}},
      {"a later property change adds no library and drive names again",
       kOperator,
       {kLibrary1, drive(12), idText(8365, 102, "ctl B"), i32(8133, 0), i32(2280, 0), op(15)},
       {"15 1"},
       {"54000155 51/12 550000bf[Tape library one] 550000be[Drive B] 55000523[ctl B] 55000525[] 5500033c[]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // Two changes made at different points of the walk end in a single audit record: library
         // and drive names once, then the controller's two parts, then the drive's part. A second
         // record, or the names repeated, would fail the comparison of the audits.
         EXPECT_EQ(number(db, "SELECT DriveControllerEnabled FROM MMDriveController WHERE DriveControllerId = 102"), 0);
         EXPECT_EQ(column(db, "DriveEnabled", 12), 0);
       }},
      {"a refused controller enabled element answers 0x4200000c under code 15",
       kViewer,
       {kLibrary1, drive(11), idText(8365, 101, "ctl A"), i32(8133, 1)},
       {"15 0 " + wrapped(noAdminRight(kViewer, 1))}},
      {"a controller of another drive is not changed",
       kOperator,
       {kLibrary1, drive(11), idText(8365, 102, "ctl B"), i32(8133, 1)},
       {"15 0 No drive controller."}},

      // Change drive properties (15).
      {"enabling a drive audits the library and drive names and the state",
       kOperator,
       {i32(4106, 0), kLibrary1, drive(11), {2280, mm::test::words({1, 77})}, op(15)},
       {"15 1"},
       {"54000155 51/11 550000bf[Tape library one] 550000be[Drive A] 5500033b[]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) { EXPECT_EQ(column(db, "DriveEnabled", 11), 1); }},
      {"a description alone writes no audit record; its pieces are joined",
       kOperator,
       {kLibrary1, drive(11), text(8157, "Cleaned "), text(8157, "weekly"), op(15)},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // The pieces are joined with nothing between them; the space comes from the end of the
         // first piece. A sender that splits a long description must keep its own spaces.
         EXPECT_EQ(textOf(db, "SELECT Descript FROM MMDrive WHERE DriveId = 11"), "Cleaned weekly");
       }},
      {"a new alias is audited with the old name",
       kOperator,
       {kLibrary1, drive(12), text(8252, "Drive B2"), i32(8047, 1), op(15)},
       {"15 1"},
       {"54000155 51/12 550000bf[Tape library one] 550000be[Drive B] 55000520[Drive B,Drive B2]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // The stored alias is the new one while the record still names the drive as Drive B. The
         // old name therefore has to be read before the update, or the record would show the new
         // name on both sides.
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMDrive WHERE DriveId = 12"), "Drive B2");
         EXPECT_EQ(column(db, "DriveBroken", 12), 1);
       }},
      {"attributes equal in bits 0x180 write nothing, other bits are never written",
       kOperator,
       {kLibrary1, drive(11), i32(9208, 0x80 | 0x1000), op(15)},
       {"15 1"}},
      {"attributes that differ write only bits 0x180 and audit each bit changed",
       kOperator,
       {kLibrary1, drive(11), i32(9208, 0x100 | 0x1000), op(15)},
       {"15 1"},
       {"54000155 51/11 550000bf[Tape library one] 550000be[Drive A] 5500033d[] 55000522[]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) { EXPECT_EQ(column(db, "Attributes", 11), 0x104); }},
      // The changes of one property change are tried in turn, and a failure
      // among them undoes them all.
      {"a failing change is answered with its text and undoes the others",
       kOperator,
       {kLibrary1, drive(12), i32(2280, 0), text(8252, "Drive X"), text(8157, "kept"), op(15)},
       {"15 0 MMDrive: constraint violated: alias refused"},
       {},
       {},
       [](TestDb& db) {
         // The trigger fires only when AliasName is written, so the failure falls among the
         // changes of one operation. ABORT in SQLite takes back just the failing statement and
         // leaves the transaction open, so the new enabled state and description disappear only if
         // the whole property change is rolled back. With no check given, the comparison of all
         // rows proves that.
         db.exec("CREATE TRIGGER RefuseAlias BEFORE UPDATE OF AliasName ON MMDrive"
                 " BEGIN SELECT RAISE(ABORT, 'alias refused'); END");
       }},
      {"a rename and then an unknown code: the rename is undone",
       kOperator,
       {kLibrary1, drive(12), text(8252, "renamed-alias"), op(15), op(99)},
       {"99 0 Unknown drive operation [99]."}},
      // Before the reset reaches the hardware the rename is committed and
      // audited: the reset failing then leaves it.
      {"a rename and then a reset that fails: the rename stays, audited",
       kOperator,
       {kLibrary1, drive(12), text(8252, "renamed-alias"), op(15), op(12)},
       {"12 0 One or more drives could not be reset."},
       {"54000155 51/12 550000bf[Tape library one] 550000be[Drive B] 55000520[Drive B,renamed-alias]"},
       {"resetDrive 12: [\"12\",\"0\"]"},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // Compare the case before, where the same rename is undone by an unknown code. Here an
         // outside call follows, and the rename is committed ahead of it. No answer is prepared
         // for resetDrive, so the call itself fails, and that failure can no longer take the
         // rename back.
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMDrive WHERE DriveId = 12"), "renamed-alias");
       }},

      // Counters, mark fixed, accessible through a controller.
      {"38 resets the counters since the last cleaning, no audit",
       kOperator,
       {kLibrary1, drive(11), op(38)},
       {"38 1"},
       {},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // Only the two counters since the last cleaning go to 0; the lifetime values 900 and 40
         // must stay. Reading all four in one row catches a reset that clears too much as well as
         // one that clears too little.
         EXPECT_EQ(db.rows("SELECT NumSoftErrsSinceClean, MinutesUsedSinceClean, MinutesUsedLifeTime, "
                           "NumMountsLifeTime FROM MMDrive WHERE DriveId = 11"),
                   (std::vector<SqlRow>{{int64_t{0}, int64_t{0}, int64_t{900}, int64_t{40}}}));
       }},
      {"39 resets every counter and audits",
       kOperator,
       {kLibrary1, drive(11), op(39)},
       {"39 1"},
       {"54000062 51/11 550000bf[Tape library one] 550000be[Drive A]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // Same row as in the case of 38, but here the lifetime counters go to 0 too. These totals
         // cannot be rebuilt from other columns read here, and unlike 38 this reset writes an
         // audit record.
         EXPECT_EQ(db.rows("SELECT MinutesUsedSinceClean, MinutesUsedLifeTime, NumMountsLifeTime FROM MMDrive "
                           "WHERE DriveId = 11"),
                   (std::vector<SqlRow>{{int64_t{0}, int64_t{0}, int64_t{0}}}));
       }},
      // A counter reset with audit and a drive marked fixed keep their
      // change and record whatever the request does later; what the request
      // changed before them stays too, with its record.
      {"39 and then an unknown code: the reset stays with its record",
       kOperator,
       {kLibrary1, drive(11), op(39), op(99)},
       {"99 0 Unknown drive operation [99]."},
       {"54000062 51/11 550000bf[Tape library one] 550000be[Drive A]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // A failure at the end of a request normally undoes its uncommitted changes, as the
         // rename followed by 99 shows. The counter reset is committed together with its record
         // before 99 is met, so neither may be lost.
         EXPECT_EQ(column(db, "NumMountsLifeTime", 11), 0);
         EXPECT_EQ(column(db, "MinutesUsedSinceClean", 11), 0);
       }},
      {"a rename, 81 and then an unknown code: both stay, each with its record",
       kOperator,
       {kLibrary1, drive(11), text(8252, "renamed-alias"), op(15), op(81), op(99)},
       {"99 0 Unknown drive operation [99]."},
       {"54000063 51/11 550000bf[Tape library one] 550000be[renamed-alias]",
        "54000155 51/11 550000bf[Tape library one] 550000be[Drive A] 55000520[Drive A,renamed-alias]"},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // The rename alone would be undone by the 99, but 81 commits what came before it along
         // with its own change. The records show the order: the one of 81 already names the drive
         // renamed-alias, while the one of the rename still names it Drive A.
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMDrive WHERE DriveId = 11"), "renamed-alias");
         EXPECT_EQ(column(db, "DriveBroken", 11), 0);
       }},
      {"131 makes the drive accessible through the stored controller",
       kOperator,
       {kLibrary1, drive(12), idText(8365, 102, "ctl B"), op(131)},
       {"131 1"},
       {},
       {},
       nullptr,
       [](TestDb& db, const mm::log::Capture&) {
         // Operation 131 takes no controller of its own; it uses the id that element 8365 stored
         // earlier in the walk. Without that element the next case expects "No drive controller.".
         EXPECT_EQ(number(db, "SELECT DriveAccessible FROM MMDriveController WHERE DriveControllerId = 102"), 1);
       }},
      {"131 without a controller fails with the platform's text",
       kOperator,
       {kLibrary1, drive(12), op(131)},
       {"131 0 No drive controller."}},

      // Reset drives (12).
      {"a reset tries every drive; the second failing answers one failure, no audit",
       kOperator,
       {kLibrary1, drive(11), drive(12), drive(13), kPool1, op(12)},
       {"12 0 One or more drives could not be reset."},
       {},
       {"resetDrive 11: [\"11\",\"1\"]", "resetDrive 12: [\"12\",\"1\"]", "resetDrive 13: [\"13\",\"1\"]"},
       [](TestDb&) {
         // Drives 11 and 13 succeed and only 12 fails, in the middle. The call for 13 in the
         // expected list shows that a failure does not stop the loop.
         hardware("resetDrive", "", 0);
         // The answer given for drive 12 takes the place of the general one for that drive. Its
         // text goes to the error log beside the drive's alias, while the reply carries one
         // general sentence whatever the reason was.
         hardware("resetDrive", "12", 5000, "drive busy");
       },
       [](TestDb&, const mm::log::Capture& log) { EXPECT_EQ(log.count(mm::log::Level::Error, "Drive B - drive busy"), 1); }},
      {"two drives failing with one code give one line naming both",
       kOperator,
       {kLibrary1, drive(11), drive(12), drive(13), kPool1, op(12)},
       {"12 0 One or more drives could not be reset."},
       {},
       {"resetDrive 11: [\"11\",\"1\"]", "resetDrive 12: [\"12\",\"1\"]", "resetDrive 13: [\"13\",\"1\"]"},
       [](TestDb&) {
         // The reverse of the case before: 11 and 13 fail with code 5000 and 12 between them
         // succeeds. The failing drives are thus not neighbours, which shows that log lines are
         // gathered by code and not by runs of failures.
         hardware("resetDrive", "", 5000, "drive busy");
         hardware("resetDrive", "12", 0);
       },
       [](TestDb&, const mm::log::Capture& log) {
         // One line for the shared code, with the aliases joined by a comma and no space. Logging
         // drive by drive would give two lines and a count of 0 for this text.
         EXPECT_EQ(log.count(mm::log::Level::Error, "Drive A,Drive C - drive busy"), 1);
       }},
      {"a reset of drives that all answer succeeds",
       kOperator,
       {kLibrary1, drive(11), drive(13), kPool1, op(12)},
       {"12 1"},
       {},
       {"resetDrive 11: [\"11\",\"1\"]", "resetDrive 13: [\"13\",\"1\"]"},
       [](TestDb&) { hardware("resetDrive", "", 0); }},
      // The pool the drives are reset into is asked as the drives are:
      // one of a library outside the request's is refused before any call.
      {"a reset into a drive pool of another library is refused before any call",
       kOperator,
       {kLibrary1, drive(11), drive(12), i32(8261, 2), op(12)},
       {"12 0 Entity [2] is not part of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb&) { hardware("resetDrive", "", 0); }},
      {"a reset into a drive pool that does not exist is refused before any call",
       kOperator,
       {kLibrary1, drive(11), i32(8261, 99), op(12)},
       {"12 0 " + noEntityRight(kOperator, 99)},
       {},
       {},
       [](TestDb&) { hardware("resetDrive", "", 0); }},
      {"the administrator of library two resets its drive into its pool",
       kLibraryTwo,
       {i32(4108, 2), drive(21), i32(8261, 2), op(12)},
       {"12 1"},
       {},
       {"resetDrive 21: [\"21\",\"2\"]"},
       [](TestDb&) { hardware("resetDrive", "", 0); }},

      // Unload (42).
      {"an unload of every drive audits at the end with aliases and serial numbers",
       kOperator,
       {kLibrary1, drive(11), drive(12), op(42)},
       {"42 1"},
       {"540001d7 9/1 550000bf[Tape library one] 55000456[Drive A] 550000be[SN-A] 55000456[Drive B] 550000be[SN-B]"},
       {"physicalUnmountFromDrive 11: [\"11\",\"0\"]", "physicalUnmountFromDrive 12: [\"12\",\"0\"]"},
       [](TestDb&) { hardware("physicalUnmountFromDrive", "", 0); }},
      {"an unload failing for one drive tries all and writes no audit",
       kOperator,
       {kLibrary1, drive(11), drive(12), drive(13), op(42)},
       {"42 0 One or more drives could not be unloaded."},
       {},
       {"physicalUnmountFromDrive 11: [\"11\",\"0\"]", "physicalUnmountFromDrive 12: [\"12\",\"0\"]",
        "physicalUnmountFromDrive 13: [\"13\",\"0\"]"},
       [](TestDb&) {
         // Although 11 and 13 are unloaded, one failure keeps the audit record from being written,
         // because the record is made once at the end for the whole list. The physical unloads
         // that worked are not taken back.
         hardware("physicalUnmountFromDrive", "", 0);
         hardware("physicalUnmountFromDrive", "12", 5001, "tape stuck");
       },
       [](TestDb&, const mm::log::Capture& log) { EXPECT_EQ(log.count(mm::log::Level::Error, "Drive B - tape stuck"), 1); }},

      // Clean (53).
      {"cleaning raises its two events and audits",
       kOperator,
       {kLibrary1, drive(11), kPool1, op(53)},
       {"53 1"},
       {"54000061 51/11 550000bf[Tape library one] 550000be[Drive A]"},
       {"autoCleanDrive ma5: [\"ma5\",\"11\",\"0\"]"},
       [](TestDb&) { hardware("autoCleanDrive", "", 0); },
       [](TestDb& db, const mm::log::Capture&) {
         // The started event is raised before the call and the done event after it, so their order
         // in the list matters. Both name the drive by id and alias, although the call itself is
         // addressed to ma5.
         EXPECT_EQ(eventTexts(db), (std::vector<std::string>{"info 23000116 11: Cleaning of drive [11] (Drive A) has started.",
                                                             "info 23000117 11: Cleaning of drive [11] (Drive A) is done."}));
       }},
      {"a failed cleaning raises the minor event and fails with the platform's text",
       kOperator,
       {kLibrary1, drive(11), kPool1, op(53)},
       {"53 0 Invalid argument."},
       {},
       {"autoCleanDrive ma5: [\"ma5\",\"11\",\"0\"]"},
       [](TestDb&) { hardware("autoCleanDrive", "", 4, "no cleaning tape"); },
       [](TestDb& db, const mm::log::Capture&) {
         // The answer 4 comes back as message 0x3e000004, and the reply gives the platform's text
         // for it. The text "no cleaning tape" handed in with the answer appears in neither the
         // event nor the reply.
         EXPECT_EQ(eventTexts(db),
                   (std::vector<std::string>{"info 23000116 11: Cleaning of drive [11] (Drive A) has started.",
                                             "minor 23000419 11: Cleaning of drive [11] (Drive A) failed (message 0x3e000004)."}));
       }},
      {"a cleaning and then an unknown code: the cleaning keeps its record and its done event",
       kOperator,
       {kLibrary1, drive(11), kPool1, op(53), op(99)},
       {"99 0 Unknown drive operation [99]."},
       {"54000061 51/11 550000bf[Tape library one] 550000be[Drive A]"},
       {"autoCleanDrive ma5: [\"ma5\",\"11\",\"0\"]"},
       [](TestDb&) { hardware("autoCleanDrive", "", 0); },
       [](TestDb& db, const mm::log::Capture&) {
         // The cleaning has really taken place by the time 99 is met, so the later failure may not
         // remove its events or its record. Losing them would leave a started event without an
         // end.
         EXPECT_EQ(eventTexts(db), (std::vector<std::string>{"info 23000116 11: Cleaning of drive [11] (Drive A) has started.",
                                                             "info 23000117 11: Cleaning of drive [11] (Drive A) is done."}));
       }},
      {"cleaning through a drive pool of another library is refused before any event",
       kOperator,
       {kLibrary1, drive(11), i32(8261, 2), op(53)},
       {"53 0 Entity [2] is not part of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb&) { hardware("autoCleanDrive", "", 0); }},
      {"cleaning without a controller in the pool fails before any event",
       kOperator,
       {kLibrary1, drive(13), kPool1, op(53)},
       {"53 0 No drive controller."}},

      // Read the label (74).
      {"the label read answers status 6 and ends the request",
       kOperator,
       {kLibrary1, drive(11), op(74), op(81)},
       {"74 6 VOL001 written 2025-01-02"},
       {},
       {"readOML 11: [\"11\",\"0\"]"},
       [](TestDb&) { hardware("readOML", "", 0, "VOL001 written 2025-01-02"); }},
      {"a label read that nothing answers fails",
       kOperator,
       {kLibrary1, drive(11), op(74)},
       {"74 0 readOML: not reachable"},
       {},
       {"readOML 11: [\"11\",\"0\"]"}},

      // Stamp (116).
      {"stamping without an export location only stamps",
       kOperator,
       {kLibrary1, drive(11), text(8398, "B41"), op(116)},
       {"116 1"},
       {},
       {"stampMedia 11: [\"B41\",\"11\",\"0\"]"},
       [](TestDb&) { hardware("stampMedia", "", 0); }},
      {"stamping with an export location its user manages sets it on the medium",
       kOperator,
       {kLibrary1, drive(11), text(8398, "B41"), text(4118, "vault"), op(116)},
       {"116 1"},
       {},
       {"stampMedia 11: [\"B41\",\"11\",\"0\"]"},
       [](TestDb& db) {
         // Both preparations are needed: the right on location 6 lets the request past the check
         // before the stamp, and the stampMedia answer lets it go on to place the medium. Without
         // the first, the case would end as the next one does.
         manageLocation(db, kOperator, 6);
         hardware("stampMedia", "", 0);
       },
       [](TestDb& db, const mm::log::Capture&) {
         // The request names the medium by barcode B41 and the location by its name; the row must
         // hold the location's id, 6. The stamp and the placing are separate steps, and this
         // checks the second.
         EXPECT_EQ(number(db, "SELECT ExportLocationId FROM MMMedia WHERE MediaId = 41"), 6);
       }},
      // The library's right does not place media at a location: managing
      // the location does, asked before the stamp reaches the drive.
      {"stamping with an export location its user does not manage is refused before the stamp",
       kOperator,
       {kLibrary1, drive(11), text(8398, "B41"), text(4118, "vault"), op(116)},
       {"116 0 " + noEntityRight(kOperator, 6)},
       {},
       {},
       [](TestDb& db) {
         // Location 6 has a manager here, only not the operator, so the refusal is about the user
         // and not about a location nobody holds. The stamp would succeed if it were sent, and the
         // empty list of calls shows it was not.
         manageLocation(db, kLibraryTwo, 6);
         hardware("stampMedia", "", 0);
       }},
      {"stamping with a name no location has makes no location",
       kOperator,
       {kLibrary1, drive(11), text(8398, "B41"), text(4118, "Nowhere vault"), op(116)},
       {"116 0 Invalid export location."},
       {},
       {"stampMedia 11: [\"B41\",\"11\",\"0\"]"},
       [](TestDb&) { hardware("stampMedia", "", 0); },
       [](TestDb& db, const mm::log::Capture&) {
         // An unknown name must not create a location as a side effect, so the table keeps its one
         // row. The failure comes after the stamp, as the expected call shows: this reply does not
         // mean that the drive was left alone.
         EXPECT_EQ(db.count("MMExportLocation"), 1);
         EXPECT_EQ(number(db, "SELECT ExportLocationId FROM MMMedia WHERE MediaId = 41"), 0);
       }},
      {"a barcode holding a quote is refused before anything is sent",
       kOperator,
       {kLibrary1, drive(11), text(8398, "B41' OR '1"), op(116)},
       {"116 0 Invalid argument."}},

      // Release the reservations of jobs that do not run (121).
      {"releasing the reservations of ended jobs audits the library and the drive",
       kOperator,
       {kLibrary1, drive(11), op(121)},
       {"121 1"},
       {"54000219 9/1 550000bf[Tape library one] 55000456[Drive A] 550000be[SN-A]"},
       {},
       [](TestDb& db) {
         // The three rows form the chain the release follows: reservation 7 belongs to drive 11,
         // the link ties it to job 500, and the job's row tells whether it still runs. State 5
         // counts as not running here, while state 1 in the next case counts as running.
         db.insert("MMResource", {{"ReservationId", 7}, {"DriveId", 11}, {"MasterPoolId", 1}});
         db.insert("MMResourceToJob", {{"RCID", 70}, {"ReservationId", 7}, {"JobId_l", 500}});
         db.insert("JMJobInfo", {{"jobId", 500}, {"domionId", 2}, {"state", 5}});
       },
       [](TestDb& db, const mm::log::Capture&) {
         // The link rows must go together with the reservation, or they would point to a
         // reservation that no longer exists.
         EXPECT_EQ(db.count("MMResource"), 0);
         EXPECT_EQ(db.count("MMResourceToJob"), 0);
       }},
      {"reservations that running jobs still hold fail with 0x23000337 and release none of them",
       kOperator,
       {kLibrary1, drive(11), op(121)},
       {"121 0 Running jobs still hold reservations of the drive; those reservations are kept."},
       {},
       {},
       [](TestDb& db) {
         db.insert("MMResource", {{"ReservationId", 7}, {"DriveId", 11}, {"MasterPoolId", 1}});
         db.insert("MMResourceToJob", {{"RCID", 70}, {"ReservationId", 7}, {"JobId_l", 500}});
         // Reservation 8 is tied to job 501, which gets no row in JMJobInfo, so only reservation 7
         // has a running job behind it. The mix is the point of the case: one held reservation is
         // enough to keep both.
         db.insert("MMResource", {{"ReservationId", 8}, {"DriveId", 11}, {"MasterPoolId", 1}});
         db.insert("MMResourceToJob", {{"RCID", 80}, {"ReservationId", 8}, {"JobId_l", 501}});
         db.insert("JMJobInfo", {{"jobId", 500}, {"domionId", 2}, {"state", 1}});
       },
       [](TestDb& db, const mm::log::Capture&) {
         // Both reservations and, below, both links remain. Sorting by id fixes the order, so the
         // comparison does not depend on how the database returns the rows.
         EXPECT_EQ(db.rows("SELECT ReservationId FROM MMResource ORDER BY ReservationId"),
                   (std::vector<SqlRow>{{int64_t{7}}, {int64_t{8}}}));
         EXPECT_EQ(db.count("MMResourceToJob"), 2);
       }},

      // Release the SCSI-2 reservation (125).
      {"a SCSI-2 release without a drive fails first",
       kOperator,
       {kLibrary1, op(125)},
       {"125 0 The request does not name what the operation works on (a drive, an index cache), or holds an element the operation does not take."}},
      {"a SCSI-2 release while the library holds reservations is refused",
       kOperator,
       {kLibrary1, drive(11), op(125)},
       {"125 0 The SCSI-2 reservation of the drive is not released while its library holds reservations."},
       {},
       {},
       [](TestDb& db) { db.insert("MMResource", {{"ReservationId", 9}, {"DriveId", 12}, {"MasterPoolId", 1}}); }},
      {"a SCSI-2 release audits its success",
       kOperator,
       {kLibrary1, drive(11), op(125)},
       {"125 1"},
       {"54000064 9/1 550000bf[Tape library one] 550000be[Drive A]"},
       {"doScsi2ReleaseReset 11: [\"11\"]"},
       [](TestDb&) { hardware("doScsi2ReleaseReset", "", 0); }},
      {"a SCSI-2 release and then an unknown code: the release keeps its record",
       kOperator,
       {kLibrary1, drive(11), op(125), op(99)},
       {"99 0 Unknown drive operation [99]."},
       {"54000064 9/1 550000bf[Tape library one] 550000be[Drive A]"},
       {"doScsi2ReleaseReset 11: [\"11\"]"},
       [](TestDb&) { hardware("doScsi2ReleaseReset", "", 0); }},
      {"a SCSI-2 release failing without a text audits the failure, then answers 0x42000034",
       kOperator,
       {kLibrary1, drive(11), op(125)},
       {"125 0 The SCSI-2 reservation of the drive could not be released."},
       {"54000065 9/1 550000bf[Tape library one] 550000be[Drive A]"},
       {"doScsi2ReleaseReset 11: [\"11\"]"},
       [](TestDb&) { hardware("doScsi2ReleaseReset", "", 9999); }},
  };
}

// Holds no state: each case builds its own database and manager in the test body, so no case can
// see the rows of another and the table may be reordered.
class DriveControl : public testing::TestWithParam<Case> {};

// Sets up the rows and answers, copies the committed rows, sends one request through the host-call
// entry and compares what came of it. Replies, audits, calls, alerts and open transactions are
// compared for every case; rows and events are left to the case's own check when it has one.
TEST_P(DriveControl, RepliesAuditsCallsAndRows) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  // Taken after prepare and before the call, so any difference later is the request's doing.
  // Moving it above prepare would make cases that insert rows and expect no change fail.
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kControlHandler, c.user, request(c.elements));
  // An assertion that stops the test, because the replies and the exit status below mean nothing
  // if the call did not come back.
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(repliesOf(run), c.replies);
  // mmhost's exit status: 1 exactly when the request was answered with a failure.
  EXPECT_EQ(run.exitsFailed(), mm::test::anyFailureReply(run)) << "exit status";
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  std::vector<std::string> calls = mm::test::callTextsWithArguments(db);
  // Cuts by length without comparing the text. A call recorded for another target would lose the
  // same number of characters and then fail to match the expected list, so it would still be
  // noticed.
  for (std::string& call : calls) call.erase(0, std::string("LibraryHardware ").size());
  EXPECT_EQ(calls, c.calls);
  // No case of the table expects an alert, so this holds for all of them. A new case that does
  // raise one needs a field of its own in Case.
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  // A check takes the place of the comparison below and is not added to it. A case that gives one
  // must itself look at the columns that should have stayed, as the case with 81 and 38 does for
  // drive 11.
  if (c.check) {
    c.check(db, capture);
  } else {
    // Audit records and recorded calls do not count as changes here: the successful unload writes
    // a record, makes two calls, gives no check and must still pass this comparison.
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(eventTexts(db).empty());
  }
  // Holds after failures and refusals too. A transaction left open would keep its locks and carry
  // over into the next request on the connection.
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

// The table is built apart from the running of the cases, which is why hardware answers and extra
// rows are set inside prepare and not while the table is filled.
INSTANTIATE_TEST_SUITE_P(Requests, DriveControl, testing::ValuesIn(cases()), mm::test::CaseName());

// The pool a reset puts the drives into is asked again where it lies after
// each drive's call: moved by another writer to library two, which the
// operator does not administer, during drive 11's reset, it stops the
// request before drive 12's call is made.  (The refusal's text is the
// frame's.)
TEST(DriveControlSecondWriter, PoolMovedToAnotherLibraryDuringAResetStopsItBeforeTheNextDrive) {
  TestDb db;
  addFixture(db);
  // Every drive would answer with success, so if drive 12 is not called, the only reason can be
  // the pool's new library.
  hardware("resetDrive", "", 0);
  EvMediaMgr mgr;
  // The writer has to exist before callHost and stay in scope until it returns, since it does its
  // update while the first outside call is under way. The pool passes the check before the reset
  // and belongs to library two when it is asked again.
  mm::test::WriterAtCall writer(1, {"UPDATE MMDrivePool SET MasterPoolId = 2 WHERE DrivePoolId = 1"});
  const mm::test::HostCallRun run = mm::test::callHost(
      mgr, kControlHandler, kOperator, request({kLibrary1, drive(11), drive(12), kPool1, op(12)}));
  ASSERT_TRUE(run.returned);
  // Tells a failed setup from a failed test: if the update had not gone in, the pool would still
  // be in library one and the reset would rightly go on. It also shows that the request holds no
  // lock during the call that keeps other writers out.
  EXPECT_TRUE(writer.committed());
  const std::vector<std::string> replies = repliesOf(run);
  // Stops the test on any other count, because the next line reads the first element.
  ASSERT_EQ(replies.size(), 1u);
  // Compares only the start: code 12 and status 0. The full text is printed when this fails.
  EXPECT_EQ(replies[0].rfind("12 0 ", 0), 0u) << replies[0];
  // Drive 11 has been reset and stays so; the refusal prevents only what was still to come. The
  // prefix is kept in this comparison, unlike in the table's cases.
  EXPECT_EQ(mm::test::madeCallTextsWithArguments(db),
            (std::vector<std::string>{"LibraryHardware resetDrive 11: [\"11\",\"1\"]"}));
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

// A cleaning's call lets other consoles in: the events after it name the
// drive by its alias as stored then, as the done record does, whether the
// cleaning was done or failed.  Here another console renames drive 11
// while it is cleaned.
TEST(DriveControlSecondWriter, CleaningEventsAfterTheCallNameTheDriveAsStoredThen) {
  // Raised before the call, hence before the rename, so it names Drive A in both rounds. Only the
  // event after the call and the done record carry the new name.
  const std::string started = "info 23000116 11: Cleaning of drive [11] (Drive A) has started.";
  const struct {
    const char* name;
    int answer;  // of autoCleanDrive
    std::string reply;
    std::vector<std::string> audits;
    std::string event;
  } cases[] = {
      {"done", 0, "53 1", {"54000061 51/11 550000bf[Tape library one] 550000be[Renamed-by-other]"},
       "info 23000117 11: Cleaning of drive [11] (Renamed-by-other) is done."},
      {"failed", 4, "53 0 Invalid argument.", {},
       "minor 23000419 11: Cleaning of drive [11] (Renamed-by-other) failed (message 0x3e000004)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh database for each round: the rename committed in the first would otherwise still be
    // there in the second, and its started event would no longer say Drive A.
    TestDb db;
    addFixture(db);
    hardware("autoCleanDrive", "", c.answer);
    EvMediaMgr mgr;
    mm::test::WriterAtCall console(1, {"UPDATE MMDrive SET AliasName = 'Renamed-by-other' WHERE DriveId = 11"});
    const mm::test::HostCallRun run =
        mm::test::callHost(mgr, kControlHandler, kOperator, request({kLibrary1, drive(11), kPool1, op(53)}));
    ASSERT_TRUE(run.returned);
    EXPECT_TRUE(console.committed());
    EXPECT_EQ(repliesOf(run), std::vector<std::string>{c.reply});
    EXPECT_EQ(mm::test::auditTexts(db), c.audits);
    EXPECT_EQ(eventTexts(db), (std::vector<std::string>{started, c.event}));
    EXPECT_EQ(mm::db::openTranCount(), 0u);
  }
}

// The stamp's location is named by its text: the name is read again in the
// turn that places the medium, so a location renamed during the stamp's
// call is asked as the location the name names then.  Here another writer
// gives location 6's name to a new location 7 the user does not manage.
TEST(DriveControlSecondWriter, StampLocationRenamedDuringTheCallIsAskedAsTheLocationNamedThen) {
  TestDb db;
  addFixture(db);
  // The operator manages location 6 only. The request therefore passes the check before the stamp,
  // and a refusal can only come from the name being looked up again afterwards.
  manageLocation(db, kOperator, 6);
  hardware("stampMedia", "", 0);
  EvMediaMgr mgr;
  // The first statement frees the name and the second gives it to location 7, so the name always
  // leads to one location. The row says Vault and the request vault: the refusal on 7 shows that
  // the lookup does not regard case.
  mm::test::WriterAtCall writer(1, {"UPDATE MMExportLocation SET ExportLocation = 'Old vault' WHERE ExportLocationId = 6",
                                    "INSERT INTO MMExportLocation (ExportLocationId, ExportLocation) VALUES (7, 'Vault')"});
  const mm::test::HostCallRun run =
      mm::test::callHost(mgr, kControlHandler, kOperator,
                         request({kLibrary1, drive(11), text(8398, "B41"), text(4118, "vault"), op(116)}));
  ASSERT_TRUE(run.returned);
  EXPECT_TRUE(writer.committed());
  // The id in the refusal is the proof. Had the id found before the stamp been kept, the medium
  // would have gone to location 6, which the operator manages, and the reply would have been "116
  // 1".
  EXPECT_EQ(repliesOf(run), (std::vector<std::string>{"116 0 " + noEntityRight(kOperator, 7)}));
  // The stamp itself was made, but the medium stays without an export location: it goes neither to
  // 6, found before the call, nor to 7, which the name means now.
  EXPECT_EQ(number(db, "SELECT ExportLocationId FROM MMMedia WHERE MediaId = 41"), 0);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

}  // namespace
