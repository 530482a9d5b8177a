// The operations of the library control request that import, identify and
// export media, inventory, erase, reset and migrate libraries, as one table
// of requests over LibraryControlFixture.h (runCase): each checked for its
// replies (with the count elements they carry), audit records, alerts, the
// rows it left and the outside calls it made.  Library 1 gets a bay with
// three empty storage slots only where a case asks for them, a scratch
// spare group 6 (type 0x22) and its default spare group 7 (type 2, which
// the library information row needs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"
#include "platform/effects/Effects.h"
#include "platform/jobs/JobTaskStore.h"

namespace {

using mm::db::SqlRow;
using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;
using Case = RequestCase;
namespace lc = mm::test::librarycontrol;

// The trailing space belongs to the text, because the cases append the reason straight after it.
// The code in front differs: 15 when a right the operation asks for itself is missing, as for 101
// without the management right, and the operation's own number when something it names is refused,
// as in "5 0" for a medium of another library.
const std::string kRefused = "The user does not have the rights to perform this operation. ";
// A scheduled request that fails before its schedule is stored is answered with "plain" in place
// of an operation number. Once a schedule is stored, a later failure carries the number of its
// operation instead, as in "122 0 The media movement task could not be added."
const std::string kNotScheduled = "plain 0 The scheduled request was not completed: nothing was scheduled.";
// Only operation 5 meets this refusal in the table, whether the earlier operation that stored the
// schedule was 5, 122 or 71. Operations 12, 72 and 122 still run after a stored schedule.
const std::string kScheduleStored =
    "Library operation 5 (export media) is not run: the request's schedule was already stored by an earlier "
    "operation.";
// The name in brackets is the alias the fixture stores for library 1, so a case that changes the
// alias cannot expect this text.
const std::string kNotReady = "Library [Tape library one] is not ready: it is broken, disabled or offline.";

const Element kLibrary1 = i32(4108, 1);
const Element kLibrary2 = i32(4108, 2);
// Put before the operations, this element makes the request a scheduled one: exports and inventory
// jobs then store a row in Schedules beside their task. Elements take effect in the order given,
// so its place in the list matters.
const Element kScheduled = {4060, words({0, 1, 0, 0})};
// The type is what the request claims, not what is stored. Library 1 has LibraryTypeId 1 in the
// fixture, yet cases send it as type 2, 3, 4, 5, 8 or 9 to reach the branches of those types
// without another library row.
Element type(int libraryType) { return i32(8081, libraryType); }
// Repeating this element adds media to the request: media(21), media(22) before op(5) exports
// both, in that order.
Element media(int id) { return i32(4114, id); }

// Reads the first column of the first row, so the query must return at least one row; the callers
// here select library 1 by its id, which the fixture stores.
long long number(TestDb& db, const std::string& sql) { return mm::db::asInt(db.rows(sql)[0][0]); }

// Stores the answer the library hardware gives to OPERATION: a result code and, where the
// operation returns text, its output. An operation left without an answer fails with "<operation>:
// not reachable", which the failure cases use by having no prepare step. One stored answer serves
// repeated calls, as the two identifyNewMedia calls of one import show.
void answer(const char* operation, int code, const char* output = "") {
  mm::test::answer(Family::LibraryHardware, operation, "", code, output);
}

// Grants a right on a library, with the entity code fixed. This name hides the five-argument grant
// of the fixture header inside this namespace, which is why grants on other kinds of entity are
// written lc::grant. Calling the longer form unqualified here would not compile.
void grant(TestDb& db, int user, int right, int library) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", right},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", library},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

// The manage right on every entity of KIND (an entity code) for USER.
void grantEvery(TestDb& db, int user, int kind) {
  // EntityId 0 stands for the whole kind, as the fixture's grant on library 0 does for the domain
  // administrator. A right given this way also covers a single entity named by id, such as export
  // location 7001.
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", kind},
                                {"EntityId", 0},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

// What an export through media movement from library 1 asks first of USER:
// media movement on the library and the right on media movement policies.
void grantMover(TestDb& db, int user) {
  // With this grant alone a 122 is still refused with code 15 on entity [0], because the right on
  // movement policies is asked first. Both grants are needed to get as far as the checks of
  // locations and containers.
  grant(db, user, mm::security::kRightMediaMovement, 1);
  grantEvery(db, user, mm::security::kEntityMovementPolicy);
}

// All the rights of such an export: the manage right on the export
// locations and containers of the domain besides (the add right of the
// locations and containers an export makes).
void grantExporter(TestDb& db, int user) {
  // The rights are built up in steps so that a case can leave out exactly one. With grantMover
  // alone, a 122 that makes a location or a container is refused under its own number, 122, rather
  // than 15.
  grantMover(db, user);
  grantEvery(db, user, mm::security::kEntityExportLocation);
  grantEvery(db, user, mm::security::kEntityContainer);
}

// Library 1 ready, with its spare groups; FREESLOTS empty storage slots.
void readyLibrary(TestDb& db, int freeSlots = 0) {
  // The fixture stores library 1 as broken, so a case that needs it ready must call this from its
  // prepare step. That runs before runCase takes its snapshot of the rows, so these changes are
  // not counted as the request's.
  db.exec("UPDATE MMLibrary SET LibraryBroken = 0, LibraryEnabled = 1, LibrarySoftState = 1 WHERE LibraryId = 1");
  // The type 0x22 has both bits 0x20 and 0x02 set. The identification case into group 6 depends on
  // that combination for its audit record.
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("Scratch")}, {"LibraryId", 1},
                             {"SpareGroupType", 0x22}, {"ExternalGUID", std::string()}});
  // Cases that read the library's information, such as the inventories, rely on this row. The 71
  // case that skips readyLibrary is answered that the properties of library [1] could not be read.
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")}, {"LibraryId", 1},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
  // The bay is stored even when no slot is asked for, so a library without slots still has a bay.
  db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
  // Slots are numbered from 1 and stored unoccupied: readyLibrary(db, 3) makes slots 1, 2 and 3,
  // which an import then reports as three in element 8049. With the default of 0 the loop does not
  // run.
  for (int slot = 1; slot <= freeSlots; ++slot)
    db.insert("MMSlot", {{"SlotId", slot}, {"BayId", 1}, {"SlotType", 1}, {"IsOccupied", 0}});
}

// The element of TYPE in the only reply, or null.
const mm::net::DecodedElement* extra(const mm::test::HostCallRun& run, unsigned int elementType) {
  // Null has two meanings here: the element is missing, or there was not exactly one reply.
  // runCase has compared the number of replies before it calls a replyCheck, so in the table a
  // null means that the reply lacks the element.
  return run.replies.size() == 1 ? run.replies[0].find(elementType) : nullptr;
}

// Lists the outside calls with their arguments, as "LibraryHardware importMedia 1: [...]", where
// the number after the operation is the library. Cases that only care which calls were made use
// mm::test::callTexts, which leaves the arguments out.
std::vector<std::string> calls(TestDb& db) { return mm::test::callTextsWithArguments(db); }

// The comments of the alerts, in order (the closing alert carries the
// operations' texts there).
std::vector<std::string> alertComments(TestDb& db) {
  // Alerts are kept in the platform database file, not in the main one, so the query has to name
  // that file. The order by id makes the result follow the order in which the alerts were raised.
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT comment FROM Alerts ORDER BY id", {}, mm::db::DbFile::Platform))
    out.push_back(mm::db::asText(row[0]));
  return out;
}

