// Operation 15 of the library control request (the library property
// change) as tables of requests over LibraryControlFixture.h (runCase):
// the common steps and type 9, the tape settings, the disk library
// settings, the closing audit and the scope of what a request may change.
// Library 1 gets its spare groups (6 scratch, 7 the default) in every case:
// the current settings of a tape library are read with its default group.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "platform/effects/Effects.h"
#include "platform/mm/BarcodePatternItem.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;
using Case = RequestCase;

// The trailing space matters: the cases append the guard's own sentence straight after it, or an
// asterisk where the rest of the reply is not spelled out.
const std::string kRefused = "The user does not have the rights to perform this operation. ";
// Closes the text of an alert whose change was audited. It starts with a line break of its own, so
// a change line that already ends in one is followed by a blank line, while "Library switched
// offline." of the disk library, which has none, is not. A case may also search for this text to
// show that an alert does not carry it.
const std::string kAudited = "\nThe changes are recorded in the audit trail.\n";
// Start of an audit record of library 1: the record's message, the entity as type/id (9 is a
// library, here number 1) and the parameter that names the library. Cases append further
// parameters as " id[arguments]" in the order the changes are recorded, so reordering setters in
// the tested code shows up here.
const std::string kHeader = "5400006a 9/1 550000bf[Tape library one]";
// The same start for a record whose entity is mount path 5 (type 52) and not the library, though
// the library is still the one named. Changes of the disk library itself expect 9/2 spelled out in
// the case, and so do the credential and library-wide writer cases even though they name the mount
// path.
const std::string kDiskHeader = "5400006a 52/5 550000bf[Disk library one]";

// Names the library for the runs that follow it in the element list. A later 4108 element replaces
// it, which is how one request edits two libraries.
const Element kLibrary1 = i32(4108, 1);
const Element kLibrary2 = i32(4108, 2);
// Runs the change at its place in the element list, on the elements given so far. Those elements
// stay in force for a later run of the same request, while an element placed after it, such as
// type(1) before op(12), counts for the next operation alone.
const Element kChange = op(15);
// The type decides which setting elements a run uses. Option bits (8314) of 0x1 are applied under
// type 1 but passed over under type 6, and the enabled state (2223) is taken under 1, 2 and 3. A
// request without this element can still change the description.
Element type(int libraryType) { return i32(8081, libraryType); }
// Text elements carry their terminating zero as part of the value, so it is appended by hand; a
// std::string holds it like any other character.
Element text(unsigned int type, const std::string& value) { return {type, value + '\0'}; }
// Two 32-bit words in one element. In many settings the first word is a switch or mode and the
// second the value: pair(8491, 1, 600) is cache mount on with 600 seconds. 8192 is different: its
// words are the retry interval and the retry count.
Element pair(unsigned int type, int first, int second) { return {type, words({first, second})}; }

// A trigger that refuses every update of COLUMN of MMLibrary, as a
// constraint of the database would.
std::string refuseUpdateOf(const std::string& column) {
  // The trigger fires when an UPDATE names the column in its SET list, so updates of other columns
  // of the same row still pass. That lets a case have the alias stored and the low watermark
  // refused in one request. The column name also becomes part of the trigger's name, so it must be
  // a plain identifier.
  return "CREATE TRIGGER refuse_" + column + " BEFORE UPDATE OF " + column +
         " ON MMLibrary BEGIN SELECT RAISE(ABORT, 'refused'); END";
}

// Takes the first column of the first row without checking that there is one. The query must
// therefore return a row: a COUNT(*) does so even on an empty table, while a lookup by id needs
// the row to exist. The same holds for textOf below.
long long number(TestDb& db, const std::string& sql) { return mm::db::asInt(db.rows(sql)[0][0]); }
std::string textOf(TestDb& db, const std::string& sql) { return mm::db::asText(db.rows(sql)[0][0]); }

// The comments of the alerts, in order.
std::vector<std::string> alertComments(TestDb& db) {
  // Alerts are kept in the Platform database file, not in the one that holds MMLibrary, so the
  // file has to be named here. Queries that leave the argument out read the default file.
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT comment FROM Alerts ORDER BY id", {}, mm::db::DbFile::Platform))
    out.push_back(mm::db::asText(row[0]));
  return out;
}

// Each alert as "condition library: comment|message", in order.
std::vector<std::string> alertRecords(TestDb& db) {
  // Used where it matters which library or condition an alert belongs to. A change puts its text
  // in the comment and leaves the message empty, giving "7 1: ...|"; a guard's refusal does the
  // reverse, giving "12 2: |User [1] ...".
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT condition, libraryId, comment, message FROM Alerts ORDER BY id", {},
                                 mm::db::DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + ": " + mm::db::asText(row[2]) + "|" +
                  mm::db::asText(row[3]));
  return out;
}

// The outside calls with their argument lists, for cases where the values sent matter. Cases that
// need just the target use callTexts, and those that need the outcome, such as "answered" or "not
// reachable", use callResults.
std::vector<std::string> calls(TestDb& db) { return mm::test::callTextsWithArguments(db); }

// The stand-alone media eject setting of library 1.
std::string ejectSetting(TestDb& db) {
  // The value is kept as text in the property table, so cases compare it with "1" or "0". The row
  // must have been written by the run, since textOf does not cope with an empty result.
  return textOf(db, "SELECT stringVal FROM MMEntityProp WHERE EntityType = 9 AND EntityId = 1"
                    " AND propertyName = 'EjectStandAloneMedia'");
}

// Gives the management right on one library and nothing else. The right to administer the library
// is separate: a user needs that one to pass the guard at all, and this one in addition for option
// bits 4 and 5 and extended bit 11.
void grantManage(TestDb& db, int user, int library) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", library},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

// Library 1's spare groups: 6 scratch, 7 its default.
void spareGroups(TestDb& db) {
  // The two types differ in bit 0x20: 0x22 is a scratch group and 2 the default. Making group 6
  // the default swaps the two values, so cases read this column to see which group is which.
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("Scratch")}, {"LibraryId", 1},
                             {"SpareGroupType", 0x22}, {"ExternalGUID", std::string()}});
  // The default group has to exist for the settings of a tape library to be read. A case that
  // wants that read to fail deletes these rows in its own preparation, which runs after this one.
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")}, {"LibraryId", 1},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
}

// Storage slots of library 1 at element addresses 1000 to 1009.
void slots(TestDb& db) {
  // Slots refer to a bay and not to a library, so the bay row is what makes them slots of library
  // 1.
  db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
  // Ids start at 1 and addresses at 1000, so an address is its slot id plus 999. Address 1005 is
  // slot 6 and address 1001 is slot 2, which are the numbers the audit messages of the VMS cases
  // show.
  for (int slot = 0; slot < 10; ++slot)
    db.insert("MMSlot", {{"SlotId", slot + 1}, {"BayId", 1}, {"SlotType", 1}, {"ElementAddress", 1000 + slot},
                         {"SlotName", std::string("S") + std::to_string(slot)}});
}

// Library 1 of sub-type 3, served by library server "ls1" (client 12) as
// its library 4; with FETCH the host's registry says to ask the server.
void libraryServer(TestDb& db, bool fetch) {
  // The string holds one entry that a switch element changes (PrevIES) and one that none does
  // (vendor=x). The second must come through each rewrite of the string unchanged.
  db.exec("UPDATE MMLibrary SET LibrarySubType = 3, ConfigParams = 'vendor=x;PrevIES=0' WHERE LibraryId = 1");
  // The calls go to the client by this name, so the prepared answers must be given for "ls1" as
  // well.
  db.insert("APP_Client", {{"id", 12}, {"name", std::string("ls1")}});
  // The server knows the library under its own number. The calls therefore carry "4", and an
  // expected "1" would mean that the library id had been sent by mistake.
  db.insert("MMLibraryServer", {{"LibraryId", 1}, {"ClientId", 12}, {"LibraryNumber", 4}});
  // Without this row no call is made to the library server, and the same request is served without
  // one.
  if (fetch)
    db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("fetchConfigForLibServer")},
                           {"Value", std::string("1")}});
}

Element pattern(int id, int selection, const std::string& name) {
  // The element is the raw bytes of the item, so its layout here has to be the one the tested code
  // reads back. Id and selection together choose the action: id 0 with selection 2 creates a
  // pattern, an existing id with selection 0 removes it, and an existing id with selection 2 is
  // refused.
  barcodePatternItem item;
  item.patternId = id;
  item.isSelected = selection;
  // A name longer than the field is cut one byte short of the field's size.
  std::strncpy(item.name, name.c_str(), sizeof item.name - 1);
  return {8486, std::string(reinterpret_cast<const char*>(&item), sizeof item)};
}

