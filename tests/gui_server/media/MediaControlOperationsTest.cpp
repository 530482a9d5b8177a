// The media control request's operations on media, one table on the
// library control fixture (users 1: administers library 1, 2: library 2,
// 3: no right, 4: every library; media 21 "B1" and 22 "B2" in library 1),
// each case with the rows it needs beyond it: the one answer of each
// request (or the plain failure of a scheduled request that scheduled
// nothing), the audit records and the rows and outside calls it left.
// Refused and failed requests leave no row the failure did not reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/LibraryControlFixture.h"
#include "platform/jobs/EvScheduleMgr.h"
#include "support/CaseNames.h"

namespace {

using mm::db::SqlRow;
using mm::effects::Family;
using mm::test::Element;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;

constexpr char kMediaHandler[] = "EvMediaMgr::onMsgMediaControl";
const std::string kNotScheduled = "plain 0 The scheduled request was not completed: nothing was scheduled.";
const Element kLibrary1 = i32(4108, 1);
const Element kScheduled = {4060, words({0, 1, 0, 0})};

Element media(int id) { return i32(4114, id); }
Element text(unsigned int type, const std::string& value) { return {type, value + '\0'}; }

// Export location 3 "Vault", which user 1 manages.
void vaultOfOperator(TestDb& db) {
  db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
  grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityExportLocation, 3);
}
// User 1 manages every export location: he may add one.
void addsLocations(TestDb& db) {
  grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityExportLocation, 0);
}
// Export location 3 "Vault", which no user manages.
void vault(TestDb& db) {
  db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
}

// The rows of SQL as "a:b c:d".
std::string rowsOf(TestDb& db, const std::string& sql) {
  std::string out;
  for (const auto& row : db.rows(sql)) {
    if (!out.empty()) out += ' ';
    for (size_t i = 0; i < row.size(); ++i) out += (i ? ":" : "") + mm::db::asText(row[i]);
  }
  return out;
}

void addMedium(TestDb& db, int id, const std::string& barcode, int library, int inGroup = 1) {
  db.insert("MMMedia", {{"MediaId", id}, {"BarCode", barcode}, {"LibraryId", library}, {"IsInMediaGroup", inGroup}});
}

// Medium MEDIAID gets side and volume ID (the same number).
void addVolume(TestDb& db, int mediaId, int id) {
  db.insert("MMMediaSide", {{"MediaSideId", id}, {"MediaId", mediaId}, {"SideName", "side" + std::to_string(id)}});
  db.insert("MMVolume", {{"VolumeId", id}, {"MediaId", mediaId}, {"MediaSideId", id}, {"VolumeFlags", 1}});
}

// COUNT jobs from FIRSTJOB, each with one file and one chunk on VOLUMEID,
// copy COPYID.
void addJobs(TestDb& db, int volumeId, int firstJob, int count, int copyId = 7) {
  for (int job = firstJob; job < firstJob + count; ++job) {
    db.insert("archFile", {{"id", job}, {"domionId", 2}, {"jobId", job}});
    db.insert("archChunk", {{"id", job}, {"domionId", 2}, {"volumeId", volumeId}});
    db.insert("archChunkMapping",
              {{"archFileId", job}, {"domionId", 2}, {"archCopyId", copyId}, {"archChunkId", job}, {"chunkDomionId", 2}});
    db.insert("archFileCopy", {{"archFileId", job}, {"domionId", 2}, {"archCopyId", copyId}, {"isValid", 1}});
  }
}

void addSpareGroup(TestDb& db, int id, const std::string& name, int library) {
  db.insert("MMSpareGroup", {{"SpareGroupId", id}, {"SpareGroupName", name}, {"LibraryId", library}});
}

// USER manages LIBRARY (the right of the move to a spare group).
void manager(TestDb& db, int user, int library) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", library},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

void answer(const char* operation, int code) { mm::test::answer(Family::LibraryHardware, operation, "", code); }

std::string jobList(int first, int count) {
  std::string out;
  for (int job = first; job < first + count; ++job) out += (out.empty() ? "" : ", ") + std::to_string(job);
  return out;
}