// Builds the table that runCase works through, one fresh database for each entry. The fields are
// positional, so a case with a check but no prepare step writes nullptr in its place. A case
// without a check asserts something too: the committed rows must equal those after prepare. The
// lambdas capture nothing and receive the database as an argument, so they can run long after this
// function has returned.
std::vector<Case> cases() {
  return {
      // Import (40, 4).
      {"40 on a type 4 library without a free slot answers 4 and no free-slot element",
       kOperator,
       {kLibrary1, type(4), {9678, std::string("door") + '\0'}, op(40)},
       {"40 4"},
       {},
       {},
       [](TestDb&) { answer("importMedia", 0); },
       [](TestDb& db) {
         // Operation 40 hands the text of element 9678 on as the first argument, without its NUL;
         // the second stays empty because no 9679 came. The library is still broken here, yet the
         // reply is 4: on a type 4 library the import ends without the readiness answer a type 1
         // library gets.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware importMedia 1: [\"door\",\"\"]"}));
       },
       [](const mm::test::HostCallRun& run) { EXPECT_EQ(extra(run, 8049), nullptr); }},
      {"4 on a type 5 library with three free slots answers them",
       kOperator,
       {kLibrary1, type(5), op(4)},
       {"4 4"},
       {},
       {},
       [](TestDb& db) {
         // The three slots are what the reply must count. The hardware answers success without
         // output, so the number can only come from the stored slots.
         readyLibrary(db, 3);
         answer("importMedia", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db).size(), 1u); },
       [](const mm::test::HostCallRun& run) {
         // The assertion stops this lambda before the next line would dereference a null pointer.
         ASSERT_NE(extra(run, 8049), nullptr);
         EXPECT_EQ(extra(run, 8049)->i32(), 3);
       }},
      {"4 on a type 4 library imports without the import texts that came",
       kOperator,
       {kLibrary1, type(4), {9678, std::string("A") + '\0'}, {9679, std::string("B") + '\0'}, op(4)},
       {"4 4"},
       {},
       {},
       [](TestDb&) { answer("importMedia", 0); },
       [](TestDb& db) {
         // Both arguments are empty although the request carried "A" and "B": operation 4 drops
         // the import texts, where operation 40 passes them on.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware importMedia 1: [\"\",\"\"]"}));
       }},
      {"4 on a broken type 1 library imports, then answers 3",
       kOperator,
       {kLibrary1, type(1), op(4)},
       {"4 3 " + kNotReady},
       {},
       {},
       [](TestDb&) { answer("importMedia", 0); },
       [](TestDb& db) {
         // The import call is recorded even though the reply is "not ready": readiness is looked
         // at after the import and before identification. That is why there is one call here and
         // no identifyNewMedia.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware importMedia 1: [\"\",\"\"]"}));
       }},
      {"4 that finds no new media answers 5",
       kOperator,
       {kLibrary1, type(2), op(4)},
       {"4 5 No new media were found in the library."},
       {},
       {},
       [](TestDb& db) {
         // Without this the request would stop at the readiness answer, 3, and would not get as
         // far as looking for new media.
         readyLibrary(db);
         answer("importMedia", 0);
         // The first number of the output is the count of new media found. With 0 found, the
         // request makes the counting call and no second one, so two calls are expected in all:
         // the import and the count.
         answer("identifyNewMedia", 0, "0 0");
       },
       [](TestDb& db) { EXPECT_EQ(calls(db).size(), 2u); }},
      {"4 identifies new media with the media type and spare group and goes on",
       kOperator,
       {kLibrary1, type(1), idText(2225, 0, "LTO7"), i32(4109, 6), op(4)},
       {"4 1"},
       {},
       {},
       [](TestDb& db) {
         // Group 6 has to exist and belong to library 1 for element 4109 to be accepted;
         // readyLibrary stores it.
         readyLibrary(db);
         answer("importMedia", 0);
         // The same answer serves both identification calls. From the first one the request takes
         // the 3 as the number of media to identify in the second.
         answer("identifyNewMedia", 0, "3 1");
       },
       [](TestDb& db) {
         // The first identification only counts, with media type 0, group -1 and count 0. The
         // second acts: "LTO7" was looked up as media type 4, the group is 6 from element 4109,
         // and 3 is the count just found. No audit record is expected, unlike operation 35 into
         // the same group.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware importMedia 1: [\"\",\"\"]",
                                                         "LibraryHardware identifyNewMedia 1: [\"0\",\"-1\",\"0\"]",
                                                         "LibraryHardware identifyNewMedia 1: [\"4\",\"6\",\"3\"]"}));
       }},
      {"4 whose import fails answers the hardware's text",
       kOperator,
       {kLibrary1, type(1), op(4)},
       {"4 0 importMedia: not reachable"}},

      // Identification (35).
      {"35 without 4117 answers 2 with the count found",
       kOperator,
       {kLibrary1, type(1), op(35)},
       {"35 2 New media were found in the library."},
       {},
       {},
       [](TestDb& db) {
         // Identification by operation 35 looks at readiness before it calls the hardware, so the
         // library must be made ready for the call to happen. The case with the broken library
         // expects 3 and no call.
         readyLibrary(db);
         // Two numbers come back: 2 media found, and a second number that decides the reply. With
         // "2 1" the reply is 2 and carries the count; the next case sends "2 0" and gets 5.
         answer("identifyNewMedia", 0, "2 1");
       },
       [](TestDb& db) { EXPECT_EQ(calls(db).size(), 1u); },
       [](const mm::test::HostCallRun& run) {
         // The count travels in element 4117, the same element a request uses to say how many
         // media to identify. The first line guards the dereference in the second.
         ASSERT_NE(extra(run, 4117), nullptr);
         EXPECT_EQ(extra(run, 4117)->i32(), 2);
       }},
      {"35 without 4117 whose media were not acted on answers 5",
       kOperator,
       {kLibrary1, type(1), op(35)},
       {"35 5 No new media were found in the library."},
       {},
       {},
       [](TestDb& db) {
         // The answer differs from the previous case in its second number alone, so the change of
         // reply from 2 to 5 rests on that number and not on the count of 2.
         readyLibrary(db);
         answer("identifyNewMedia", 0, "2 0");
       },
       [](TestDb& db) { EXPECT_EQ(calls(db).size(), 1u); }},
      {"35 on a library that is not ready calls nothing",
       kOperator,
       {kLibrary1, type(1), i32(4117, 2), op(35)},
       {"35 3 " + kNotReady}},
      {"35 with 4117 identifies into a scratch group and audits 0x55000504 for bits 0x02 and 0x20",
       kOperator,
       {kLibrary1, type(1), i32(4109, 6), i32(4117, 2), op(35)},
       {"35 1"},
       {"540001d3 9/1 550000bf[Tape library one] 55000504[]"},
       {},
       [](TestDb& db) {
         // Makes library 1 ready and stores group 6, whose type 0x22 carries both bits the audit
         // text depends on.
         readyLibrary(db);
         answer("identifyNewMedia", 0, "2 1");
       },
       [](TestDb& db) {
         // The arguments are media type 0, since no media type was named, group 6 and count 2.
         // That 2 must be the request's element 4117: this is the first call made, so the
         // hardware's own "2 1" was not yet known.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware identifyNewMedia 1: [\"0\",\"6\",\"2\"]"}));
       }},
      {"35 with a spare group of another library is refused before the call",
       kOperator,
       {kLibrary1, type(1), i32(4109, 9), i32(4117, 2), op(35)},
       {"35 0 " + kRefused + "Spare group [9] is not a group of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) {
         // The library is ready and the hardware would answer with success, so the refusal can
         // come from nothing but the group. Group 9 exists, but in library 2; without the
         // ownership check the request would be served and would identify library 1's media into
         // it.
         readyLibrary(db);
         db.insert("MMSpareGroup", {{"SpareGroupId", 9}, {"SpareGroupName", std::string("Other")}, {"LibraryId", 2},
                                    {"ExternalGUID", std::string()}});
         answer("identifyNewMedia", 0, "2 1");
       },
       [](TestDb& db) { EXPECT_TRUE(calls(db).empty()); }},

      // Export (5).
      {"5 without media creates the asked destination, also on a type 3 library, recorded",
       kOperator,
       {kLibrary1, type(3), {8464, words({0, 2}) + "Vault" + '\0'}, op(5)},
       {"5 1"},
       {"54000099 53/1 55000122[Vault] 55000123[]"},
       {},
       [](TestDb& db) { grantEvery(db, kOperator, mm::security::kEntityExportLocation); },
       [](TestDb& db) {
         // The location is created from element 8464 alone: id 0 asks for a new one and the text
         // gives its name. The stored Type is 1 although the element's second word is 2. No
         // hardware answer is prepared, since without media there is nothing to export.
         EXPECT_EQ(db.rows("SELECT ExportLocation, Type FROM MMExportLocation"),
                   (std::vector<SqlRow>{{std::string("Vault"), int64_t{1}}}));
       }},
      {"5 whose export fails answers the media object's text",
       kOperator,
       {kLibrary1, type(1), media(21), op(5)},
       {"5 0 exportMediaBulk: not reachable"}},
      {"5 exports now and audits the barcodes",
       kOperator,
       {kLibrary1, type(1), media(21), media(22), {4118, std::string("Vault") + '\0'}, op(5)},
       {"5 1"},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1, B2]"},
       {},
       [](TestDb&) { answer("exportMediaBulk", 0); },
       [](TestDb& db) {
         // The destination comes first, then the media ids in the order of the request. The audit
         // record names the same media by barcode, B1 and B2, instead of by id.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware exportMediaBulk 1: [\"Vault\",\"21\",\"22\"]"}));
         // One export request is stored for each medium, so two media give two rows.
         EXPECT_EQ(db.count("MMExportRequest"), 2);
       }},
      {"5 exports to a stored location the user manages",
       kOperator,
       {kLibrary1, type(1), media(21), {4118, std::string("vault") + '\0'}, op(5)},
       {"5 1"},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         // The stored name is "Vault" while the request says "vault", so the case also covers
         // finding a location regardless of letter case.
         db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}});
         // The grant covers location 5 and no other. The qualified name reaches the fixture's
         // form, which takes an entity code; the local grant works on libraries.
         lc::grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityExportLocation, 5);
         answer("exportMediaBulk", 0);
       },
       [](TestDb& db) {
         // The hardware receives the name as the request spelled it, while the stored export
         // request points to location 5 by id. If the name had not been matched, the row would not
         // carry that id.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware exportMediaBulk 1: [\"vault\",\"21\"]"}));
         EXPECT_EQ(db.rows("SELECT MediaId, ExportLocationId FROM MMExportRequest"),
                   (std::vector<SqlRow>{{int64_t{21}, int64_t{5}}}));
       }},
      {"5 of a medium of another library is refused",
       kOperator,
       {kLibrary1, type(1), media(23), op(5)},
       {"5 0 " + kRefused + "Medium [23] is not in library [1]: it is in library [2]."},
       {},
       {},
       [](TestDb& db) {
         // Medium 23 is placed in library 2, so it exists but does not belong to the library of
         // the request. The export answer is prepared so that a missing check would show as a
         // served export and not as a hardware failure.
         db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("C3")}, {"LibraryId", 2}});
         answer("exportMediaBulk", 0);
       },
       [](TestDb& db) { EXPECT_TRUE(calls(db).empty()); }},
      {"scheduled 5 stores and commits its task and schedule",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), {2333, std::string("weekly") + '\0'}, i32(8351, 1), op(5)},
       {"5 1"},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The owner is the user who sent the request: 1 is kOperator. A scheduled export is
         // stored as task kind 5775, which differs from the kind 14 of a media movement task.
         EXPECT_EQ(db.rows("SELECT kind, ownerUserId FROM Tasks"), (std::vector<SqlRow>{{int64_t{5775}, int64_t{1}}}));
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         // The task carries the elements of the request itself, each as a pair of element number
         // and value. The medium, the value of 8351 and the operation must all be there, since the
         // export is run later from what the task stores.
         EXPECT_NE(arguments.find("{\"element\":4114,\"value\":21}"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("{\"element\":8351,\"value\":1}"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("{\"element\":4001,\"value\":5}"), std::string::npos) << arguments;
         // The description is element 2333 without its NUL.
         EXPECT_EQ(db.rows("SELECT kind, description FROM Schedules"),
                   (std::vector<SqlRow>{{int64_t{4}, std::string("weekly")}}));
         // Storing a scheduled export contacts nobody: no hardware call and no notice to the job
         // manager. A scheduled 122 does send a notice.
         EXPECT_TRUE(calls(db).empty());
       }},
      {"scheduled 5 whose task cannot be stored leaves neither row",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5)},
       {kNotScheduled},
       {},
       {},
       [](TestDb& db) {
         // The trigger makes the insert into Tasks fail from inside the database. In SQLite,
         // RAISE(ABORT) undoes the failed statement but leaves the transaction open, so rows
         // written earlier in the request go away only if the request rolls back.
         db.exec("CREATE TRIGGER RefuseTask BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         // Both tables are looked at because a task and its schedule belong together: a schedule
         // left without its task would have nothing to run.
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("Schedules"), 0);
       }},

      // The one schedule after a scheduled export stored it.
      {"scheduled 5 then 5: the second finds the schedule stored and is refused",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5), media(22), op(5)},
       {"5 0 " + kScheduleStored},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The second export stored nothing, so the counts are those of the first. The request has
         // a single reply, that of the last operation reached; the first export shows only in its
         // audit record and these rows.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_TRUE(calls(db).empty());
       }},
      {"scheduled 5 then 12: the reset runs once the schedule is stored",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5), op(12)},
       {"12 1"},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]",
        "540001d3 9/1 550000bf[Tape library one] 55000505[]"},
       {},
       [](TestDb&) { answer("resetLibrary", 0); },
       [](TestDb& db) {
         // The stored rows and the call together show that both operations took effect: the export
         // was put off to its schedule, while the reset ran at once and was audited.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware resetLibrary 1: [\"1\"]"}));
       }},
      {"scheduled 5 then a failing 12 answers the failure; the export stays stored",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5), op(12), op(8)},
       {"12 0 resetLibrary: not reachable"},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The failing reset does not take back the export, whose task was committed with its
         // schedule. The request ends at the failure, so the operation 8 behind it gives no reply.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         // A call that fails is recorded as well, so the reset appears here although nothing
         // answered it.
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"LibraryHardware resetLibrary 1"}));
       }},
      {"scheduled 5 then 122: the media movement task sets a schedule of its own",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5), op(122)},
       {"122 1"},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]",
        "54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); },
       [](TestDb& db) {
         // Unlike operation 5, a 122 does not run into the schedule already stored: it stores a
         // second task with a second schedule. The single notice belongs to the 122, since a
         // scheduled 5 sends none.
         EXPECT_EQ(db.count("Tasks"), 2);
         EXPECT_EQ(db.count("Schedules"), 2);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager"}));
       }},
      // The stored schedule is a commit point: what the request did up to it
      // stays when a later operation fails, and nothing after it does.
      {"scheduled 5 then 122 whose task cannot be added: the stored schedule stays",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5), op(122)},
       {"122 0 The media movement task could not be added."},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         // All rights are given, so the failure can come from nothing but the trigger below.
         grantExporter(db, kOperator);
         // The condition on kind 14 lets the export's task of kind 5775 through and refuses the
         // media movement task alone. A trigger without it would already stop the first operation,
         // and the stored schedule would not be tested.
         db.exec("CREATE TRIGGER RefuseMovement BEFORE INSERT ON Tasks WHEN new.kind = 14"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         // Comparing the kinds, not just a count, shows that the remaining task is the export's.
         // No notice is sent, because the 122 failed before it had a task to announce.
         EXPECT_EQ(db.rows("SELECT kind FROM Tasks"), (std::vector<SqlRow>{{int64_t{5775}}}));
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_TRUE(calls(db).empty());
       }},
      {"a change, then scheduled 5 and a 122 whose task cannot be added: the change stays with the schedule",
       kOperator,
       {kLibrary1, i32(9152, 70), kScheduled, type(1), media(21), op(5), op(122)},
       {"122 0 The media movement task could not be added."},
       {"5400006a 9/1 550000bf[Tape library one] 55000638[70]",
        "5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         grantExporter(db, kOperator);
         db.exec("CREATE TRIGGER RefuseMovement BEFORE INSERT ON Tasks WHEN new.kind = 14"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         // The fixture stores a threshold of 80 and element 9152 sets 70. It comes before the
         // scheduled 5, so it is committed with that schedule and survives the failure of the 122,
         // as does its audit record.
         EXPECT_EQ(number(db, "SELECT ThresholdPercentage FROM MMLibrary WHERE LibraryId = 1"), 70);
         EXPECT_EQ(db.rows("SELECT kind FROM Tasks"), (std::vector<SqlRow>{{int64_t{5775}}}));
         EXPECT_EQ(db.count("Schedules"), 1);
       }},
      {"scheduled 5, a change, then a 122 whose task cannot be added: the change is undone",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(5), i32(9152, 70), op(122)},
       {"122 0 The media movement task could not be added."},
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         grantExporter(db, kOperator);
         db.exec("CREATE TRIGGER RefuseMovement BEFORE INSERT ON Tasks WHEN new.kind = 14"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         // The same elements as in the previous case, but the change now follows the commit point:
         // the failure takes the threshold back from 70 to 80. Its audit record is undone too,
         // which is why the expected list holds the export's alone.
         EXPECT_EQ(number(db, "SELECT ThresholdPercentage FROM MMLibrary WHERE LibraryId = 1"), 80);
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
       }},
      {"scheduled 122 then 5: the export finds the schedule stored and is refused",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(122), op(5)},
       {"5 0 " + kScheduleStored},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); },
       [](TestDb& db) {
         // The rows and the notice are those of the 122. The refused export adds no task, no
         // schedule and no call.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager"}));
       }},

      // Export through media movement (122).  It asks what media control's
      // export through media movement asks, the right on media movement
      // policies first, then media movement on the library.
      {"122 refused answers code 15, with its alert",
       kOperator,
       {kLibrary1, type(1), media(21), op(122)},
       {"15 0 " + kRefused + "User [1] does not have the required right on entity [0]."},
       {},
       {"2001/12/1: User [1] does not have the required right on entity [0]."}},
      {"122 of a user who moves library 1's media only: refused before the locations and container it asks for",
       kOperator,
       {kLibrary1, type(1), {8464, words({0, 2}) + "Vau"}, {8467, words({0, 0}) + "Truck" + '\0'},
        idText(8107, 0, ""), media(21), op(122)},
       {"15 0 " + kRefused + "User [1] does not have the required right on entity [0]."},
       {},
       {"2001/12/1: User [1] does not have the required right on entity [0]."},
       [](TestDb& db) { grant(db, kOperator, mm::security::kRightMediaMovement, 1); },
       [](TestDb& db) {
         // The rights are settled before anything is made, so the location, the container and the
         // task the request asks for must all be absent, and the job manager must not have been
         // contacted.
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("MMExportLocation"), 0);
         EXPECT_EQ(db.count("MMContainer"), 0);
         EXPECT_TRUE(calls(db).empty());
       }},
      {"122 to export location 7001 of a user who may not manage it: refused",
       kOperator,
       {kLibrary1, type(1), {8464, words({7001, 2}) + '\0'}, {8467, words({7001, 2}) + '\0'}, media(21), op(122)},
       {"122 0 " + kRefused + "User [1] does not have the required right on entity [7001]."},
       {},
       {"2001/12/1: User [1] does not have the required right on entity [7001]."},
       [](TestDb& db) {
         // The mover's rights let the request past the first checks, so the refusal concerns
         // location 7001 itself. It is therefore answered as 122 with entity [7001], not as 15
         // with entity [0].
         grantMover(db, kOperator);
         db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_TRUE(calls(db).empty());
       }},
      {"122 making locations and a container without the add right of location and container control: refused",
       kOperator,
       {kLibrary1, type(1), {8464, words({0, 2}) + "Vau"}, {8467, words({0, 0}) + "Truck" + '\0'},
        idText(8107, 0, ""), media(21), op(122)},
       {"122 0 " + kRefused + "User [1] does not have the required right on entity [0]. User [1] does not have "
                              "the right to administer library [0]."},
       {},
       {"2001/12/1: User [1] does not have the required right on entity [0]. User [1] does not have the right to "
        "administer library [0]."},
       [](TestDb& db) {
         // The operator administers library 1, but making locations and containers asks for a
         // right on the whole domain. The expected text therefore has two parts: the missing right
         // on entity [0], and the missing right to administer library [0], which would have served
         // as well.
         grantMover(db, kOperator);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("MMExportLocation"), 0);
         EXPECT_EQ(db.count("MMContainer"), 0);
       }},
      {"122 to export location 7001 by a user who manages it: served, the task names it",
       kOperator,
       {kLibrary1, type(1), {8464, words({7001, 2}) + '\0'}, {8467, words({7001, 2}) + '\0'}, media(21), op(122)},
       {"122 1"},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         // The manage right here covers export locations as a kind, through entity id 0, and so
         // includes 7001 without a grant of its own.
         grantExporter(db, kOperator);
         db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) {
         // The searched texts end in a comma so that 7001 is matched as a whole number; without
         // it, an id such as 70011 would pass too.
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"destinationLocationId\":7001,"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"exportLocationId\":7001,"), std::string::npos) << arguments;
       }},
      // The task shows the location the destination element names by id by
      // its stored name, never by a name the request gives beside the id.
      {"122 to export location 7001 named by id with another name: the task names its stored name",
       kOperator,
       {kLibrary1, type(1), {8464, words({7001, 2}) + "Mountain vault" + '\0'}, media(21), op(122)},
       {"122 1"},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         // The stored row supplies the name "Vault"; the request supplies the different name
         // "Mountain vault" beside the same id.
         grantExporter(db, kOperator);
         db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) {
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"destinationLocationId\":7001,"), std::string::npos) << arguments;
         // Whoever reads the task later sees where the media really go. If the request's text were
         // copied, a task could show one location and export to another.
         EXPECT_NE(arguments.find("\"destinationName\":\"Vault\""), std::string::npos) << arguments;
       }},
      // A source location named by id is one the media are taken from: the
      // manage right on it.
      {"122 from a source location the user may not manage: refused",
       kOperator,
       {kLibrary1, type(1), {8464, words({7002, 1}) + '\0'}, media(21), op(122)},
       {"122 0 " + kRefused + "User [1] does not have the required right on entity [7002]."},
       {},
       {"2001/12/1: User [1] does not have the required right on entity [7002]."},
       [](TestDb& db) {
         // In element 8464 the second word tells the role: 2 names a destination and 1, as here, a
         // source. The location is stored but not granted, so it is the one right that is missing.
         grantMover(db, kOperator);
         db.insert("MMExportLocation", {{"ExportLocationId", 7002}, {"ExportLocation", std::string("Depot")}});
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_TRUE(calls(db).empty());
       }},
      // A container name pattern is containers the task makes: the add
      // right of containers, as a container the export makes asks.
      {"122 with a container name pattern, without the add right of containers: refused, no task",
       kOperator,
       {kLibrary1, type(1), idText(8107, 0, "<DATE>-box"), media(21), op(122)},
       {"122 0 " + kRefused + "User [1] does not have the required right on entity [0]."},
       {},
       {"2001/12/1: User [1] does not have the required right on entity [0]."},
       [](TestDb& db) {
         // Grants what a 122 needs except the right on containers. With that right missing too,
         // the case would not tell which of them caused the refusal on entity [0].
         grantMover(db, kOperator);
         grantEvery(db, kOperator, mm::security::kEntityExportLocation);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_TRUE(calls(db).empty());
       }},
      {"122 with a container name pattern, by a user who may add containers: served, the task carries it",
       kOperator,
       {kLibrary1, type(1), idText(8107, 0, "<DATE>-box"), media(21), op(122)},
       {"122 1"},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); },
       [](TestDb& db) {
         // The pattern is stored as it came, with <DATE> not replaced, since the containers are
         // named when the task makes them and not when the request is served.
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"containerPattern\":\"<DATE>-box\""), std::string::npos) << arguments;
         // A task to run now is announced with convertToTask; a scheduled one is announced with
         // convertAllTask. The call's name thus shows which way the request was taken.
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertToTask JobManager"}));
       }},
      // 122 asks its own rights, not the library guard's: a user who moves
      // library 1's media but does not administer it is served, and the
      // guard's refusal raises no alert.
      {"122 of a user who moves library 1's media without administering it: served, no alert",
       kViewer,
       {kLibrary1, type(1), {8464, words({7001, 2}) + '\0'}, {8467, words({7001, 2}) + '\0'}, idText(8107, 0, ""),
        media(21), op(122)},
       {"122 1"},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         // The viewer has no right in the fixture, so what is granted here is the full list of
         // what 122 needs: movement on library 1 and on the policies, the manage right on location
         // 7001, and the right on containers.
         grantMover(db, kViewer);
         lc::grant(db, kViewer, mm::security::kRightManage, mm::security::kEntityExportLocation, 7001);
         grantEvery(db, kViewer, mm::security::kEntityContainer);
         db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         // The container is made while the request is served, not left to the task. Its row is
         // therefore present as soon as the reply is sent.
         EXPECT_EQ(db.count("MMContainer"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertToTask JobManager"}));
       }},
      // 122 decides whether it exports anything before it makes anything.
      {"122 without media creates no location and no container and answers nothing",
       kOperator,
       {kLibrary1, type(1), {8464, words({0, 2}) + "Vault" + '\0'}, {8467, words({0, 0}) + "Truck" + '\0'},
        idText(8107, 0, ""), op(122)},
       {},
       {},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); }},
      {"122 on a library that exports no media creates nothing and goes on",
       kOperator,
       {kLibrary1, type(3), media(21), {8464, words({0, 2}) + "REVIEWDEST" + '\0'}, idText(8107, 0, ""), op(122)},
       {"122 1"},
       {},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); }},
      {"122 whose task cannot be added leaves no location, container or record",
       kOperator,
       {kLibrary1, type(1), media(21), {8464, words({0, 2}) + "REVIEWDEST" + '\0'}, idText(8107, 0, ""), op(122)},
       {"122 0 The media movement task could not be added."},
       {},
       {},
       [](TestDb& db) {
         // There is no check function here, so runCase compares the committed rows with those
         // taken after this step. A location or container left behind by the failed request would
         // show as a difference.
         grantExporter(db, kOperator);
         db.exec("CREATE TRIGGER RefuseTask BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'refused'); END");
       }},
      {"122 without 8108 passes 50 and runs its task now",
       kOperator,
       {kLibrary1, type(1), media(21), i32(8497, 3), i32(8194, 1), op(122)},
       {"122 1"},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); },
       [](TestDb& db) {
         // With no element 8108 the capacity falls back to 50. The 3 of element 8497 must arrive
         // as value6; a distinct number makes it easy to tell from the flags, which are 1.
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"containerCapacity\":50"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"operation\":122"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"value16\":1"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"exportFlag\":1"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"value6\":3"), std::string::npos) << arguments;
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertToTask JobManager"}));
       }},
      {"scheduled 122 commits its task and schedule before it counts as scheduled",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(122)},
       {"122 1"},
       {"54000030 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) { grantExporter(db, kOperator); },
       [](TestDb& db) {
         // The task and its schedule are both committed and the job manager is told once. A later
         // operation of the same request would then find the schedule stored, as the case of 122
         // followed by 5 shows.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager"}));
       }},
      {"scheduled 122 whose task cannot be added answers the plain failure",
       kOperator,
       {kLibrary1, kScheduled, type(1), media(21), op(122)},
       {kNotScheduled},
       {},
       {},
       [](TestDb& db) {
         // The rights are complete, so the trigger is the one obstacle. The reply is the plain
         // failure because no schedule had been stored when the task failed; after a stored one it
         // would be answered as 122.
         grantExporter(db, kOperator);
         db.exec("CREATE TRIGGER RefuseTask BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         // The schedule goes with its task, and no notice may be sent for a task that was not
         // kept.
         EXPECT_EQ(db.count("Schedules"), 0);
         EXPECT_TRUE(calls(db).empty());
       }},

      // Inventory (71, 72).
      {"71 on a library with a barcode reader runs the full scan",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), type(1), op(71)},
       {"71 1"},
       {"5400006c 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) {
         readyLibrary(db);
         // The barcode reader decides how an inventory is done: with one the hardware scans at
         // once, without one a task is stored for the job manager. The fixture does not set the
         // column, so each scanning case has to.
         db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = 1 WHERE LibraryId = 1");
         answer("doFullScan", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware doFullScan 1: [\"1\"]"})); }},
      {"72 on a library with a barcode reader audits the full scan too",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), type(1), op(72)},
       {"72 1"},
       {"5400006c 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) {
         // The same preparation as for 71: with a barcode reader both operations end in one
         // doFullScan call and the same audit record, 5400006c. They differ only on a library
         // without a reader.
         readyLibrary(db);
         db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = 1 WHERE LibraryId = 1");
         answer("doFullScan", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db).size(), 1u); }},
      {"72 without a barcode reader stores an inventory task of mode 2",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), type(1), i32(8562, 1), op(72)},
       {"72 1"},
       {"54000067 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) { readyLibrary(db); },
       [](TestDb& db) {
         // Operation 72 is told from other inventories by its mode, 2. The flag comes from element
         // 8562, and 77 is the job context runCase passes with each request, so the task keeps the
         // context it was asked in.
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"mode\":2"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"inventoryFlag\":1"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"jobContext\":77"), std::string::npos) << arguments;
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertToTask JobManager"}));
       }},
      {"71 whose library information cannot be read fails",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), type(1), op(71)},
       {"71 0 The properties of library [1] could not be read*"}},
      {"scheduled 71 without a barcode reader replaces the request's schedule with its job's",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, type(1), i32(9152, 70), op(71)},
       {"71 1"},
       {"54000066 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) { readyLibrary(db); },
       [](TestDb& db) {
         // The threshold stays at 80 although the request set 70 and was answered with success.
         // When the inventory job takes the schedule over, what the request did before is not
         // kept, and no audit record of the change is expected either.
         EXPECT_EQ(number(db, "SELECT ThresholdPercentage FROM MMLibrary WHERE LibraryId = 1"), 80);
         // The task is the inventory job's own, kind 4022, and there is one schedule, not one for
         // the request and another for the job.
         EXPECT_EQ(db.rows("SELECT kind FROM Tasks"), (std::vector<SqlRow>{{int64_t{4022}}}));
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager"}));
       }},

      {"scheduled 71 taken over by its job, then 5: the export is refused",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, type(1), media(21), op(71), op(5)},
       {"5 0 " + kScheduleStored},
       {"54000066 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) { readyLibrary(db); },
       [](TestDb& db) {
         // A schedule stored by an inventory job counts as the request's schedule just as one
         // stored by an export does. The export is refused, so the task of kind 4022 stays alone.
         EXPECT_EQ(db.rows("SELECT kind FROM Tasks"), (std::vector<SqlRow>{{int64_t{4022}}}));
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager"}));
       }},
      {"scheduled 71 then 72: each inventory job stores a schedule of its own",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, type(1), op(71), op(72)},
       {"72 1"},
       {"54000066 9/1 550000bf[TapeLib1]", "54000067 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) { readyLibrary(db); },
       [](TestDb& db) {
         // Two inventories give two tasks, two schedules and two notices; neither is refused
         // because of the other, in contrast to an export that follows.
         EXPECT_EQ(db.count("Tasks"), 2);
         EXPECT_EQ(db.count("Schedules"), 2);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager",
                                                                      "RemoteService convertAllTask JobManager"}));
       }},
      {"scheduled 71 then 12: the reset runs after the job took the schedule over",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, type(1), op(71), op(12)},
       {"12 1"},
       {"54000066 9/1 550000bf[TapeLib1]", "540001d3 9/1 550000bf[Tape library one] 55000505[]"},
       {},
       [](TestDb& db) {
         readyLibrary(db);
         // The reset is not part of the schedule: it needs a hardware answer because it runs while
         // the request is served, after the notice about the inventory.
         answer("resetLibrary", 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService convertAllTask JobManager",
                                                                      "LibraryHardware resetLibrary 1"}));
       }},

      // Erase (100, 101).
      {"100 with library element 0 does nothing", kDomainAdmin, {idText(2049, 0, "all"), op(100)}, {"100 1"}},
      {"101 without the management right answers code 15",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), op(101)},
       {"15 0 " + kRefused + "User [1] does not have the right to manage library [1]."}},
      {"101 stores an erase task of mode 1",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), op(101)},
       {"101 1"},
       {"54000069 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) {
         readyLibrary(db);
         // Erasing needs the manage right on top of the administer right the operator has from the
         // fixture. The case before this one leaves it out and is answered with 15.
         grant(db, kOperator, mm::security::kRightManage, 1);
       },
       [](TestDb& db) {
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         // The erase mode tells 101 from 100, which share the path that stores the task. The
         // request carries no schedule, so Schedules stays empty.
         EXPECT_NE(arguments.find("\"eraseMode\":1"), std::string::npos) << arguments;
         EXPECT_NE(arguments.find("\"value1\":7"), std::string::npos) << arguments;
         EXPECT_EQ(db.count("Schedules"), 0);
       }},

      // The job manager's answer is not examined: only a notice that could
      // not be made leaves the stored task unrun.
      {"100 whose notice the job manager answers 1: served, the task and its record stay",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), op(100)},
       {"100 1"},
       {"54000068 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) {
         readyLibrary(db);
         grant(db, kOperator, mm::security::kRightManage, 1);
         // Written with the full form because the local answer is bound to the library hardware
         // and an empty target, while this notice goes to the job manager. The code 1 is an answer
         // other than 0, and the request is served all the same.
         mm::test::answer(mm::effects::Family::RemoteService, "convertToTask", "JobManager", 1);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         // The call's result is "answered" whatever code came back, which is the distinction the
         // request goes by.
         EXPECT_EQ(mm::test::callResults(db),
                   std::vector<std::string>{"RemoteService convertToTask JobManager: answered"});
       }},
      {"100 whose notice cannot be recorded: the job manager was not contacted, the task and its record stay",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), op(100)},
       {"100 0 Unable to contact the Job Manager."},
       {"54000068 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) {
         readyLibrary(db);
         grant(db, kOperator, mm::security::kRightManage, 1);
         // Outside calls are recorded in PlatformRequests in the platform file. Refusing that
         // insert makes the notice itself fail, which differs from a notice that is answered with
         // an error. The main file is untouched, so the task can still be stored.
         db.exec("CREATE TRIGGER NoCalls BEFORE INSERT ON PlatformRequests BEGIN SELECT RAISE(ABORT, 'no'); END", {},
                 mm::db::DbFile::Platform);
       },
       [](TestDb& db) { EXPECT_EQ(db.count("Tasks"), 1); }},

      // The management right is asked at each erase, of the library erased:
      // the first erase's task, audit record and call stay when a later one
      // is refused.
      {"two erases, the second of a library the user does not manage: refused, the first's task stays",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), op(100), idText(2049, 2, "DiskLib1"), kLibrary2, op(100)},
       {"15 0 " + kRefused + "User [1] does not have the right to manage library [2]."},
       {"54000068 9/1 550000bf[TapeLib1]"},
       {},
       [](TestDb& db) {
         readyLibrary(db);
         grant(db, kOperator, mm::security::kRightManage, 1);
         // The operator administers library 1 alone in the fixture. This grant lets the request go
         // on to library 2, so that the second erase is refused for the missing manage right and
         // not for the missing administer right.
         grant(db, kOperator, mm::security::kRightAdminister, 2);
       },
       [](TestDb& db) {
         // The assertion comes first because the next line reads row 0. The library id then shows
         // that the remaining task is that of the first erase.
         ASSERT_EQ(db.count("Tasks"), 1);
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"libraryId\":1"), std::string::npos) << arguments;
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RemoteService convertToTask JobManager"});
       }},

      // Reset (12) and migration (45).
      {"12 whose reset fails answers at once",
       kOperator,
       {kLibrary1, type(1), op(12), op(86)},
       {"12 0 resetLibrary: not reachable"}},
      {"12 resets and audits",
       kOperator,
       {kLibrary1, type(4), op(12)},
       {"12 1"},
       {"540001d3 9/1 550000bf[Tape library one] 55000505[]"},
       {},
       [](TestDb&) { answer("resetLibrary", 0); },
       [](TestDb& db) { EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware resetLibrary 1: [\"1\"]"})); }},
      {"45 on a type 1 library does nothing", kOperator, {kLibrary1, type(1), op(45)}, {"45 1"}},
      {"45 migrates a disk library to a media agent the user manages",
       kDiskOperator,
       {i32(4108, 2), type(3), i32(4107, 11), op(45)},
       {"45 1"},
       {"5400006b 9/2 550000bf[Disk library one]"},
       {},
       [](TestDb& db) {
         // Migration asks for a right on the target as well as on the library. The disk operator
         // administers library 2 from the fixture, so what is added is the manage right on media
         // agent 11, which element 4107 names.
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", kDiskOperator},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityMediaAgent},
                                       {"EntityId", 11},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
         answer("migrateMagneticLibrary", 0);
       },
       [](TestDb& db) {
         // The library migrated is 2 and the argument is the media agent, 11, passed as text.
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware migrateMagneticLibrary 2: [\"11\"]"}));
       }},

      // Mount paths, library removal and scratch pools (1, 2, 16).
      {"1 without a mount path element does nothing", kDiskOperator, {kLibrary2, type(3), op(1)}, {"1 1"}},
      {"1 adds a mount path and answers its id",
       kDiskOperator,
       {kLibrary2, type(3), idText(8085, 0, "/mnt/new"), op(1), op(86)},
       {"1 7"},
       {"5400006e 52/7 550000bf[Disk library one] 550000c4[/mnt/new]"},
       {"2001/7/2: "},
       [](TestDb&) { answer("addMountPath", 0); },
       [](TestDb& db) {
         // The fixture's mount paths end at 6, so the new row gets id 7. The reply carries that id
         // where other operations answer 1, and the audit record names it as 52/7.
         EXPECT_EQ(db.rows("SELECT MountPathName, LibraryId FROM MMMountPath WHERE MountPathId = 7"),
                   (std::vector<SqlRow>{{std::string("/mnt/new"), int64_t{2}}}));
         EXPECT_EQ(calls(db), (std::vector<std::string>{"LibraryHardware addMountPath 2: [\"/mnt/new\"]"}));
         // The alert's own text is empty, as "2001/7/2: " shows; what was done is told in its
         // comment, so that has to be read separately.
         EXPECT_EQ(alertComments(db), std::vector<std::string>{"Mount path [/mnt/new] was added."});
       }},
      {"1 whose new id is 15 answers 15",
       kDiskOperator,
       {kLibrary2, type(3), idText(8085, 0, "/mnt/new"), op(1)},
       {"1 15"},
       {"5400006e 52/15 550000bf[Disk library one] 550000c4[/mnt/new]"},
       {"2001/7/2: "},
       [](TestDb& db) {
         // A path stored with id 14 makes the next one 15, the same number as the refusal code.
         // The reply "1 15" must keep it in the second place, as a result, where a refusal has 15
         // in the first. With paths 5, 6 and 14 from before, four rows are expected.
         db.insert("MMMountPath", {{"MountPathId", 14}, {"MountPathName", std::string("/mnt/disk14")}, {"LibraryId", 2},
                                   {"UserName", std::string()}, {"UserPassword", std::string()}});
         answer("addMountPath", 0);
       },
       [](TestDb& db) { EXPECT_EQ(db.count("MMMountPath"), 4); }},
      {"1 with a quote in the name is refused before the call",
       kDiskOperator,
       {kLibrary2, type(3), idText(8085, 0, "/mnt/a'b"), op(1)},
       {"1 0 mount path*"},
       {},
       {},
       [](TestDb&) { answer("addMountPath", 0); },
       [](TestDb& db) { EXPECT_TRUE(calls(db).empty()); }},
      {"2 deletes a mount path; the closing alert tells of it",
       kDiskOperator,
       {kLibrary2, type(3), idText(8085, 6, "/mnt/disk6"), op(2)},
       {"2 1"},
       {"5400006f 52/6 550000bf[Disk library one] 550000c4[/mnt/disk6]"},
       {"2001/7/2: "},
       [](TestDb&) { answer("delMountPath", 0); },
       [](TestDb& db) {
         // Library 2 has two mount paths in the fixture, 5 and 6, so one must remain.
         EXPECT_EQ(db.count("MMMountPath"), 1);
         EXPECT_EQ(alertComments(db), std::vector<std::string>{"Mount path [/mnt/disk6] was deleted."});
       }},
      // A removal's record and alert name what is removed by its stored
      // name, never by the element's text.
      {"2 deleting a mount path the element calls otherwise names the stored one",
       kDiskOperator,
       {kLibrary2, type(3), idText(8085, 6, "Fake name"), op(2)},
       {"2 1"},
       {"5400006f 52/6 550000bf[Disk library one] 550000c4[/mnt/disk6]"},
       {"2001/7/2: "},
       [](TestDb&) { answer("delMountPath", 0); },
       [](TestDb& db) {
         // The element says "Fake name" for path 6. The stored name in the alert shows that the id
         // alone chose the path and that the request's text did not get into the record.
         EXPECT_EQ(alertComments(db), std::vector<std::string>{"Mount path [/mnt/disk6] was deleted."});
       }},
      {"2 on a type 9 library uninstalls it without a refresh notice, naming its stored alias",
       kOperator,
       {kLibrary1, idText(2049, 1, "Fake name"), type(9), op(2)},
       {"2 1"},
       {"54000070 9/1 550000bf[Tape library one]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // Of the two libraries in the fixture, library 2 must remain. No hardware call is
         // expected for this type, and with no registry row to turn on the refresh there is no
         // notice to the consoles either.
         EXPECT_EQ(db.count("MMLibrary"), 1);
         EXPECT_TRUE(calls(db).empty());
         EXPECT_EQ(alertComments(db), std::vector<std::string>{"Library [Tape library one] was uninstalled."});
       }},
      {"2 on a type 9 library with auto refresh sends the notice",
       kOperator,
       {kLibrary1, idText(2049, 1, "TapeLib1"), type(9), op(2)},
       {"2 1"},
       {"54000070 9/1 550000bf[Tape library one]"},
       {"2001/7/1: "},
       [](TestDb& db) {
         // The registry value turns on the notice to the consoles. It is the one thing prepared
         // here, so the extra call, compared with the previous case, comes from it.
         db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nAutoRefreshConsole")},
                                {"Value", std::string("1")}});
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("MMLibrary"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService sendAutoRefreshUpdateGUM consoles"}));
       }},
      {"16 creates a pool with media type 0 without 8179 and answers its id",
       kOperator,
       {kLibrary1, type(1), {8182, words({0, 1, 2, 0x20, 9, 0, 0}) + "Pool A" + '\0'}, op(16)},
       {"16 1"},
       {"54000071 9/1 550000bf[Tape library one] 550000c1[Pool A]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // The words of element 8182 reach the columns by position: the second is the library, 1,
         // then the low watermark 2, the type 0x20 and the high watermark 9. The differing values
         // would reveal two columns that were swapped. The media type is 0 because no element 8179
         // came.
         EXPECT_EQ(db.rows("SELECT SpareGroupName, LibraryId, LowWaterMark, SpareGroupType, HighWaterMark, MediaTypeId"
                           " FROM MMSpareGroup"),
                   (std::vector<SqlRow>{{std::string("Pool A"), int64_t{1}, int64_t{2}, int64_t{0x20}, int64_t{9},
                                         int64_t{0}}}));
         EXPECT_EQ(alertComments(db), std::vector<std::string>{"Scratch pool [Pool A] was created."});
       }},
      {"16 takes 8179's media type and a 256-byte name without its NUL",
       kOperator,
       {kLibrary1, type(1), idText(8179, 0, "LTO7"), {8182, words({0, 1, 0, 0, 0, 0, 0}) + std::string(256, 'n')},
        op(16)},
       {"16 1"},
       {"54000071 9/1 550000bf[Tape library one] 550000c1[" + std::string(256, 'n') + "]"},
       {"2001/7/1: "},
       nullptr,
       [](TestDb& db) {
         // A length of 256 shows that a name filling the whole field is neither cut by one byte
         // nor read past its end for want of a NUL. The media type 4 is the fixture's "LTO7",
         // looked up by name.
         EXPECT_EQ(db.rows("SELECT length(SpareGroupName), MediaTypeId FROM MMSpareGroup"),
                   (std::vector<SqlRow>{{int64_t{256}, int64_t{4}}}));
       }},
      {"16 whose patterns cannot be attached answers the plain failure and leaves no pool",
       kOperator,
       {kLibrary1, type(1), {8182, words({0, 1, 0, 0, 0, 0, 0}) + "Pool A" + '\0'}, i32(8487, 99), op(16)},
       {"plain 0 No scratch pool was created: its barcode patterns could not be attached: barcode pattern [99]: "
        "no such barcode pattern"}},
      {"16 of a shelf library without the media movement right is refused with its alert",
       kOperator,
       {kLibrary1, type(8), {8182, words({0, 1, 0, 0, 0, 0, 0}) + "Pool A" + '\0'}, op(16)},
       {"16 0 User [1] is refused: library [1] is not a shelf library."},
       {},
       {"2001/12/1: "},
       nullptr,
       [](TestDb& db) {
         // The request calls library 1 a type 8 library, while the fixture stores it as type 1.
         // The refusal says it is not a shelf library, so claiming the type in the request does
         // not open the way that shelf libraries have.
         EXPECT_EQ(db.count("MMSpareGroup"), 0);
         EXPECT_EQ(alertComments(db), std::vector<std::string>{"User [1] is refused: library [1] is not a shelf library."});
       }},
      {"16 for a pool of another library is refused",
       kOperator,
       {kLibrary1, type(1), {8182, words({0, 2, 0, 0, 0, 0, 0}) + "Pool A" + '\0'}, op(16)},
       {"16 0 " + kRefused + "Entity [2] is not part of library [1]: it belongs to library [2]."}},
  };
}