// A row holds the name, the user, the elements, the expected reply, audit records and alerts, then
// optionally the preparation and the checks of database, run and log. A reply "15 1" is the
// operation and its success. An alert "2001/7/1: " has the condition in the middle and the user
// last, followed by the message. Bits are counted from zero: option bit 4 is 0x10, and extended
// bit 11 is 0x800, stored as 2048.
std::vector<Case> commonCases() {
  return {
      {"the description alone is changed, audited and told",
       kOperator,
       {kLibrary1, text(8154, "Robot in "), text(8154, "room 4"), kChange},
       {"15 1"},
       {kHeader + " 55000201[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // The two 8154 elements form one description: the pieces are joined in order and the zero
         // that ends each piece is dropped. "Robot in " and "room 4" give "Robot in room 4", so
         // the space has to come from the first piece.
         EXPECT_EQ(textOf(db, "SELECT Descript FROM MMLibrary WHERE LibraryId = 1"), "Robot in room 4");
         EXPECT_EQ(alertComments(db),
                   (std::vector<std::string>{"The description of the library was changed.\n" + kAudited}));
       }},
      // The reset's call commits the description with its record: its
      // alert goes with them, though the reset then fails the request.
      {"the description, then a reset that cannot reach the library: the description stays, audited and told",
       kOperator,
       {kLibrary1, text(8154, "Robot in room 4"), kChange, type(1), op(12)},
       {"12 0 resetLibrary: not reachable"},
       {kHeader + " 55000201[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // The single reply names operation 12, the one that failed, and says nothing of the
         // change. The stored description and the alert are therefore the evidence that operation
         // 15 was kept.
         EXPECT_EQ(textOf(db, "SELECT Descript FROM MMLibrary WHERE LibraryId = 1"), "Robot in room 4");
         EXPECT_EQ(alertComments(db),
                   (std::vector<std::string>{"The description of the library was changed.\n" + kAudited}));
         // The call is recorded even though nothing answered it. No answer was prepared, and that
         // is what makes the library "not reachable".
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware resetLibrary 1: [\"1\"]"}));
       }},
      {"option bit 4 without the management right is refused and undoes the new description",
       kOperator,
       {kLibrary1, text(8154, "new"), i32(8314, 0x10), kChange},
       {"15 0 " + kRefused + "*"}},
      {"extended bit 11 without the management right is refused though the library has it",
       kOperator,
       {kLibrary1, type(9), i32(9129, 0x800), kChange},
       {"15 0 " + kRefused + "*"},
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET ExtendedAttributes = 2048 WHERE LibraryId = 1"); }},
      // The management right is asked at every run, of the library changed:
      // a grant for the library of an earlier run does not pass for it.
      {"option bit 4 on library 2 after a run on library 1: the second run is refused, the first undone",
       kOperator,
       {kLibrary1, type(1), i32(8314, 0x10), kChange, kLibrary2, type(1), i32(8314, 0x10), kChange},
       {"15 0 " + kRefused + "User [1] does not have the right to manage library [2]."},
       {},
       {},
       [](TestDb& db) {
         // Management of library 1 is granted so that the first run succeeds and has something to
         // undo.
         grantManage(db, kOperator, 1);
         // The user also gets the right to administer library 2. Without it the guard would refuse
         // library 2 with a different sentence, and the case would never come to the question
         // about the management right.
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", int{kOperator}},
                                       {"RightId", mm::security::kRightAdminister},
                                       {"EntityCode", mm::security::kEntityLibrary},
                                       {"EntityId", 2},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
       },
       [](TestDb& db) {
         // The first run had set 0x10 on library 1. A zero here shows that a refusal in a later
         // run takes back what earlier runs of the same request did, as long as nothing has been
         // committed in between.
         EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 1"), 0);
         EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 2"), 0);
       }},
      // The last guard's result counts: the refused library raises its own
      // alert, also in a request that is then served, and the request's
      // alert reports the change with its own condition and library.
      {"a refused library, then the user's own: served, the refusal alert raised, its alert with the condition of "
       "the change it reports",
       kOperator,
       {kLibrary2, kLibrary1, type(1), text(8154, "rep-h"), kChange},
       {"15 1"},
       {kHeader + " 55000201[]"},
       {"2001/12/1: User [1] does not have the right to administer library [2].", "2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // The second library element passes the guard and replaces the refused one, so the change
         // goes to library 1 and library 2 is left alone.
         EXPECT_EQ(textOf(db, "SELECT Descript FROM MMLibrary WHERE LibraryId = 1"), "rep-h");
         // Two separate alerts are expected: the refusal with condition 12 for library 2, and the
         // change with condition 7 for library 1. Were the refused library still held when the
         // second is raised, it would read "7 2".
         EXPECT_EQ(alertRecords(db),
                   (std::vector<std::string>{"12 2: |User [1] does not have the right to administer library [2].",
                                             "7 1: The description of the library was changed.\n" + kAudited + "|"}));
       }},
      // No outside call commits anything before the end: one request alert,
      // telling of both libraries, with the library of its last lines.
      {"property edits of two libraries, served: one request alert",
       kDomainAdmin,
       {kLibrary1, type(9), i32(9129, 0x4), kChange, kLibrary2, type(9), i32(9129, 0x4), kChange},
       {"15 1"},
       {kHeader + " 55000170[]", "5400006a 9/2 550000bf[Disk library one] 55000170[]"},
       {"2001/7/4: "},
       nullptr,
       [](TestDb& db) {
         // The audit keeps one record per library even though the alerts are merged into one,
         // which is why the case expects two records and one alert.
         EXPECT_EQ(number(db, "SELECT ExtendedAttributes FROM MMLibrary WHERE LibraryId = 2"), 0x4);
         // Both lines stand in one alert, in the order of the runs. It can name one library alone,
         // and takes that of its last lines, so a change of library 1 is reported here under
         // library 2.
         EXPECT_EQ(alertRecords(db),
                   (std::vector<std::string>{"7 2: The extended properties of library [Tape library one] were "
                                             "changed.\nThe extended properties of library [Disk library one] were "
                                             "changed.\n" +
                                             kAudited + "|"}));
         // An outside call commits the work done so far and sends out the held alert lines. This
         // makes sure that the single alert above did not come about in spite of such a call.
         EXPECT_TRUE(calls(db).empty());
       }},
      // The consoles' notice of the second run commits what the request did
      // so far: the lines held for it go out before the call, each with the
      // library it tells of; the rest goes at the end.  (The extended bits
      // element stays given for the second run.)
      {"property edits of two libraries, the second notifying the consoles: each alert of its own library",
       kDomainAdmin,
       {kLibrary1, type(9), i32(9129, 0x4), kChange, kLibrary2, type(1), i32(2223, 1), kChange},
       {"15 1"},
       {kHeader + " 55000170[]", "5400006a 9/2 550000bf[Disk library one] 550000e9[]",
        "5400006a 9/2 550000bf[Disk library one] 55000170[]"},
       {"2001/7/4: ", "2001/2002/4: "},
       [](TestDb& db) {
         // This setting turns on the notice to the consoles, which is the outside call that splits
         // the alerts and audit records of this request.
         db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nAutoRefreshConsole")},
                                {"Value", std::string("1")}});
       },
       [](TestDb& db) {
         // Library 2 is enabled in the second run, whose record is split as well: the switch
         // (550000e9) goes out before the notice and the extended bits (55000170) in a record of
         // their own after it.
         EXPECT_EQ(number(db, "SELECT LibraryEnabled FROM MMLibrary WHERE LibraryId = 2"), 1);
         // The second alert has condition 2002, set by the online switch, and keeps it although
         // the extended properties line is added to the same alert later. Each of the two alerts
         // ends with its own audit sentence.
         EXPECT_EQ(alertRecords(db),
                   (std::vector<std::string>{
                       "7 1: The extended properties of library [Tape library one] were changed.\n" + kAudited + "|",
                       "2002 2: Library switched online.\nThe extended properties of library [Disk library one] "
                       "were changed.\n" +
                           kAudited + "|"}));
       }},
      {"option bit 5 with the management right is set, told and audited",
       kOperator,
       {kLibrary1, type(1), i32(8314, 0x20), kChange},
       {"15 1"},
       {kHeader + " 550000fc[]"},
       {"2001/7/1: "},
       [](TestDb& db) { grantManage(db, kOperator, 1); },
       [](TestDb& db) {
         // 0x20 is option bit 5. With the management right granted in the preparation, the bit is
         // stored; bit 4 without that right is refused in an earlier case and undoes the whole
         // request.
         EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 1"), 0x20);
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "Overwriting media of another domain was enabled on library [Tape library "
                                          "one].\n" +
                                          kAudited}));
       }},
      {"the SCSI reservation bit while the library holds reservations changes nothing",
       kOperator,
       {kLibrary1, type(1), i32(8314, 0x1000000 | 0x1), kChange},
       {"15 0 The SCSI reservation options cannot be changed while reservations of the library exist."},
       {},
       {},
       [](TestDb& db) {
         // Neither row names the library. The reservation belongs to drive 31 and the drive to
         // master pool 1, so both rows are needed before library 1 counts as holding a
         // reservation. The request also carries the harmless bit 0x1, and the stored 0 shows that
         // this bit is not written either when the reservation bit is refused.
         db.insert("MMResource", {{"ReservationId", 1}, {"DriveId", 31}, {"HasJobInterrupted", 0}});
         db.insert("MMDrive", {{"DriveId", 31}, {"MasterPoolId", 1}});
       },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 1"), 0); },
       [](const mm::test::HostCallRun& run) { EXPECT_EQ(run.result, 1); }},
      {"type 6 runs only the common steps: option bits not applied, nothing audited",
       kOperator,
       {kLibrary1, type(6), i32(8314, 0x1), kChange},
       {"15 1"}},
      {"the same default spare group again adds nothing",
       kOperator,
       {kLibrary1, type(1), i32(4109, 7), kChange},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT SpareGroupType FROM MMSpareGroup WHERE SpareGroupId = 7"), 2); }},
      {"another default spare group is audited and told; the former one becomes scratch",
       kOperator,
       {kLibrary1, type(1), i32(4109, 6), kChange},
       {"15 1"},
       {kHeader + " 550000eb[Default,Scratch]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // The two types have changed places: group 6 went from 0x22 to 2 and group 7 from 2 to
         // 0x22. The library thus keeps exactly one default, which later reads of its settings
         // depend on.
         EXPECT_EQ(number(db, "SELECT SpareGroupType FROM MMSpareGroup WHERE SpareGroupId = 6"), 2);
         EXPECT_EQ(number(db, "SELECT SpareGroupType FROM MMSpareGroup WHERE SpareGroupId = 7"), 0x22);
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "The default spare group was changed from [Default] to [Scratch].\n" +
                                          kAudited}));
       }},
      {"type 9: extended bits outside the mask are not written",
       kOperator,
       {kLibrary1, type(9), i32(9129, 0x1), kChange},
       {"15 1"}},
      {"type 9: bit 1 alone is written, audited by the closing audit, without its own alert line",
       kOperator,
       {kLibrary1, type(9), i32(9129, 0x2), kChange},
       {"15 1"},
       {kHeader + " 5500016e[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // Which extended bits can be written depends on the type. Type 9 drops 0x1 in the case
         // before this one and takes 0x2 here, while type 3 takes 0x1 for a disk library.
         EXPECT_EQ(number(db, "SELECT ExtendedAttributes FROM MMLibrary WHERE LibraryId = 1"), 2);
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "The SCSI reservation options of library [Tape library one] were changed.\n" +
                                          kAudited}));
       }},
      {"type 9: the alias and another extended bit",
       kOperator,
       {kLibrary1, type(9), text(8251, "Robot"), i32(9129, 0x4), kChange},
       {"15 1"},
       {kHeader + " 55000011[Robot] 55000170[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // The alias is stored before the extended bits are handled, and the order is visible in
         // the texts that follow.
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMLibrary WHERE LibraryId = 1"), "Robot");
         // The first line gives the old and the new name, and the second already speaks of
         // [Robot]. The audit header keeps [Tape library one], so the two places do not name the
         // library alike once an alias is set.
         EXPECT_EQ(alertComments(db),
                   (std::vector<std::string>{"The alias of the library was changed from [Tape library one] to "
                                             "[Robot].\nThe extended properties of library [Robot] were changed.\n" +
                                             kAudited}));
       }},
      {"enabling an enabled library notifies and tells but adds no audit message",
       kOperator,
       {kLibrary1, type(1), i32(2223, 1), kChange},
       {"15 1"},
       {},
       {"2001/2002/1: "},
       [](TestDb& db) {
         // The library is enabled beforehand, so the requested state is the one already stored.
         // That separates the notice and the alert, which go out regardless, from the audit
         // message, which needs a real change.
         db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 1");
         db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nAutoRefreshConsole")},
                                {"Value", std::string("1")}});
       },
       [](TestDb& db) {
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{"Library switched online.\n" + kAudited}));
         // The notice is the one outside call here. It is compared without its arguments, so the
         // case does not depend on what the notice carries.
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService sendAutoRefreshUpdateGUM consoles"}));
       }},
      // The consoles' notice only informs: refused, it is logged and the
      // switch is served with its record and alert.
      {"disabling with the consoles refusing the notice: served, audited, alerted",
       kOperator,
       {kLibrary1, type(1), i32(2223, 0), kChange},
       {"15 1"},
       {kHeader + " 550000ea[]"},
       {"2001/2002/1: "},
       [](TestDb& db) {
         // Starting from enabled makes the switch a real change, so an audit record is expected
         // here, unlike in the case where the state stays the same.
         db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 1");
         db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nAutoRefreshConsole")},
                                {"Value", std::string("1")}});
         // A prepared answer of 1 means that the consoles refuse. The answer 0 is used elsewhere
         // for a call that succeeds, and no prepared answer at all gives "not reachable".
         mm::test::answer(Family::RemoteService, "sendAutoRefreshUpdateGUM", "consoles", 1);
       },
       [](TestDb& db) {
         // The switch stays stored although the notice was refused, since the notice has no say in
         // whether the request is served.
         EXPECT_EQ(number(db, "SELECT LibraryEnabled FROM MMLibrary WHERE LibraryId = 1"), 0);
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{"Library switched offline.\n" + kAudited}));
         // "answered" tells a refusal apart from a call that reached nobody. The refusal itself is
         // visible in the log check of this case.
         EXPECT_EQ(mm::test::callResults(db),
                   (std::vector<std::string>{"RemoteService sendAutoRefreshUpdateGUM consoles: answered"}));
       },
       nullptr,
       [](const mm::log::Capture& log) { EXPECT_TRUE(log.contains("its failure is only logged")); }},
      {"disabling an enabled library is audited",
       kOperator,
       {kLibrary1, type(2), i32(2223, 0), kChange},
       {"15 1"},
       {kHeader + " 550000ea[]"},
       {"2001/2002/1: "},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 1"); },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT LibraryEnabled FROM MMLibrary WHERE LibraryId = 1"), 0); }},
  };
}