std::vector<RequestCase> cases() {
  return {
      // Rights and the steps before each operation.
      {"no right on the library of the media: refused, nothing left",
       kViewer,
       {media(21), media(22), op(2)},
       {"2 0 User [3] does not have the right to administer library [1]."}},
      {"a medium of another library is refused before any change",
       kOperator,
       {kLibrary1, media(21), media(23), op(2)},
       {"2 0 Medium [23] is not in library [1]: it is in library [2]."},
       {},
       {},
       [](TestDb& db) { addMedium(db, 23, "C3", 2); },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT MediaId FROM MMMedia ORDER BY 1"), "21 22 23"); }},
      {"a new destination location is created before the operation, recorded",
       kOperator,
       {kLibrary1, {8464, words({0, 2}) + "Vault" + '\0'}, op(151)},
       {"151 1"},
       {"54000099 53/1 55000122[Vault] 55000123[]"},
       {},
       addsLocations,
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT ExportLocation, Type FROM MMExportLocation"), "Vault:1"); }},
      {"a new destination location by a user who may not add one: refused before the operation",
       kOperator,
       {kLibrary1, media(21), {8464, words({0, 2}) + "Vault" + '\0'}, op(2)},
       {"2 0 User [1] does not have the required right on entity [0]. User [1] does not have the right to "
        "administer library [0]."}},
      {"a failed location creation answers its failure and runs no operation",
       kOperator,
       {kLibrary1, {8467, words({0, 0}) + std::string(300, 'x') + '\0'}, media(21), op(2)},
       {"2 0 *"}},

      // Scheduling.
      {"scheduled export of three media stores its task and schedule",
       kOperator,
       {kLibrary1, text(2333, "weekly"), kScheduled, media(21), media(22), media(23), i32(8351, 1), op(5)},
       {"5 1"},
       {"5400002e 9/1 550000bf[Tape library one] 55000005[B1, B2, C3]"},
       {},
       [](TestDb& db) { addMedium(db, 23, "C3", 1); },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT kind, ownerUserId FROM Tasks"), "5775:1");
         const std::string arguments = mm::db::asText(db.rows("SELECT arguments FROM Tasks")[0][0]);
         EXPECT_NE(arguments.find("\"parameters\":[{\"element\":4114,\"value\":21},{\"element\":4114,\"value\":22},"
                                  "{\"element\":4114,\"value\":23},{\"element\":4108,\"value\":1},"
                                  "{\"element\":8351,\"value\":1},{\"element\":4001,\"value\":5}]"),
                   std::string::npos)
             << arguments;
         EXPECT_EQ(rowsOf(db, "SELECT kind, description FROM Schedules"), "4:weekly");
         EXPECT_TRUE(mm::test::callTexts(db).empty());
       }},
      {"a scheduled request whose task cannot be stored leaves no row",
       kOperator,
       {kLibrary1, kScheduled, media(21), op(5)},
       {kNotScheduled},
       {},
       {},
       [](TestDb& db) {
         db.exec("CREATE TRIGGER RefuseTask BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("Schedules"), 0);
       }},
      {"a schedule the schedule service refuses answers a failure, not success",
       kOperator,
       {kLibrary1, kScheduled, media(21), op(5)},
       {"0 0 The scheduled request was not completed: nothing was scheduled."},
       {},
       {},
       [](TestDb&) {
         mm::jobs::setScheduleServiceForTest(
             [](MessageInfo*, int, ScheduleViewSetItem*, EvScheduleMgr*, EvAlertEx&) -> EvScheduleMgr* { return nullptr; });
       },
       [](TestDb& db) {
         mm::jobs::setScheduleServiceForTest(nullptr);
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("Schedules"), 0);
       }},
      {"a scheduled delete is rolled back with the request",
       kOperator,
       {kLibrary1, kScheduled, media(21), op(2)},
       {kNotScheduled}},
      {"a scheduled export and delete is refused before its outside call",
       kOperator,
       {kLibrary1, kScheduled, media(21), op(59)},
       {"59 0 Library operation 59 (export and delete a medium) is not run in a scheduled request: it calls the library or another service."},
       {},
       {},
       [](TestDb&) { answer("exportMedia", 0); },
       [](TestDb& db) { EXPECT_TRUE(mm::test::callTexts(db).empty()); }},

      // Deletion, export and moves.
      {"export by media, the hardware answers 41008: done",
       kOperator,
       {kLibrary1, media(21), text(4118, "Vault"), op(5)},
       {"5 1"},
       {"5400002e 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb&) { answer("exportMediaBulk", 41008); },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"LibraryHardware exportMediaBulk 1"});
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, ExportError FROM MMExportRequest"), "21:41008");
       }},
      {"export by media, the library and the medium renamed at the hardware's call: recorded as stored after it",
       kOperator,
       {kLibrary1, media(21), text(4118, "Vault"), op(5)},
       {"5 1"},
       {"5400002e 9/1 550000bf[Library renamed] 55000005[B1-new]"},
       {},
       [](TestDb&) { answer("exportMediaBulk", 0); },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"LibraryHardware exportMediaBulk 1"});
         EXPECT_EQ(rowsOf(db, "SELECT BarCode FROM MMMedia WHERE MediaId = 21"), "B1-new");
       },
       nullptr,
       nullptr,
       {"UPDATE MMLibrary SET AliasName = 'Library renamed' WHERE LibraryId = 1",
        "UPDATE MMMedia SET BarCode = 'B1-new' WHERE MediaId = 21"}},
      // The location the text names is asked as every export asks it: the
      // manage right on it (a text that names no stored location reaches
      // none, as above).
      {"export by media to a location the user does not manage: no export",
       kOperator,
       {kLibrary1, media(21), text(4118, "vault"), op(5)},
       {"5 0 User [1] does not have the required right on entity [3]."},
       {},
       {},
       [](TestDb& db) {
         vault(db);
         answer("exportMediaBulk", 0);
       },
       [](TestDb& db) {
         EXPECT_TRUE(mm::test::callTexts(db).empty());
         EXPECT_EQ(db.count("MMExportRequest"), 0);
       }},
      {"export by media to a location the user manages",
       kOperator,
       {kLibrary1, media(21), text(4118, "vault"), op(5)},
       {"5 1"},
       {"5400002e 9/1 550000bf[Tape library one] 55000005[B1]"},
       {},
       [](TestDb& db) {
         vaultOfOperator(db);
         answer("exportMediaBulk", 0);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT MediaId, ExportLocationId FROM MMExportRequest"), "21:3"); }},
      {"scheduled export storing a location the user does not manage: nothing stored",
       kOperator,
       {kLibrary1, kScheduled, media(21), text(4118, "Vault"), op(5)},
       {"5 0 User [1] does not have the required right on entity [3]."},
       {},
       {},
       vault,
       [](TestDb& db) { EXPECT_EQ(db.count("Tasks"), 0); }},
      {"export by media, the hardware does not answer",
       kOperator,
       {kLibrary1, media(21), op(5)},
       {"5 0 exportMediaBulk: not reachable"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(db.count("MMExportRequest"), 0); }},
      {"export without media or slots exports nothing and is audited",
       kOperator,
       {kLibrary1, op(5)},
       {"5 1"},
       {"5400002e 9/1 550000bf[Tape library one]"}},
      {"export by slot exports the media in the named slots",
       kOperator,
       {kLibrary1, text(8320, "S1"), op(5)},
       {"5 1"},
       {"5400002e 9/1 550000bf[Tape library one]"},
       {},
       [](TestDb& db) {
         db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
         db.insert("MMSlot", {{"SlotId", 1}, {"SlotName", std::string("S1")}, {"BayId", 1}, {"MediaId", 22}});
         answer("exportMediaBySlot", 0);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT MediaId FROM MMExportRequest"), "22"); }},
      {"export and delete handles only the last medium",
       kOperator,
       {kLibrary1, media(21), media(22), op(59)},
       {"59 1"},
       {"54000034 9/1 550000bf[Tape library one] 55000005[B2]"},
       {},
       [](TestDb&) { answer("exportMedia", 0); },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT MediaId FROM MMMedia"), "21"); }},
      {"move to a spare group deleting 120 jobs",
       kOperator,
       {kLibrary1, media(21), i32(4111, 5), op(18)},
       {"18 1"},
       {"54000035 9/1 550003f1[] 550000bf[Tape library one] 550000c2[scratch] 55000005[B1] 55000003[" + jobList(1, 50) +
        "] 55000003[" + jobList(51, 50) + "] 55000003[" + jobList(101, 20) + "] 55000004[]"},
       {},
       [](TestDb& db) {
         db.exec("UPDATE MMMedia SET IsInMediaGroup = 1 WHERE MediaId = 21");
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", int{kOperator}},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityLibrary},
                                       {"EntityId", 1},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
         addSpareGroup(db, 5, "scratch", 1);
         addVolume(db, 21, 31);
         addJobs(db, 31, 1, 120);
       },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, SpareGroupId, IsInMediaGroup FROM MMMedia WHERE MediaId = 21"), "21:5:0");
         EXPECT_EQ(db.count("archChunk"), 0);
       }},
      // The targets of a move are checked as its media are.
      {"move to a spare group of another library",
       kOperator,
       {kLibrary1, media(21), i32(4111, 6), op(18)},
       {"18 0 Spare group [6] is not a group of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) {
         manager(db, kOperator, 1);
         addSpareGroup(db, 6, "disk scratch", 2);
         addVolume(db, 21, 31);
         addJobs(db, 31, 1, 2);
       }},
      // The refusal names its reason: the user administers every library.
      {"move to a spare group of another library by a user who administers every library",
       kDomainAdmin,
       {kLibrary1, media(21), i32(4111, 6), op(18)},
       {"18 0 Spare group [6] is not a group of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) {
         manager(db, kDomainAdmin, 1);
         addSpareGroup(db, 6, "disk scratch", 2);
       }},
      {"move to a spare group that does not exist",
       kOperator,
       {kLibrary1, media(21), i32(4111, 9), op(18)},
       {"18 0 User [1] does not have the required right on entity [9]."},
       {},
       {},
       [](TestDb& db) { manager(db, kOperator, 1); }},
      {"move to a spare group with a medium of another library",
       kOperator,
       {kLibrary1, media(21), media(23), i32(4111, 5), op(18)},
       {"18 0 Medium [23] is not in library [1]: it is in library [2]."},
       {},
       {},
       [](TestDb& db) {
         manager(db, kOperator, 1);
         addSpareGroup(db, 5, "scratch", 1);
         addMedium(db, 23, "C3", 2);
       }},
      {"migrate spares into a library the user does not administer",
       kOperator,
       {kLibrary1, media(21), i32(8272, 2), i32(4111, 6), op(45)},
       {"45 0 User [1] does not have the right to administer library [2]."},
       {},
       {},
       [](TestDb& db) { addSpareGroup(db, 6, "disk scratch", 2); }},
      {"move between libraries into a library the user does not administer",
       kOperator,
       {kLibrary1, media(21), i32(8272, 2), i32(4111, 6), op(145)},
       {"145 0 User [1] does not have the right to administer library [2]."},
       {},
       {},
       [](TestDb& db) { addSpareGroup(db, 6, "disk scratch", 2); }},
      {"move between libraries into a group of another library than the target",
       kDomainAdmin,
       {kLibrary1, media(21), i32(8272, 2), i32(4111, 5), op(145)},
       {"145 0 Spare group [5] is not a group of library [2]: it belongs to library [1]."},
       {},
       {},
       [](TestDb& db) { addSpareGroup(db, 5, "scratch", 1); }},
      {"move to a spare group without the right to manage the library",
       kOperator,
       {kLibrary1, media(21), i32(4111, 5), op(18)},
       {"18 0 *"},
       {},
       {},
       [](TestDb& db) { addSpareGroup(db, 5, "scratch", 1); }},
      {"migrate spare media to another library",
       kDomainAdmin,
       {kLibrary1, media(21), i32(8272, 2), i32(4111, 6), op(45)},
       {"45 1"},
       {"5400002d 9/1 550000bf[Tape library one] 550000c0[Disk library one] 550000c1[disk scratch] 55000005[B1]"},
       {},
       [](TestDb& db) { addSpareGroup(db, 6, "disk scratch", 2); },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, LibraryId, SpareGroupId FROM MMMedia ORDER BY 1"), "21:2:6 22:1:0");
       }},
      {"move between libraries of all media of the library",
       kDomainAdmin,
       {kLibrary1, i32(8272, 2), i32(4111, 6), op(145)},
       {"145 1"},
       {"540000b4 9/1 550000bf[Tape library one] 550000c0[Disk library one] 550000c1[disk scratch]"},
       {},
       [](TestDb& db) { addSpareGroup(db, 6, "disk scratch", 2); },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, LibraryId, SpareGroupId FROM MMMedia ORDER BY 1"), "21:2:6 22:2:6");
       }},
      {"move between libraries, library without media",
       kDiskOperator,
       {i32(4108, 2), i32(8272, 1), op(145)},
       {"145 0 The media to work on could not be listed: the search failed or found none."}},

      // Status and attributes.
      {"properties of one medium: barcode and location",
       kOperator,
       {kLibrary1, media(21), {2251, std::string("N1") + '\0'}, text(4118, "Vault"), op(15)},
       {"15 1"},
       {"54000037 46/21 55000005[B1] 550000c5[N1] 550000c6[Vault]"},
       {},
       vaultOfOperator,
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT BarCode, ExportLocationId FROM MMMedia WHERE MediaId = 21"), "N1:3"); }},
      {"properties of one medium: the description is applied and audited",
       kOperator,
       {kLibrary1, media(21), text(8158, "new-"), text(8158, "description"), op(15)},
       {"15 1"},
       {"54000037 46/21 55000005[B1] 55000201[]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMedia SET Descript = 'Weekly full backups'"); },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, Descript FROM MMMedia ORDER BY 1"),
                   "21:new-description 22:Weekly full backups");
       }},
      {"properties that change nothing write no record", kOperator, {kLibrary1, media(21), op(15)}, {"15 1"}},
      {"properties: a new container by name holds 50 media",
       kOperator,
       {kLibrary1, idText(8107, 0, "BOXM"), media(21), op(15)},
       {"15 1"},
       {"5400002b 9/1 550000bb[BOXM]", "54000037 46/21 55000005[B1] 550000c7[BOXM]"},
       {},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT ContainerName, Flag, Capacity FROM MMContainer"), "BOXM:0:50");
         EXPECT_EQ(rowsOf(db, "SELECT m.MediaId FROM MMMedia m JOIN MMContainer c ON m.ContainerId = c.ContainerId"),
                   "21");
       }},
      {"properties of one medium at a location the user does not manage: nothing changed",
       kOperator,
       {kLibrary1, media(21), text(4118, "Vault"), op(15)},
       {"15 0 User [1] does not have the required right on entity [3]."},
       {},
       {},
       vault},
      {"properties of one medium: a location name that names none answers the invalid location",
       kOperator,
       {kLibrary1, media(21), text(4118, "Nowhere"), op(15)},
       {"15 0 Invalid export location."}},
      {"properties of two media: a location name that names none answers the invalid location",
       kOperator,
       {kLibrary1, media(21), media(22), text(4118, "Nowhere"), op(15)},
       {"15 0 Invalid export location."}},
      // The properties are one change: a failure part-way undoes the
      // location set before it, and its audit record goes with it.
      {"properties: the container fails after the location was set",
       kOperator,
       {kLibrary1, media(21), media(22), text(4118, "Vault"), idText(8107, 9, "Box 9"), op(15)},
       {"15 0 *"},
       {},
       {},
       vaultOfOperator,
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT ExportLocationId, ContainerId FROM MMMedia ORDER BY MediaId"), "0:0 0:0"); }},
      {"properties: a new container whose media cannot take it leaves no container, location or record",
       kOperator,
       {kLibrary1, media(21), media(22), text(4118, "Vault"), idText(8107, 0, "Box 1"), op(15)},
       {"15 0 *"},
       {},
       {},
       [](TestDb& db) {
         vaultOfOperator(db);
         db.exec("CREATE TRIGGER refuseContainer BEFORE UPDATE OF ContainerId ON MMMedia "
                 "BEGIN SELECT RAISE(ABORT, 'container refused'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT ExportLocationId, ContainerId FROM MMMedia ORDER BY MediaId"), "0:0 0:0");
         EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM MMContainer"), "0");
       }},
      {"an unknown code creates no container",
       kOperator,
       {kLibrary1, idText(8107, 0, "ORPHANBOX"), op(99)},
       {"99 0 Unknown library operation [99]."}},
      {"a refused medium creates no container or location",
       kOperator,
       {kLibrary1, idText(8107, 0, "ORPHANBOX"), {8464, words({0, 2}) + "Vault 2" + '\0'}, media(21), i32(4114, 99),
        op(15)},
       {"15 0 User [1] does not have the required right on entity [99]."},
       {},
       {},
       addsLocations},
      {"mark full refuses a spare medium before any change",
       kOperator,
       {kLibrary1, media(22), media(21), op(43)},
       {"43 0 Cannot mark spare media [B1] to full or appendable."},
       {},
       {},
       [](TestDb& db) {
         db.exec("UPDATE MMMedia SET IsInMediaGroup = 1 WHERE MediaId = 22");
         addVolume(db, 21, 31);
         addVolume(db, 22, 32);
       }},
      {"mark status 4",
       kOperator,
       {kLibrary1, media(21), media(22), op(66)},
       {"66 1"},
       {"5400003a 46/21 55000005[B1, B2]"},
       {},
       [](TestDb& db) {
         addVolume(db, 21, 31);
         addVolume(db, 22, 32);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT VolumeId, VolumeFlags FROM MMVolume ORDER BY 1"), "31:4 32:4"); }},
      {"erasable state 3 is not supported",
       kOperator,
       {kLibrary1, media(21), i32(9221, 3), op(73)},
       {"73 0"}},
      {"erasable state of every side of the media",
       kOperator,
       {kLibrary1, media(21), media(22), i32(9221, 2), op(73)},
       {"73 1"},
       {},
       {},
       [](TestDb& db) {
         addVolume(db, 21, 31);
         addVolume(db, 22, 32);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT MediaSideId, ErasableState FROM MMMediaSide ORDER BY 1"), "31:2 32:2"); }},
      {"scratch by barcode",
       kOperator,
       {kLibrary1, {2251, std::string("B2") + '\0'}, op(123)},
       {"123 1"},
       {},
       {},
       [](TestDb& db) {
         addVolume(db, 21, 31);
         addVolume(db, 22, 32);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT VolumeId, VolumeFlags FROM MMVolume ORDER BY 1"), "31:1 32:5"); }},
      // The media done stay, with the record naming them, and the failure
      // answer counts them; the medium that failed is left as it was.
      {"recycle four media, one fails: the three done stay with their record",
       kOperator,
       {kLibrary1, media(21), media(22), media(25), media(23), i32(4109, 5), op(130)},
       {"130 0 3 of 4 media were recycled into the spare media group; the others could not be."},
       {"5400004a 46/23 55000005[B1, B2, C3]"},
       {},
       [](TestDb& db) {
         addMedium(db, 23, "C3", 1);
         addMedium(db, 25, "D5", 1);
         addSpareGroup(db, 5, "scratch", 1);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 25"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, SpareGroupId FROM MMMedia ORDER BY 1"), "21:5 22:5 23:5 25:0");
       }},
      {"recycle two media, the second fails: the first stays with its record",
       kOperator,
       {kLibrary1, media(21), media(22), i32(4109, 5), op(130)},
       {"130 0 1 of 2 media were recycled into the spare media group; the others could not be."},
       {"5400004a 46/21 55000005[B1]"},
       {},
       [](TestDb& db) {
         addSpareGroup(db, 5, "scratch", 1);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 22"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT MediaId, SpareGroupId FROM MMMedia ORDER BY 1"), "21:5 22:0"); }},
      {"prevent reuse of two media, the second fails: the first stays with its record",
       kOperator,
       {kLibrary1, media(21), media(22), i32(4109, 5), op(127)},
       {"127 0 1 of 2 media were kept from reuse; the others could not be."},
       {"54000049 46/21 55000005[B1]"},
       {},
       [](TestDb& db) {
         addSpareGroup(db, 5, "scratch", 1);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 22"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(rowsOf(db, "SELECT MediaId, SpareGroupId FROM MMMedia ORDER BY 1"), "21:5 22:0");
       }},
      // Scheduled: the schedule's rollback keeps none either.
      {"scheduled prevent reuse of two media, the second fails: none stays",
       kOperator,
       {kLibrary1, kScheduled, i32(4109, 5), media(21), media(22), op(127)},
       {"127 0 No medium could be kept from reuse."},
       {},
       {},
       [](TestDb& db) {
         addSpareGroup(db, 5, "scratch", 1);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 22"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       }},
      {"scheduled recycle of two media, the first fails: none stays",
       kOperator,
       {kLibrary1, kScheduled, i32(4109, 5), media(21), media(22), op(130)},
       {"130 0 No medium could be recycled into the spare media group."},
       {},
       {},
       [](TestDb& db) {
         addSpareGroup(db, 5, "scratch", 1);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 21"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       }},
      {"prevent reuse, none done",
       kOperator,
       {kLibrary1, media(21), i32(4109, 5), op(127)},
       {"127 0 No medium could be kept from reuse."},
       {},
       {},
       [](TestDb& db) {
         addSpareGroup(db, 5, "scratch", 1);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 21"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       }},
      // The group media are kept in or recycled into is one of the request's
      // library's groups.
      {"prevent reuse into a spare group that does not exist",
       kOperator,
       {kLibrary1, media(21), i32(4109, 9), op(127)},
       {"127 0 User [1] does not have the required right on entity [9]."}},
      {"prevent reuse into a spare group of another library",
       kDomainAdmin,
       {kLibrary1, media(21), i32(4109, 6), op(127)},
       {"127 0 Spare group [6] is not a group of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) { addSpareGroup(db, 6, "disk scratch", 2); }},
      {"recycle into a spare group of another library",
       kDomainAdmin,
       {kLibrary1, media(21), i32(4109, 6), op(130)},
       {"130 0 Spare group [6] is not a group of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) { addSpareGroup(db, 6, "disk scratch", 2); }},
      {"clear the attribute",
       kOperator,
       {kLibrary1, media(21), op(151)},
       {"151 1"},
       {"540000ba 46/21 55000005[B1]"},
       {},
       [](TestDb& db) { db.exec("UPDATE MMMedia SET Attributes = 268435457 WHERE MediaId = 21"); },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT Attributes FROM MMMedia WHERE MediaId = 21"), "1"); }},

      // Jobs on media and barcodes.
      {"job state of 51 jobs: two parameters of ids",
       kOperator,
       {kLibrary1, media(21), op(133)},
       {"133 1"},
       {"54000020 46/21 5500001a[SP1] 5500001b[Primary] 55000019[B1] 55000003[" + jobList(1, 50) + "] 55000003[51]"},
       {},
       [](TestDb& db) {
         db.insert("archGroup", {{"id", 3}, {"name", std::string("SP1")}});
         db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 3}, {"name", std::string("Primary")}});
         addVolume(db, 21, 31);
         addJobs(db, 31, 1, 51);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT DISTINCT isValid FROM archFileCopy"), "0"); }},
      {"recopy the jobs of a medium",
       kOperator,
       {kLibrary1, media(21), op(144)},
       {"144 1"},
       {},
       {},
       [](TestDb& db) {
         addVolume(db, 21, 31);
         addJobs(db, 31, 1, 2);
       },
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT DISTINCT isValid FROM archFileCopy"), "0"); }},
      {"rename barcodes with a prefix",
       kOperator,
       {kLibrary1, media(22), media(21), idText(8177, 2, "X"), op(117)},
       {"117 1"},
       {"54000151 9/1 5500031e[Tape library one,X] 550006a7[B1,XB1] 550006a7[B2,XB2]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(rowsOf(db, "SELECT BarCode FROM MMMedia ORDER BY MediaId"), "XB1 XB2"); }},
      {"a rename the procedure refuses",
       kOperator,
       {kLibrary1, media(21), idText(8177, 2, "B"), op(117)},
       {"117 0 The barcodes could not be renamed with [B]: the rename was refused."},
       {},
       {},
       [](TestDb& db) { addMedium(db, 23, "BB1", 1); }},
  };
}

class MediaControlOperationsTest : public testing::TestWithParam<RequestCase> {};

TEST_P(MediaControlOperationsTest, AnswersAndLeavesWhatItMay) { runCase(GetParam(), kMediaHandler); }

INSTANTIATE_TEST_SUITE_P(Table, MediaControlOperationsTest, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