// Carries no state of its own: runCase makes the database and the manager for each request, so the
// cases do not depend on their order.
class LibraryControlOperations : public testing::TestWithParam<Case> {};

TEST_P(LibraryControlOperations, RepliesAuditsAlertsAndRows) { runCase(GetParam()); }

// The table is built when googletest expands the parameters, before the test bodies run, so
// cases() itself must not need a database. The prefix Requests becomes part of the suite's name
// and keeps it apart from the plain test of the same suite name at the end.
INSTANTIATE_TEST_SUITE_P(Requests, LibraryControlOperations, testing::ValuesIn(cases()), mm::test::CaseName());

// Another writer at a library hardware call (support/WriterAtCall.h):
// each call lets other writers in, so what the request does next rests on
// the library as stored then.  An import reads the library's readiness
// again before its next call asks the library to act: one broken meanwhile
// is answered as not ready, nothing more asked of it, while another change
// leaves the import as served.  A record written after a call names the
// library as stored then when the request gave no name of its own (its
// alias looked up again), and by the request's name when it gave one.
struct WriterCase {
  const char* name;
  std::vector<Element> elements;
  int point;  // the outside call at which the other writer commits
  // One SQL statement, committed by the other writer while the request waits in the call that
  // point counts to, starting at 1.
  std::string writer;
  std::string reply;
  // The complete list of expected calls with their arguments. It is as much the point of a case as
  // the reply: a list that ends early shows that the request asked nothing more of the library.
  std::vector<std::string> calls;
  std::vector<std::string> audits = {};
};
MM_PRINTS_CASE_NAME(WriterCase)