// The tape switches live as "key=value" entries separated by semicolons in ConfigParams: 8187 is
// PrevIES, 8189 DisableAutoImport and 9159 DoorOpenOnStartup. An entry that exists is changed in
// place, a new one is added at the end, and unknown ones are kept. The messages count minutes or
// days where the columns count seconds, so expected arguments and stored values differ by factors
// of 60 or 86400.
std::vector<Case> tapeCases() {
  return {
      {"sub-type 3 with the registry value: the server gets the string and its own interval",
       kOperator,
       {kLibrary1, type(1), i32(8187, 1), kChange},
       {"15 1"},
       {kHeader + " 5500050a[]"},
       {},
       [](TestDb& db) {
         // Sub-type 3 with the registry value: the string then goes to the library server and the
         // local column is not touched.
         libraryServer(db, true);
         // The server's answer is its interval on the first line and its own string after it. That
         // string lacks vendor=x on purpose, so the update shows which of the two strings was
         // taken as the base.
         mm::test::answer(Family::LibraryHardware, "getLibraryConfigParams", "ls1", 0, "30\nPrevIES=0");
         mm::test::answer(Family::LibraryHardware, "updateLibraryConfigParams", "ls1", 0);
       },
       [](TestDb& db) {
         // The server is read first, as the request gives no interval and the 30 has to come from
         // there. The string sent is the local "vendor=x;PrevIES=0" with its entry turned to 1,
         // not the server's own string.
         EXPECT_EQ(calls(db), (std::vector<std::string>{
                                  "LibraryHardware getLibraryConfigParams ls1: [\"4\"]",
                                  "LibraryHardware updateLibraryConfigParams ls1: [\"4\",\"30\",\"vendor=x;PrevIES=1\"]"}));
         // The local column keeps its old value: for this sub-type the new string is sent to the
         // server and not stored here as well.
         EXPECT_EQ(textOf(db, "SELECT ConfigParams FROM MMLibrary WHERE LibraryId = 1"), "vendor=x;PrevIES=0");
       }},
      {"sub-type 3 with the registry value and 8190: the server gets the request's interval",
       kOperator,
       {kLibrary1, type(1), i32(8189, 1), i32(8190, 90), kChange},
       {"15 1"},
       {kHeader + " 5500050e[]"},
       {},
       [](TestDb& db) {
         libraryServer(db, true);
         // The server's string is empty here, with just the interval before the line break. The
         // update must still carry the entries of the local string.
         mm::test::answer(Family::LibraryHardware, "getLibraryConfigParams", "ls1", 0, "30\n");
         mm::test::answer(Family::LibraryHardware, "updateLibraryConfigParams", "ls1", 0);
       },
       [](TestDb& db) {
         // The request's 90 takes the place of the server's 30. DisableAutoImport was not in the
         // string before, so it is added at the end, after the entries already there.
         EXPECT_EQ(calls(db).back(),
                   "LibraryHardware updateLibraryConfigParams ls1: [\"4\",\"90\",\"vendor=x;PrevIES=0;DisableAutoImport=1\"]");
         // With a library server the interval travels in the call, so the local column stays at 0
         // and no interval message is expected.
         EXPECT_EQ(number(db, "SELECT TURIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 0);
       }},
      // The server's call commits the description with its record: its
      // alert goes with them, though the call then fails the request, whose
      // reply says that the description stays.
      {"sub-type 3 whose server is not reached fails with the switch unaudited, the description told",
       kOperator,
       {kLibrary1, type(1), text(8154, "d"), i32(8187, 1), kChange},
       {"15 0 Failed to change the settings of library [1]. Its other properties keep the changes made before."},
       {kHeader + " 55000201[]"},
       {"2001/7/1: "},
       [](TestDb& db) { libraryServer(db, true); },
       [](TestDb& db) {
         // Just the read was tried. Without the server's answer there is no interval to send, so
         // the update must not follow.
         EXPECT_EQ(calls(db).size(), 1u);
         // The alert covers the description alone. The switch never took effect and must appear
         // neither here nor in the audit record.
         EXPECT_EQ(alertRecords(db),
                   (std::vector<std::string>{"7 1: The description of the library was changed.\n" + kAudited + "|"}));
       }},
      {"sub-type 3 without the registry value: stored nowhere, still audited",
       kOperator,
       {kLibrary1, type(1), i32(8189, 1), kChange},
       {"15 1"},
       {kHeader + " 5500050e[]"},
       {},
       [](TestDb& db) { libraryServer(db, false); },
       [](TestDb& db) {
         // Without the registry value the server is not asked, and the string of a sub-type 3
         // library is not written locally either. The audit record of this case therefore comes
         // from the request and not from a stored difference.
         EXPECT_TRUE(calls(db).empty());
         EXPECT_EQ(textOf(db, "SELECT ConfigParams FROM MMLibrary WHERE LibraryId = 1"), "vendor=x;PrevIES=0");
       }},
      {"a switch already on and the timeouts: the string keeps its entries, changed timeouts audited",
       kOperator,
       {kLibrary1, type(1), i32(9159, 1), i32(8187, 0), i32(8323, 5), i32(8324, 7), kChange},
       {"15 1"},
       {kHeader + " 5500050b[] 550000ed[3,7]"},
       {"2001/7/1: "},
       [](TestDb& db) {
         // The values are chosen so that some settings match the request and others do not. The
         // mount timeout of 300 seconds equals the 5 minutes asked and DoorOpenOnStartup is
         // already on, so neither is audited. The unmount timeout goes from 180 seconds to 7
         // minutes and PrevIES from 1 to 0, which gives the two messages.
         db.exec("UPDATE MMLibrary SET ConfigParams = 'a=b;DoorOpenOnStartup=1;PrevIES=1', MountTimeoutSec = 300,"
                 " UnmountTimeoutSec = 180, CacheMountPeriodInSec = 60 WHERE LibraryId = 1");
       },
       [](TestDb& db) {
         // The changed entry stays at its place at the end, and the unknown entry a=b is kept in
         // front.
         EXPECT_EQ(textOf(db, "SELECT ConfigParams FROM MMLibrary WHERE LibraryId = 1"),
                   "a=b;DoorOpenOnStartup=1;PrevIES=0");
         // 7 minutes times 60 is 420 seconds, while the message shows [3,7] in minutes.
         EXPECT_EQ(number(db, "SELECT UnmountTimeoutSec FROM MMLibrary WHERE LibraryId = 1"), 420);
         // The timeouts must not disturb the cache mount period, which has its own element (8491).
         EXPECT_EQ(number(db, "SELECT CacheMountPeriodInSec FROM MMLibrary WHERE LibraryId = 1"), 60);
         EXPECT_EQ(alertComments(db),
                   (std::vector<std::string>{"The unmount timeout was changed from [3] to [7] minutes.\n" + kAudited}));
       }},
      {"cache mount on with a new period: the period stored, the change audited in minutes",
       kOperator,
       {kLibrary1, type(1), pair(8491, 1, 600), kChange},
       {"15 1"},
       {kHeader + " 55000509[2,10]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET CacheMountPeriodInSec = 120 WHERE LibraryId = 1"); },
       [](TestDb& db) {
         // The period is given and stored in seconds, but audited in minutes: 120 and 600 seconds
         // become [2,10].
         EXPECT_EQ(number(db, "SELECT CacheMountPeriodInSec FROM MMLibrary WHERE LibraryId = 1"), 600);
         // The switch word of 8491 is kept as the stand-alone eject setting, apart from the period
         // in MMLibrary.
         EXPECT_EQ(ejectSetting(db), "1");
       }},
      {"cache mount off with another period: the period kept, the difference still audited",
       kOperator,
       {kLibrary1, type(1), pair(8491, 0, 600), kChange},
       {"15 1"},
       {kHeader + " 55000509[2,10]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET CacheMountPeriodInSec = 120 WHERE LibraryId = 1"); },
       [](TestDb& db) {
         // With the switch at 0 the 600 is not stored, although the audit message compares it with
         // the stored 120 and still reads [2,10]. A maintainer should not take that message as
         // proof that the column changed.
         EXPECT_EQ(number(db, "SELECT CacheMountPeriodInSec FROM MMLibrary WHERE LibraryId = 1"), 120);
         EXPECT_EQ(ejectSetting(db), "0");
       }},
      {"the current settings unreadable: nothing of the group is stored",
       kOperator,
       {kLibrary1, type(1), i32(8323, 5), i32(8187, 1), kChange},
       {"15 0 The properties of library [1] could not be read."},
       {},
       {},
       [](TestDb& db) { db.exec("DELETE FROM MMSpareGroup WHERE LibraryId = 1"); },
       [](TestDb& db) {
         // The preparation removes the spare groups added for each case, so the default group is
         // gone and the current settings cannot be read. The read comes before the first write of
         // this group: even the mount timeout, whose element stands first, stays at 0.
         EXPECT_EQ(number(db, "SELECT MountTimeoutSec FROM MMLibrary WHERE LibraryId = 1"), 0);
         EXPECT_EQ(textOf(db, "SELECT ConfigParams FROM MMLibrary WHERE LibraryId = 1"), "");
       }},
      {"9082 with switch 0 still raises the event, condition 2060 and its audit message",
       kOperator,
       {kLibrary1, type(1), pair(9082, 0, 5), kChange},
       {"15 1"},
       {kHeader + " 5500010a[]"},
       {"2001/2060/1: "},
       nullptr,
       [](TestDb& db) {
         // The hours of 9082 are stored as seconds, so 5 hours would be 18000, but switch 0 stores
         // 0. In the next case 9251 with value 1 takes precedence over those 5 hours and gives
         // 43200 seconds, which is 12 hours.
         EXPECT_EQ(number(db, "SELECT StdAlnMedRetentionTime FROM MMLibrary WHERE LibraryId = 1"), 0);
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "The overwrite setting of stand-alone media was changed.\n" + kAudited}));
         // Events lie in the Platform file beside the alerts, so the file is named here too. The
         // filter by message id keeps other events of the run out of the count.
         const auto events =
             db.rows("SELECT severity, message FROM Events WHERE messageId = 587203107", {}, mm::db::DbFile::Platform);
         // Has to stop the check when there is no event, because the next line reads the first
         // row.
         ASSERT_EQ(events.size(), 1u);
         EXPECT_EQ(mm::db::asText(events[0][0]), "critical");
       }},
      {"9251 overrides the hours of 9082",
       kOperator,
       {kLibrary1, type(1), pair(9082, 1, 5), i32(9251, 1), kChange},
       {"15 1"},
       {kHeader + " 5500010a[]"},
       {"2001/2060/1: "},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT StdAlnMedRetentionTime FROM MMLibrary WHERE LibraryId = 1"), 43200); }},
      {"appendable media, drive cleaning and the stand-alone check",
       kOperator,
       {kLibrary1, type(1), pair(8442, 1, 172800), pair(8456, 1, 3), pair(8161, 1, 600), kChange},
       {"15 1"},
       {kHeader + " 55000528[1,2] 55000530[0,3]"},
       {"2001/7/1: "},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET UseWithinDaysInSec = 86400 WHERE LibraryId = 1"); },
       [](TestDb& db) {
         // The days of appendable media arrive in seconds: 86400 to 172800 is one day to two,
         // shown as [1,2] in the message.
         EXPECT_EQ(number(db, "SELECT UseWithinDaysInSec FROM MMLibrary WHERE LibraryId = 1"), 172800);
         // Drive cleaning takes days and stores seconds, so 3 becomes 259200. The message shows
         // [0,3], in days like the request.
         EXPECT_EQ(number(db, "SELECT DriveCleanIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 3 * 86400);
         // The stand-alone check takes seconds and stores them as given. It has no message in the
         // expected record, so this column is the sole evidence that it was set.
         EXPECT_EQ(number(db, "SELECT StdAlnChkIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 600);
       }},
      {"option bits equal to the stored ones: every setter runs, nothing is told",
       kOperator,
       {kLibrary1, type(1), i32(8314, 0x1000 | 0x80), kChange},
       {"15 1"},
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET LibraryAttribute = 4224 WHERE LibraryId = 1"); },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 1"), 4224); }},
      {"option bits changed: alert lines by their rows, one audit message per changed bit",
       kOperator,
       {kLibrary1, type(1), i32(8314, 0x1 | 0x20000 | 0x1000 | 0x40000000), pair(8192, 600, 3), kChange},
       {"15 1"},
       {kHeader + " 55000529[0,3] 5500052a[0,10] 550000f2[] 55000148[] 55000152[] 55000168[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // Four bits change from a stored 0 and give four messages (550000f2, 55000148, 55000152,
         // 55000168), while just two of them have an alert line. In the case before, the stored
         // 4224 is 0x1000 | 0x80, exactly what the request sends, so no bit differs and nothing is
         // reported.
         EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 1"), 0x1 | 0x20000 | 0x1000 | 0x40000000);
         // Of pair 8192 the first word is the interval in seconds and the second the count. The
         // messages give the count first, as [0,3], and then the interval in minutes, as [0,10].
         EXPECT_EQ(number(db, "SELECT ReadRetryIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 600);
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "Auto cleaning was disabled on library [Tape library one].\n"
                                          "[Checking drive serial numbers] was enabled on library [Tape library one].\n" +
                                          kAudited}));
       }},
      {"the test-unit-ready interval gets a record of its own",
       kOperator,
       {kLibrary1, type(1), i32(8190, 120), kChange},
       {"15 1"},
       {"540001d3 0/0 550000bf[Tape library one] 550005d1[0,120]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT TURIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 120); }},
      {"VMS slots upward where there were none",
       kOperator,
       {kLibrary1, type(1), pair(8480, 1, 1005), kChange},
       {"15 1"},
       {kHeader + " 5500052b[6,up]"},
       {},
       slots,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT StartVMSElementAddress FROM MMLibrary WHERE LibraryId = 1"), 1005); }},
      {"VMS slots turned down over a range upward",
       kOperator,
       {kLibrary1, type(1), pair(8480, 2, 1005), kChange},
       {"15 1"},
       {kHeader + " 5500052d[2,6,up,down]"},
       {},
       [](TestDb& db) {
         // The slots must exist before a range can be named, because the messages speak of slots
         // and not of element addresses.
         slots(db);
         // Direction 1 is up and 2 is down. The range starts at address 1001, slot 2, and the
         // request moves it to 1005, slot 6, so the message lists old and new start and then both
         // directions: [2,6,up,down].
         db.exec("UPDATE MMLibrary SET StartVMSElementAddress = 1001, VMSDirection = 1 WHERE LibraryId = 1");
       },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT VMSDirection FROM MMLibrary WHERE LibraryId = 1"), 2); }},
      {"VMS slots cleared",
       kOperator,
       {kLibrary1, type(1), pair(8480, 0, 1005), kChange},
       {"15 1"},
       {kHeader + " 5500052c[]"},
       {},
       [](TestDb& db) {
         // A range has to be set first, since clearing is recorded as a change from something.
         slots(db);
         // The request sends direction 0 together with address 1005. The 0 decides: the start
         // address is cleared to 0 and the address in the request is ignored.
         db.exec("UPDATE MMLibrary SET StartVMSElementAddress = 1001, VMSDirection = 1 WHERE LibraryId = 1");
       },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT StartVMSElementAddress FROM MMLibrary WHERE LibraryId = 1"), 0); }},
      {"a first setting failing with no earlier parameter writes no record and returns 1",
       kOperator,
       {kLibrary1, type(1), pair(8480, 1, 1005), kChange, op(86)},
       {"15 0 The information could not be read from or written to the database."},
       {},
       {},
       nullptr,
       nullptr,
       [](const mm::test::HostCallRun& run) { EXPECT_EQ(run.result, 1); }},
      // The VMS slots name slots the library does not have: the step fails,
      // the description before it stays with its record and alert.
      {"a setting failing after the description keeps it, with its record and alert",
       kOperator,
       {kLibrary1, type(1), text(8154, "d"), pair(8480, 1, 1005), kChange},
       {"15 0 The information could not be read from or written to the database. Its other properties keep the "
        "changes made before."},
       {kHeader + " 55000201[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // Unlike in the VMS cases above, no slots are inserted here, so address 1005 belongs to
         // none. The reply adds the sentence about kept changes because the description came
         // first; in the case before this one nothing did, and the sentence is missing.
         EXPECT_EQ(textOf(db, "SELECT Descript FROM MMLibrary WHERE LibraryId = 1"), "d");
         EXPECT_EQ(alertComments(db),
                   (std::vector<std::string>{"The description of the library was changed.\n" + kAudited}));
       }},
      {"labelling with pattern id 0 creates the stand-alone pattern of the default group",
       kOperator,
       {kLibrary1, type(1), pattern(0, 2, "labels"), kChange},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The request names no group: the new pattern is tied to group 7 because that is the
         // library's default.
         EXPECT_EQ(number(db, "SELECT COUNT(*) FROM MMSpareGroupToPatterns WHERE spareGroupId = 7"), 1);
       }},
      {"labelling removed: a pattern that the library's own groups alone use",
       kOperator,
       {kLibrary1, type(1), pattern(33, 0, "labels"), kChange},
       {"15 1"},
       {},
       {},
       [](TestDb& db) {
         // The pattern is tied to group 7 alone. The removal may delete the pattern itself because
         // no group of another library uses it.
         db.insert("MMBarCodePatterns", {{"PatternId", 33}, {"PatternName", std::string("labels")}});
         db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 7}, {"PatternId", 33}});
       },
       [](TestDb& db) {
         // Both the pattern and its tie to the group must go; a tie left behind would point at a
         // pattern that no longer exists.
         EXPECT_EQ(number(db, "SELECT COUNT(*) FROM MMBarCodePatterns WHERE PatternId = 33"), 0);
         EXPECT_EQ(number(db, "SELECT COUNT(*) FROM MMSpareGroupToPatterns"), 0);
       }},
      {"labelling with a pattern id and selection flag 2 is an unsupported action",
       kOperator,
       {kLibrary1, type(1), pattern(5, 2, "labels"), kChange},
       {"15 0 Unable to add barcode pattern [labels]: Unsupported action"}},
      {"the minimum plug-and-play disk size",
       kOperator,
       {kLibrary1, type(4), i32(9214, 64), kChange},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The size is kept as text in the property table, not as a number in MMLibrary, so the
         // comparison is with the string "64".
         EXPECT_EQ(textOf(db, "SELECT stringVal FROM MMEntityProp WHERE EntityType = 9 AND EntityId = 1"
                              " AND propertyName = 'PNPMinDiskSize'"),
                   "64");
       }},
  };
}