std::vector<WriterCase> writerCases() {
  // The import shared by three cases. Undisturbed it makes three calls: import, count, identify.
  // The cases differ in what the other writer changes, and at which of these calls.
  const std::vector<Element> importing = {kLibrary1, type(1), idText(2225, 0, "LTO7"), i32(4109, 6), op(4)};
  const std::string import = "LibraryHardware importMedia 1: [\"\",\"\"]";
  const std::string count = "LibraryHardware identifyNewMedia 1: [\"0\",\"-1\",\"0\"]";
  // The last argument, 3, is the count from the hardware answer "3 1" that the test prepares; the
  // 4 and the 6 are the media type and the group of the request.
  const std::string identify = "LibraryHardware identifyNewMedia 1: [\"4\",\"6\",\"3\"]";
  const std::string broken = "UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1";
  const std::string scan = "LibraryHardware doFullScan 1: [\"1\"]";
  // The audit record of a scan is written after the call returns, so it is the place where a new
  // alias can show. The same statement is used with and without a name in the request, to set the
  // two outcomes side by side.
  const std::string renamed = "UPDATE MMLibrary SET AliasName = 'Tape library renamed' WHERE LibraryId = 1";
  return {
      {"import, broken at the import: answered not ready, nothing identified", importing, 1, broken,
       "4 3 " + kNotReady, {import}},
      {"import, broken at the count of new media: answered not ready, none identified", importing, 2, broken,
       "4 3 " + kNotReady, {import, count}},
      {"import, its low watermark changed at the count: the media identified", importing, 2,
       "UPDATE MMLibrary SET LowWaterMarkMB = 5 WHERE LibraryId = 1", "4 1", {import, count, identify}},
      {"full scan without a library name, renamed at the scan: the record names it as stored now",
       {kLibrary1, type(1), op(71)}, 1, renamed, "71 1", {scan}, {"5400006c 9/1 550000bf[Tape library renamed]"}},
      {"full scan naming the library, renamed at the scan: the record names it as the request does",
       {kLibrary1, idText(2049, 1, "TapeLib1"), type(1), op(71)}, 1, renamed, "71 1", {scan},
       {"5400006c 9/1 550000bf[TapeLib1]"}},
  };
}

class LibraryControlWriter : public testing::TestWithParam<WriterCase> {};

// Prepares one library that suits both operations used in the table, lets the other writer in at
// the chosen call, and compares the reply, the calls and the audit records. It does not go through
// runCase, because the rows are expected to change by the writer's hand.
TEST_P(LibraryControlWriter, ActsOnTheLibraryAsStoredAfterEachCall) {
  const WriterCase& c = GetParam();
  TestDb db;
  addFixture(db);
  readyLibrary(db);
  // Makes operation 71 scan through the hardware, which gives the writer a call to commit at.
  // Without a reader a task would be stored instead.
  db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = 1 WHERE LibraryId = 1");
  // The three answers are stored for each case, also where the request does not get that far. A
  // call that should not have been made would then succeed and show up in the list of calls, and
  // would not be hidden behind a hardware failure.
  answer("importMedia", 0);
  answer("identifyNewMedia", 0, "3 1");
  answer("doFullScan", 0);
  EvMediaMgr mgr;
  mm::test::HostCallRun run;
  {
    // The writer lives in this block alone, so it is gone before the rows are read below. The run
    // is declared outside because its replies are examined afterwards.
    mm::test::WriterAtCall writer(c.point, {c.writer});
    run = mm::test::callHost(mgr, kHandler, kOperator, request(c.elements), nullptr, 77);
    // Without this a case could pass for the wrong reason: if the request made fewer calls than
    // point, the other change would not have happened at all.
    EXPECT_TRUE(writer.committed());
  }
  EXPECT_EQ(repliesOf(run), std::vector<std::string>{c.reply});
  EXPECT_EQ(run.exitsFailed(), mm::test::anyFailureReply(run));
  // For the library broken at call 1 this must be the import alone, and at call 2 the import and
  // the count. The change of the low watermark leaves all three calls in place.
  EXPECT_EQ(calls(db), c.calls);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Points, LibraryControlWriter, testing::ValuesIn(writerCases()), mm::test::CaseName());