// One element carries both the id, by which the mount path is found, and its name, which the
// expected messages and alert lines repeat.
const Element kMountPath5 = idText(8085, 5, "/mnt/disk5");

void credentials(TestDb& db) {
  // Two credentials, so that a case can replace one by the other and tell the two names apart in
  // the message. The request refers to them by id.
  db.insert("APP_Credentials", {{"credentialId", 40}, {"credentialName", std::string("vault key")}});
  db.insert("APP_Credentials", {{"credentialId", 41}, {"credentialName", std::string("old key")}});
}

// Mount path 5 on side 31 of disk medium 30, of no media type yet.
void mountPathMedium(TestDb& db) {
  // The media type starts at 0, so that the 4 expected afterwards can have come from the request
  // alone.
  db.insert("MMMedia", {{"MediaId", 30}, {"BarCode", std::string("DISK30")}, {"LibraryId", 2}, {"MediaTypeId", 0}});
  db.insert("MMMediaSide", {{"MediaSideId", 31}, {"MediaId", 30}});
  // The mount path leads to its medium through the side. The requests that use this name just the
  // mount path, so without this link there would be no medium to give the type to.
  db.exec("UPDATE MMMountPath SET MediaSideId = 31 WHERE MountPathId = 5");
}

std::vector<Case> magneticCases() {
  // Shared by the two media type cases. One gives the name LTO7 with id 0 and the other gives id
  // 4, and both must end at the same type on medium 30.
  const auto mediaTypeSet = [](TestDb& db) {
    EXPECT_EQ(number(db, "SELECT MediaTypeId FROM MMMedia WHERE MediaId = 30"), 4);
  };
  return {
      {"a media type by name (2225) is the mount path's media type",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(2225, 0, "LTO7"), kChange},
       {"15 1"},
       {},
       {},
       mountPathMedium,
       mediaTypeSet},
      {"a media type by id (8088) is the mount path's media type",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8088, 4), kChange},
       {"15 1"},
       {},
       {},
       mountPathMedium,
       mediaTypeSet},
      {"writers turned off: the line, the message, the mount path as entity",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8271, 0), kChange},
       {"15 1"},
       {kDiskHeader + " 55000107[/mnt/disk5]"},
       {"2001/7/2: "},
       nullptr,
       [](TestDb& db) {
         // A maximum of 0 writers is told as the mount path being disabled, not as a change of a
         // number, and the audit message follows suit.
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{"Mount Path [/mnt/disk5] was disabled.\n" + kAudited}));
       }},
      {"writers from 5 to 1200: the header and the unlimited message",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8271, 1200), kChange},
       {"15 1"},
       {kDiskHeader + " 550000c4[/mnt/disk5] 550004a4[5]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMountPath SET MaxConcurrentWriters = 5 WHERE MountPathId = 5"); },
       [](TestDb& db) {
         // The message gives just the former maximum, 5, because 1200 is reported as unlimited.
         // The column still stores the 1200 as it was asked, so message and stored value have to
         // be checked separately.
         EXPECT_EQ(number(db, "SELECT MaxConcurrentWriters FROM MMMountPath WHERE MountPathId = 5"), 1200);
       }},
      {"pruning and micro pruning set: lines, labelled messages, the pruning control request",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(8409, 7, "disk7"), i32(8191, 0x8 | 0x20), kChange},
       {"15 1"},
       {kDiskHeader + " 55000486[/mnt/disk5(disk7)] 55000498[/mnt/disk5(disk7)]"},
       {"2001/7/2: "},
       [](TestDb&) { mm::test::answer(Family::RemoteService, "performStartStopPruningConfig", "", 0); },
       [](TestDb& db) {
         // 0x8 is pruning and 0x20 micro pruning, stored together as 0x28. Each has its own audit
         // message and its own alert line.
         EXPECT_EQ(number(db, "SELECT Attribute FROM MMMountPath WHERE MountPathId = 5"), 0x28);
         // One call is expected although two bits change. Its third argument is the id of the
         // mount path.
         EXPECT_EQ(calls(db), (std::vector<std::string>{
                                  "RemoteService performStartStopPruningConfig MediaManager: [\"1\",\"1\",\"5\",\"0\"]"}));
         // The alert lines name the bare mount path, while the audit messages add the device name
         // from element 8409, as in /mnt/disk5(disk7). Both forms have to be kept as they are.
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "Data Pruning was enabled on the Mount Path [/mnt/disk5].\n"
                                          "Micro Pruning is enabled on the Mount Path [/mnt/disk5].\n" +
                                          kAudited}));
       }},
      // A setting that fails keeps the settings done before it, with the
      // closing audit's record and their alert lines; the reply says so.
      {"a later setting failing keeps the alias before it, with its record and alert",
       kDiskOperator,
       {kLibrary2, type(3), text(8251, "DiskAlias"), i32(8273, 20), kChange},
       {"15 0 MMLibrary: constraint violated: refused Its other properties keep the changes made before."},
       {"5400006a 9/2 550000bf[Disk library one] 55000011[DiskAlias]"},
       {"2001/7/2: "},
       [](TestDb& db) { db.exec(refuseUpdateOf("LowWaterMarkMB")); },
       [](TestDb& db) {
         // The trigger refuses the low watermark, which is written after the alias. The alias must
         // survive, and the reply has to say that earlier changes stay.
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMLibrary WHERE LibraryId = 2"), "DiskAlias");
         EXPECT_EQ(alertComments(db),
                   (std::vector<std::string>{
                       "The alias of the library was changed from [Disk library one] to [DiskAlias].\n" + kAudited}));
       }},
      {"the alias and the low watermark without a failure: both stored, recorded and told",
       kDiskOperator,
       {kLibrary2, type(3), text(8251, "DiskAlias"), i32(8273, 20), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 55000011[DiskAlias] 55000109[0,20]"},
       {"2001/7/2: "},
       nullptr,
       [](TestDb& db) {
         // The same request as in the refused case, now without the trigger. It shows that the two
         // settings work together and that the failure there comes from the trigger alone.
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMLibrary WHERE LibraryId = 2"), "DiskAlias");
         EXPECT_EQ(number(db, "SELECT LowWaterMarkMB FROM MMLibrary WHERE LibraryId = 2"), 20);
       }},
      {"the first setting failing keeps nothing and says nothing stays",
       kDiskOperator,
       {kLibrary2, type(3), text(8251, "DiskAlias"), i32(8273, 20), kChange},
       {"15 0 library [2]: refused"},
       {},
       {},
       [](TestDb& db) { db.exec(refuseUpdateOf("AliasName")); }},
      // The pruning control is asked from outside: the change before it is
      // committed with its record.  Its failure is only logged: not reached,
      // it is logged and the run is served.
      {"pruning set and the pruning control not reached: served, the change audited and alerted, the failure logged",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(8409, 7, "disk7"), i32(8191, 0x8), kChange},
       {"15 1"},
       {kDiskHeader + " 55000486[/mnt/disk5(disk7)]"},
       {"2001/7/2: "},
       nullptr,
       [](TestDb& db) {
         // The bit is stored before the control is asked, and a control that cannot be reached
         // does not take it back.
         EXPECT_EQ(number(db, "SELECT Attribute FROM MMMountPath WHERE MountPathId = 5"), 0x8);
         // No answer is prepared for the call in this case, so it counts as not reachable. In the
         // case that expects success an answer of 0 is given.
         EXPECT_EQ(mm::test::callResults(db), (std::vector<std::string>{
                                                  "RemoteService performStartStopPruningConfig MediaManager: "
                                                  "not reachable"}));
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{
                                          "Data Pruning was enabled on the Mount Path [/mnt/disk5].\n" + kAudited}));
       },
       nullptr,
       [](const mm::log::Capture& log) {
         // The log text is compared letter by letter, its spelling included, so a change of the
         // wording in the tested code has to be made here as well.
         EXPECT_TRUE(log.contains("Pruning Control - Unable to set Registry key for enable or diable the pruning on "
                                  "the mountpath [5]"));
         EXPECT_TRUE(log.contains("its failure is only logged"));
       }},
      {"an attribute change on a mount path whose attribute has 0x10 is ignored",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8191, 0x18), kChange},
       {"15 1"},
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMountPath SET Attribute = 16 WHERE MountPathId = 5"); },
       [](TestDb& db) {
         // The stored 16 is 0x10 and the request asks for 0x18, which would add pruning. The 0x10
         // already stored blocks the whole change, so bit 0x8 is not added, the request is still
         // served, and no message is written.
         EXPECT_EQ(number(db, "SELECT Attribute FROM MMMountPath WHERE MountPathId = 5"), 16);
         // Since the attribute did not change, the pruning control must not be asked either.
         EXPECT_TRUE(calls(db).empty());
       }},
      {"a credential associated anew",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(9819, 40, "vault key"), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000c4[/mnt/disk5] 55000744[vault key]"},
       {},
       credentials,
       [](TestDb& db) {
         // The association is stored by entity type and id, and 52 with 5 is the mount path. With
         // none before, the message 55000744 names the new credential alone.
         EXPECT_EQ(number(db, "SELECT credentialId FROM APP_CredentialAssoc WHERE entityType = 52 AND entityId = 5"), 40);
       }},
      {"a credential replacing another names both",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(9819, 40, "vault key"), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000c4[/mnt/disk5] 55000745[vault key,old key]"},
       {},
       [](TestDb& db) {
         // The old credential must be in place first. The message 55000745 then names the new one
         // before the old: [vault key,old key].
         credentials(db);
         db.insert("APP_CredentialAssoc", {{"assocId", 1}, {"credentialId", 41}, {"entityType", 52}, {"entityId", 5}});
       },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT credentialId FROM APP_CredentialAssoc WHERE entityType = 52 AND entityId = 5"), 40);
       }},
      {"the credential already associated adds the header alone",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(9819, 40, "vault key"), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000c4[/mnt/disk5]"},
       {},
       [](TestDb& db) {
         // The associated credential is the one asked for. The header with the mount path is
         // written before the two are compared, so it remains in the record with no message after
         // it.
         credentials(db);
         db.insert("APP_CredentialAssoc", {{"assocId", 1}, {"credentialId", 40}, {"entityType", 52}, {"entityId", 5}});
       }},
      {"an unknown credential is refused",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(9819, 49, "nobody"), kChange},
       {"15 0 Unable to associate storage accelerator credential [nobody] for mountpath[/mnt/disk5].\n"},
       {},
       {},
       credentials},
      {"maximum data without limit and the reserved space",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8146, -1), i32(8145, 2048), kChange},
       {"15 1"},
       {kDiskHeader + " 550000c4[/mnt/disk5] 55000536[2] 55000534[0,2048]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMountPath SET MaxDataToWriteMB = 3000 WHERE MountPathId = 5"); },
       [](TestDb& db) {
         // -1 means no limit. The message shows the former limit in whole gigabytes: 3000 MB
         // divided by 1024 is 2.9, cut to 2.
         EXPECT_EQ(number(db, "SELECT MaxDataToWriteMB FROM MMMountPath WHERE MountPathId = 5"), -1);
         // The reserved space is audited in megabytes as given, [0,2048], unlike the maximum
         // beside it.
         EXPECT_EQ(number(db, "SELECT MagneticSpaceRsrvInMB FROM MMMountPath WHERE MountPathId = 5"), 2048);
       }},
      {"the library switched offline: the condition raised, the line told, the change audited",
       kDiskOperator,
       {kLibrary2, type(3), i32(2223, 0), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000ea[]"},
       {"2001/2002/2: "},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 2"); },
       [](TestDb& db) {
         // The library starts out enabled so that this is a real change; the request names no
         // mount path, and so the state is that of the library.
         EXPECT_EQ(number(db, "SELECT LibraryEnabled FROM MMLibrary WHERE LibraryId = 2"), 0);
         // The offline line of a disk library ends without a line break, so the audit sentence
         // follows with the single break of its own. The tape library's line has one, and the
         // expected text there differs by that.
         EXPECT_EQ(alertComments(db), (std::vector<std::string>{"Library switched offline." + kAudited}));
       }},
      {"the alias: stored, told with both names, audited",
       kDiskOperator,
       {kLibrary2, type(3), text(8251, "Disk two"), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 55000011[Disk two]"},
       {"2001/7/2: "},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(textOf(db, "SELECT AliasName FROM MMLibrary WHERE LibraryId = 2"), "Disk two");
         EXPECT_EQ(alertComments(db).size(), 1u);
       }},
      {"the low and warning watermarks from set values: both told and audited",
       kDiskOperator,
       {kLibrary2, type(3), i32(8273, 20), i32(9602, 4096), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 55000109[10,20] 55000387[1024,4096]"},
       {"2001/7/2: "},
       [](TestDb& db) {
         // Both watermarks start from values of at least 0, which makes the change one that is
         // audited as [10,20] and [1024,4096].
         db.exec("UPDATE MMLibrary SET LowWaterMarkMB = 10, WarningWaterMark = 1024 WHERE LibraryId = 2");
       },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT LowWaterMarkMB FROM MMLibrary WHERE LibraryId = 2"), 20);
         EXPECT_EQ(number(db, "SELECT WarningWaterMark FROM MMLibrary WHERE LibraryId = 2"), 4096);
         // Two settings were told, but in one alert: lines of a request are gathered until the end
         // or until an outside call.
         EXPECT_EQ(alertComments(db).size(), 1u);
       }},
      {"the low and warning watermarks from -1: told, not audited",
       kDiskOperator,
       {kLibrary2, type(3), i32(8273, 20), i32(9602, 4096), kChange},
       {"15 1"},
       {},
       {"2001/7/2: "},
       [](TestDb& db) {
         // A stored -1 is treated as not set before. The new values are stored and told, but no
         // audit message is written.
         db.exec("UPDATE MMLibrary SET LowWaterMarkMB = -1, WarningWaterMark = -1 WHERE LibraryId = 2");
       },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT LowWaterMarkMB FROM MMLibrary WHERE LibraryId = 2"), 20);
         EXPECT_EQ(number(db, "SELECT WarningWaterMark FROM MMLibrary WHERE LibraryId = 2"), 4096);
         const std::vector<std::string> comments = alertComments(db);
         // Stops the check when the alert is missing, since the next line reads the first comment.
         ASSERT_EQ(comments.size(), 1u);
         // As nothing was audited, the alert must not claim that it was. This is the counterpart
         // of the case with values set before.
         EXPECT_EQ(comments[0].find(kAudited), std::string::npos) << comments[0];
       }},
      {"option bits of a disk library: the chunk read-only bit set and audited by the closing audit, no alert",
       kDiskOperator,
       {kLibrary2, type(3), i32(8314, 0x800000), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 5500015c[]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = 2"), 0x800000); }},
      {"extended bits inside the mask are written and audited by the closing audit",
       kDiskOperator,
       {kLibrary2, type(3), i32(9129, 0x1), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 5500016d[]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT ExtendedAttributes FROM MMLibrary WHERE LibraryId = 2"), 1); }},
      {"the library's maximum writers from 5 to unlimited: the mount path's header and 0x550004a4",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8122, -1), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000c4[/mnt/disk5] 550004a4[5]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMasterPool SET MaxSwitchForHost = 5 WHERE LibraryId = 2"); },
       [](TestDb& db) {
         // Element 8122 is the maximum of the whole library and is stored with its master pool,
         // not with the mount path. -1 is unlimited, and so the message carries just the former 5,
         // like the one for a mount path.
         EXPECT_EQ(number(db, "SELECT MaxSwitchForHost FROM MMMasterPool WHERE LibraryId = 2"), -1);
       }},
      {"the library's maximum writers from 3 to 8 without a mount path: an empty header and 0x55000470",
       kDiskOperator,
       {kLibrary2, type(3), i32(8122, 8), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000c4[] 55000470[3,8]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMasterPool SET MaxSwitchForHost = 3 WHERE LibraryId = 2"); },
       [](TestDb& db) {
         // A finite new maximum uses the other message with both values, [3,8]. As the request
         // names no mount path, the header before it is written with an empty name.
         EXPECT_EQ(number(db, "SELECT MaxSwitchForHost FROM MMMasterPool WHERE LibraryId = 2"), 8);
       }},
      {"the out-of-space alert period alone",
       kDiskOperator,
       {kLibrary2, type(3), i32(9657, 30), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 55000488[0,30]"},
       {"2001/7/2: "},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT OutOfSpaceAlertInDays FROM MMLibrary WHERE LibraryId = 2"), 30); }},
      {"extended bit 0x200000 turns pruning on for every mount path, outside the mask nothing is written",
       kDiskOperator,
       {kLibrary2, type(3), i32(9129, 0x200000), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 55000489[]"},
       {"2001/7/2: "},
       nullptr,
       [](TestDb& db) {
         // Bit 0x8 of the attribute is pruning. The library has two mount paths here and both must
         // have it, though the request names neither.
         EXPECT_EQ(number(db, "SELECT COUNT(*) FROM MMMountPath WHERE LibraryId = 2 AND (Attribute & 8) <> 0"), 2);
         // The bit is an instruction to change the mount paths. It is outside the mask of storable
         // extended bits, so the column stays 0.
         EXPECT_EQ(number(db, "SELECT ExtendedAttributes FROM MMLibrary WHERE LibraryId = 2"), 0);
       }},
      {"a device element without the mount path type fails before any device call",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, idText(8409, 7, "disk7"), i32(8410, 1), kChange},
       {"15 0 An element that the operation needs is missing from the request."}},
      {"the device renamed and enabled",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8407, 2), idText(8409, 7, "disk7"), i32(8423, 1), i32(8410, 1), kChange},
       {"15 1"},
       {kDiskHeader + " 550000c4[/mnt/disk5] 550004ee[/dev/disk7,disk7] 550003c6[disk7,/mnt/disk5]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The rename is asked for by element 8423, and the message gives the old name before the
         // new. The tab case below sends no 8423 and accordingly expects no rename message.
         EXPECT_EQ(textOf(db, "SELECT DeviceName FROM MMDevice WHERE DeviceId = 7"), "disk7");
         // Element 8410 enables the device, and the message names both device and mount path. The
         // device steps depend on the mount path type in 8407: type 2 gets them, type 9 does not,
         // and without the element the request fails.
         EXPECT_EQ(number(db, "SELECT DeviceEnabled FROM MMDevice WHERE DeviceId = 7"), 1);
       }},
      {"a device element whose name holds a tab is device 7",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8407, 2), idText(8409, 7, "disk\tseven"), i32(8410, 1), kChange},
       {"15 1"},
       {kDiskHeader + " 550003c6[disk\tseven,/mnt/disk5]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT DeviceEnabled FROM MMDevice WHERE DeviceId = 7"), 1); }},
      {"a mount path of type 9 gets no device call",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(8407, 9), idText(8409, 7, "disk7"), i32(8410, 1), kChange},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT DeviceEnabled FROM MMDevice WHERE DeviceId = 7"), 0); }},
      {"the mount timeout of a disk library: the cache mount period is left alone",
       kDiskOperator,
       {kLibrary2, type(3), i32(8323, 0), i32(8324, 4), kChange},
       {"15 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550000ed[0,4]"},
       {"2001/7/2: "},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET CacheMountPeriodInSec = 77 WHERE LibraryId = 2"); },
       [](TestDb& db) {
         // 4 minutes are stored as 240 seconds. The mount timeout of 0 equals the stored one, so
         // just the unmount message [0,4] is expected.
         EXPECT_EQ(number(db, "SELECT UnmountTimeoutSec FROM MMLibrary WHERE LibraryId = 2"), 240);
         // The 77 is there to be noticed if overwritten: these timeouts must not write to the
         // cache mount column.
         EXPECT_EQ(number(db, "SELECT CacheMountPeriodInSec FROM MMLibrary WHERE LibraryId = 2"), 77);
       }},
      {"the hybrid cloud link removed with 0",
       kDiskOperator,
       {kLibrary2, type(3), i32(9788, 0), kChange},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // Removing the link stores the text "0". The property row stays, so a reader has to treat
         // 0 as no link.
         EXPECT_EQ(textOf(db, "SELECT stringVal FROM MMEntityProp WHERE EntityType = 9 AND EntityId = 2"
                              " AND propertyName = 'HybridCloudLibraryId'"),
                   "0");
       }},
      {"the enabled state with a mount path element enables the mount path, not the library",
       kDiskOperator,
       {kLibrary2, type(3), kMountPath5, i32(2223, 0), kChange},
       {"15 1"},
       {kDiskHeader + " 55000107[/mnt/disk5]"},
       {},
       [](TestDb& db) {
         // Both the mount path and the library start enabled, so that a switch applied to the
         // wrong one would show.
         db.exec("UPDATE MMMountPath SET IsEnabled = 1 WHERE MountPathId = 5");
         db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 2");
       },
       [](TestDb& db) {
         // With the mount path element present, the 0 goes to the mount path; without it the same
         // element switches the library, as an earlier case shows.
         EXPECT_EQ(number(db, "SELECT IsEnabled FROM MMMountPath WHERE MountPathId = 5"), 0);
         EXPECT_EQ(number(db, "SELECT LibraryEnabled FROM MMLibrary WHERE LibraryId = 2"), 1);
       }},
      {"the description of a medium of the library",
       kDiskOperator,
       {kLibrary2, type(3), i32(4114, 23), text(8158, "spare disk"), kChange},
       {"15 1"},
       {},
       {},
       [](TestDb& db) { db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("D1")}, {"LibraryId", 2}}); },
       [](TestDb& db) { EXPECT_EQ(textOf(db, "SELECT Descript FROM MMMedia WHERE MediaId = 23"), "spare disk"); }},
  };
}