// A scheduled erase whose schedule the job class refuses has already
// released the request's schedule objects: the plain failure of a
// scheduled request, nothing stored.
TEST(LibraryControlOperations, ScheduledEraseRefusedByItsSchedule) {
  // Replaces the job class's check of schedules with one that refuses whatever it is given, for
  // the length of this test. The destructor puts the earlier check back even when runCase returns
  // early on a failed assertion; otherwise later scheduled cases in the same process would be
  // refused too.
  struct Refuse {
    Refuse() : previous(mm::jobs::setJobScheduleCheckForTest([](const ScheduleViewSetItem&) { return false; })) {}
    ~Refuse() { mm::jobs::setJobScheduleCheckForTest(previous); }
    mm::jobs::JobScheduleCheck previous;
  } refuse;
  // Element 9152 comes before the erase on purpose: the change to 70 is work the failed request
  // has to undo along with its schedule.
  runCase({"scheduled erase refused",
           kOperator,
           {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, i32(9152, 70), op(100)},
           {kNotScheduled},
           {},
           {},
           [](TestDb& db) {
             readyLibrary(db);
             // The manage right lets the erase pass its own check, so the request gets as far as
             // the schedule and fails there.
             grant(db, kOperator, mm::security::kRightManage, 1);
           },
           [](TestDb& db) {
             // The threshold is back at the fixture's 80, which shows that the request was rolled
             // back as a whole and not just its task. Neither a task nor a schedule may remain.
             EXPECT_EQ(number(db, "SELECT ThresholdPercentage FROM MMLibrary WHERE LibraryId = 1"), 80);
             EXPECT_EQ(db.count("Tasks"), 0);
             EXPECT_EQ(db.count("Schedules"), 0);
           }});
}

}  // namespace