// What a request may change: the library its guard passed and the parts of
// that library only.
std::vector<Case> scopeCases() {
  // With this element the reply begins with "plain" and not with the operation number. The rows
  // after it refuse foreign parts although the user may administer the library named. For the
  // eight-byte ids the low word comes first: words({1, 1}) is 4294967296 + 1, which cut to 32 bits
  // would be library 1, a library this user may change, so a cut would go unnoticed; words({1, 0})
  // is plainly 1.
  const Element scheduled{4060, words({0, 1, 0, 0})};
  return {
      {"another library's mount path is refused, nothing changed",
       kOperator,
       {kLibrary1, type(3), kMountPath5, i32(8271, 3), text(8154, "x"), kChange},
       {"15 0 *"}},
      {"another library's device is refused",
       kOperator,
       {kLibrary1, type(3), i32(8407, 2), idText(8409, 7, "disk7"), i32(8410, 1), kChange},
       {"15 0 *"}},
      {"another library's medium is refused",
       kDiskOperator,
       {kLibrary2, type(3), i32(4114, 21), text(8158, "m"), kChange},
       {"15 0 *"}},
      {"another library's spare group is refused",
       kDiskOperator,
       {kLibrary2, type(1), i32(4109, 6), kChange},
       {"15 0 *"}},
      {"a user without the library right: the guard's alert alone",
       kViewer,
       {kLibrary1, text(8154, "x"), kChange},
       {"15 0 " + kRefused + "User [3] does not have the right to administer library [1]."},
       {},
       {"2001/12/3: User [3] does not have the right to administer library [1]."}},
      {"a library id of eight bytes past 32 bits is refused, never cut to library 1",
       kOperator,
       {{4108, words({1, 1})}, text(8154, "x"), kChange},
       {"0 0 The request names id [4294967297], which does not fit an id."}},
      {"a library id of eight bytes that fits is the id",
       kOperator,
       {{4108, words({1, 0})}, text(8154, "x"), kChange},
       {"15 1"},
       {kHeader + " 55000201[]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(textOf(db, "SELECT Descript FROM MMLibrary WHERE LibraryId = 1"), "x"); }},
      {"a scheduled request changes nothing and asks nothing of the outside world",
       kOperator,
       {kLibrary1, scheduled, type(1), text(8154, "x"), i32(8187, 1), kChange},
       {"plain 0 The scheduled request was not completed: nothing was scheduled."}},
  };
}

// Minutes, days and hours taken in seconds: a value below zero, or whose
// seconds do not fit their 32-bit field, is refused before the first
// change (the description of the same request stays unwritten); a value
// the request does not use is not taken.
std::vector<Case> valueCases() {
  // Shared start of the refusals, ending at the bracket so that a row goes on with its number. The
  // limit is the largest signed 32-bit value, 2147483647: 29000 days are 2505600000 seconds,
  // 35791395 minutes are 2147483700 and 600000 hours are 2160000000, all above it. The refused
  // rows also send a description and expect no audit record, which shows that the values are
  // examined before anything is written.
  const std::string refused = "15 0 The value [";
  return {
      {"a drive cleaning interval of 29,000 days is refused, nothing changed",
       kOperator,
       {kLibrary1, type(1), text(8154, "x"), pair(8456, 1, 29000), kChange},
       {refused + "29000] of element 8456 does not fit its field once taken in seconds."}},
      {"a mount timeout of 35,791,395 minutes is refused, nothing changed",
       kOperator,
       {kLibrary1, type(1), text(8154, "x"), i32(8323, 35791395), kChange},
       {refused + "35791395] of element 8323 does not fit its field once taken in seconds."}},
      {"a stand-alone overwrite period of 600,000 hours is refused, nothing changed",
       kOperator,
       {kLibrary1, type(1), text(8154, "x"), pair(9082, 1, 600000), kChange},
       {refused + "600000] of element 9082 does not fit its field once taken in seconds."}},
      {"an unmount timeout of -40,000,000 minutes on a disk library is refused, nothing changed",
       kDiskOperator,
       {kLibrary2, type(3), text(8154, "x"), i32(8324, -40000000), kChange},
       {refused + "-40000000] of element 8324 does not fit its field once taken in seconds."}},
      // A time before zero is refused the same way: it would be stored and
      // audited as a huge unsigned number.
      {"a mount timeout of -5 minutes is refused, nothing changed",
       kOperator,
       {kLibrary1, type(1), text(8154, "x"), i32(8323, -5), kChange},
       {refused + "-5] of element 8323 does not fit its field once taken in seconds."}},
      {"an unmount timeout of -1 minute on a disk library is refused, nothing changed",
       kDiskOperator,
       {kLibrary2, type(3), text(8154, "x"), i32(8324, -1), kChange},
       {refused + "-1] of element 8324 does not fit its field once taken in seconds."}},
      {"a drive cleaning interval of -2 days is refused, nothing changed",
       kOperator,
       {kLibrary1, type(1), text(8154, "x"), pair(8456, 1, -2), kChange},
       {refused + "-2] of element 8456 does not fit its field once taken in seconds."}},
      {"a stand-alone overwrite period of -3 hours is refused, nothing changed",
       kOperator,
       {kLibrary1, type(1), text(8154, "x"), pair(9082, 1, -3), kChange},
       {refused + "-3] of element 9082 does not fit its field once taken in seconds."}},
      {"the largest mount timeout that fits is stored",
       kOperator,
       {kLibrary1, type(1), i32(8323, 35791394), kChange},
       {"15 1"},
       {kHeader + " 550000ec[0,35791394]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // 35791394 times 60 is 2147483640, seven below the limit. One minute more is refused in a
         // row above, so the two rows fix the boundary from both sides.
         EXPECT_EQ(number(db, "SELECT MountTimeoutSec FROM MMLibrary WHERE LibraryId = 1"), 2147483640);
       }},
      {"days of a drive cleaning switched off are not taken",
       kOperator,
       {kLibrary1, type(1), pair(8456, 0, 29000), kChange},
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The same 29000 days are refused when the switch is 1. With switch 0 the number is never
         // converted, so it cannot fail the request, and the interval remains 0.
         EXPECT_EQ(number(db, "SELECT DriveCleanIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 0);
       }},
  };
}

// Holds no state of its own; it gives the five tables one common suite, so that the same
// preparation applies to them.
class LibraryProperties : public testing::TestWithParam<Case> {};

TEST_P(LibraryProperties, Case) {
  // A copy, because the parameter is constant and shared, and the preparation is replaced below.
  Case c = GetParam();
  auto prepare = c.prepare;
  // The former preparation is captured by value. Calling c.prepare from inside the new one would
  // call itself without end, as it is the new one that stands there by then.
  c.prepare = [prepare](TestDb& db) {
    // Runs before the case's own preparation, so that a case can still change or delete these
    // groups.
    spareGroups(db);
    // Many rows pass nullptr or leave the preparation out, so it has to be tested before the call.
    if (prepare) prepare(db);
  };
  runCase(c);
}

// The prefix must differ for each table, since googletest tells instantiations of one suite apart
// by it. The name generator makes a failing row recognisable by its text and not by a number.
INSTANTIATE_TEST_SUITE_P(Common, LibraryProperties, testing::ValuesIn(commonCases()), mm::test::CaseName());
INSTANTIATE_TEST_SUITE_P(Tape, LibraryProperties, testing::ValuesIn(tapeCases()), mm::test::CaseName());
INSTANTIATE_TEST_SUITE_P(Magnetic, LibraryProperties, testing::ValuesIn(magneticCases()), mm::test::CaseName());
INSTANTIATE_TEST_SUITE_P(Scope, LibraryProperties, testing::ValuesIn(scopeCases()), mm::test::CaseName());
INSTANTIATE_TEST_SUITE_P(Values, LibraryProperties, testing::ValuesIn(valueCases()), mm::test::CaseName());

// Another console changes the library at the consoles' refresh notice after
// the online switch (the run's first outside call, which lets it in): the
// records and alert lines of the settings changed after it show the values
// they replace as stored then, not as the run first read them.
struct ConsoleCase {
  // The request with its expectations, run as in the other tables.
  RequestCase request;
  // One SQL statement. It changes the same columns that the request sets later, so that a value
  // read too early would show in the records.
  std::string console;  // committed at the refresh notice
};
// Googletest finds this by the type's namespace, so it must stay beside the struct. Without it a
// failure would print the bytes of the case.
void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.request.name; }

void autoRefresh(TestDb& db) {
  // Needed by these cases: the notice is the outside call at which the other console gets in.
  db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nAutoRefreshConsole")},
                         {"Value", std::string("1")}});
}

// Each row expects two records, as the notice splits them: the online switch before it and the
// later settings after it. In the tape row the other console stores 777, so the interval's record
// must read [777,300]; a first value other than 777 would mean that it was read before the notice.
std::vector<ConsoleCase> consoleCases() {
  return {
      {{"a disk library's warning watermark and out-of-space period, changed by another console meanwhile",
        kDiskOperator,
        {kLibrary2, type(3), i32(2223, 1), i32(9602, 30), i32(9657, 9), kChange},
        {"15 1"},
        {"5400006a 9/2 550000bf[Disk library one] 550000e9[]",
         "5400006a 9/2 550000bf[Disk library one] 55000387[77,30]"},
        {"2001/2002/2: "},
        autoRefresh,
        [](TestDb& db) {
          // The request still wins over the other console: 77 was stored in between and 30 is the
          // final value. What changes is the former value in the record, which is 77 as stored at
          // that time.
          EXPECT_EQ(number(db, "SELECT WarningWaterMark FROM MMLibrary WHERE LibraryId = 2"), 30);
          EXPECT_EQ(number(db, "SELECT OutOfSpaceAlertInDays FROM MMLibrary WHERE LibraryId = 2"), 9);
          // The period stored then is the one asked: no change, no line.
          EXPECT_EQ(alertComments(db), std::vector<std::string>{"Library switched online.The warning watermark of "
                                                                "library [Disk library one] was changed from [77] to "
                                                                "[30] MB.\n" + kAudited});
        }},
       "UPDATE MMLibrary SET WarningWaterMark = 77, OutOfSpaceAlertInDays = 9 WHERE LibraryId = 2"},
      {{"a tape library's test-unit-ready interval, changed by another console meanwhile",
        kOperator,
        {kLibrary1, type(1), i32(2223, 1), i32(8190, 300), kChange},
        {"15 1"},
        {kHeader + " 550000e9[]", "540001d3 0/0 550000bf[Tape library one] 550005d1[777,300]"},
        {"2001/2002/1: "},
        autoRefresh,
        [](TestDb& db) { EXPECT_EQ(number(db, "SELECT TURIntervalInSec FROM MMLibrary WHERE LibraryId = 1"), 300); }},
       "UPDATE MMLibrary SET TURIntervalInSec = 777 WHERE LibraryId = 1"},
  };
}

// A suite of its own because its parameter carries the other console's statement besides the
// request.
class LibraryPropertiesConsole : public testing::TestWithParam<ConsoleCase> {};

TEST_P(LibraryPropertiesConsole, RecordsTheValuesReplacedAsStoredThen) {
  // Set up before the request runs, with 1 for the first outside call, and kept alive until the
  // end of the test so that it can be asked about the commit afterwards.
  mm::test::WriterAtCall console(1, {GetParam().console});
  Case c = GetParam().request;
  auto prepare = c.prepare;
  // The same wrapping as in the suite above, again capturing by value. The tape row needs the
  // default group for its settings to be read.
  c.prepare = [prepare](TestDb& db) {
    spareGroups(db);
    if (prepare) prepare(db);
  };
  runCase(c);
  // Makes sure that the other console really wrote. If no outside call took place, the values
  // would not have changed underneath the run, and the case would not have tested what it is for.
  EXPECT_TRUE(console.committed());
}

// No name generator is given, so googletest numbers these tests, and the readable name comes from
// PrintTo.
INSTANTIATE_TEST_SUITE_P(Console, LibraryPropertiesConsole, testing::ValuesIn(consoleCases()));

}  // namespace
