// The media control operations that hand work to a library, the task
// services or a library's server: identification, inventory and erase
// tasks, mounts, media movement, picking for refreshing and prefetch, as
// one table over LibraryControlFixture.h (runCase through the media control
// handler): each checked for its replies, audit records, the rows it left
// and the outside calls it made.  Library 1 holds media 21 "B1" and 22
// "B2"; medium 23 "C1" lies in library 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/LibraryControlFixture.h"
#include "platform/log/LogSink.h"
#include "platform/effects/Effects.h"
#include "support/CaseNames.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;
using Case = RequestCase;

// Both runCase in the table and callHost in the last test are given this name, so all requests
// here enter through the same handler.
constexpr char kMediaHandler[] = "EvMediaMgr::onMsgMediaControl";
// The library part of the expected audit records. kMovedRecord is built from it, and objects at
// namespace scope are initialised in the order they are defined in a file, so it has to stay above
// that constant.
const std::string kLibraryOne = "550000bf[Tape library one]";
// Several causes end in this one reply: a failed command, a refused barcode or host, and a library
// that could not prefetch. The rows that expect it therefore also check the recorded calls to tell
// the causes apart.
const std::string kNotPrefetched = "169 0 The media could not be prefetched on every library.";

// An element sets its value for the operations that follow it. A request may name library 2 first,
// run an operation, and then send this element to switch to library 1 before the next one.
const Element kLibrary1 = i32(4108, 1);
// Domain 2 is the one that the rows of sharedJob carry too. A single row sends 7 instead, to show
// that a foreign domain is refused whatever rights the user holds in it.
const Element kDomain = i32(4106, 2);
// Placed before an operation, this element opens the request's schedule. A following export then
// stores its task and schedule, while operations that call outside are refused until that has
// happened.
const Element kScheduled = {4060, words({0, 1, 0, 0})};
const std::string kScheduleStored =
    "Library operation 5 (export media) is not run: the request's schedule was already stored by an earlier "
    "operation.";
// Repeated media add up to a list kept in request order: medium(22) then medium(21) is recorded as
// [B2, B1]. The list stays in force for later operations of the same request.
Element medium(int id) { return i32(4114, id); }
Element slot(int id, const char* name) { return idText(8329, id, name); }
// The text is sent with one closing NUL byte. The expected records and calls show it without that
// byte, so "N8" goes in as three bytes and comes back as [N8].
Element barcode(const std::string& text) { return {2251, text + '\0'}; }

// Prepares the answer to one library call and has to run before the request does. Without a
// prepared answer the call fails, which the row about the unreadable slot map relies on.
void hardware(const char* operation, int code, const char* output = "") {
  mm::test::answer(Family::LibraryHardware, operation, "", code, output);
}

// Library 1's information row needs its default scratch group; READER: a
// barcode reader.
void libraryInfo(TestDb& db, int reader) {
  // Needed by operation 35 with slots: without this group the library's properties cannot be read
  // and the operation fails. Operation 35 by barcode and operation 74 succeed in rows that do not
  // call this.
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")}, {"LibraryId", 1},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
  // The flag decides how operation 35 treats slots: 0 leads to an inventory task, 1 to a direct
  // identifyNewMediaBySlotId call.
  db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = :r WHERE LibraryId = 1", {reader});
}

// USER holds the media movement policy right on the whole domain and the
// media movement right on library 1.
void mover(TestDb& db, int user) {
  // Entity id 0 makes the grant cover all entities of that kind. The second grant is limited to
  // library 1 on purpose, so that rows naming library 2 can be refused.
  grant(db, user, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
  grant(db, user, mm::security::kRightMediaMovement, mm::security::kEntityLibrary, 1);
}

// A mover who may also send media to every export location and container
// and add them.
void placesMover(TestDb& db, int user) {
  // Builds on mover, so a row that needs the extra rights calls only this. Rows that expect a
  // refusal over a location or container call mover alone and grant single locations where needed.
  mover(db, user);
  grant(db, user, mm::security::kRightManage, mm::security::kEntityExportLocation, 0);
  grant(db, user, mm::security::kRightManage, mm::security::kEntityContainer, 0);
}

// Rows that send medium 23 or barcode C1 as a medium of library 2 call this first. Together with
// media 21 and 22 it makes three MMMedia rows, the number one scheduled row counts afterwards.
void otherMedium(TestDb& db) {
  db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("C1")}, {"LibraryId", 2}});
}

// The texts include the arguments, so a comparison fixes both which calls were made and what was
// passed. A few rows use callTexts instead, where only the call itself matters.
std::vector<std::string> calls(TestDb& db) { return mm::test::callTextsWithArguments(db); }

// "kind entityType/entityId: arguments" of each task.
std::vector<std::string> tasks(TestDb& db) {
  // Ordered by id, so the tasks come in the order they were stored. The arguments are compared as
  // stored JSON text, which means a change in key order or spacing fails the rows as well.
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT kind, entityType, entityId, arguments FROM Tasks ORDER BY id"))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + "/" + mm::db::asText(row[2]) + ": " +
                  mm::db::asText(row[3]));
  return out;
}

// The installation's folder and the host of library 1's active controller.
void prefetchHost(TestDb& db, const std::string& host) {
  // The value is the start of the key path in sshCall: "/opt/mm" gives "/opt/mm/ssh/prefetch_key".
  // Changing one means changing the other.
  db.insert("Registry", {{"Section", std::string("Base")}, {"Name", std::string("dORVEXHOME")},
                         {"Value", std::string("/opt/mm")}});
  // An update, so client 11 must already be in the database when this runs. That makes addFixture
  // a precondition.
  db.exec("UPDATE APP_Client SET net_hostname = :h WHERE id = 11", {host});
}

// The expected ssh call for one barcode. The host is fixed to vtl1.local, so it matches only after
// prefetchHost was given that name. The "--" ends ssh's options, so what follows is read as host
// and command. Several barcodes mean several calls.
std::string sshCall(const std::string& barcode) {
  return "Process ssh : [\"ssh\",\"-o\",\"BatchMode=yes\",\"-i\",\"/opt/mm/ssh/prefetch_key\",\"-T\",\"-n\","
         "\"-a\",\"-x\",\"-l\",\"root\",\"--\",\"vtl1.local\",\"/opt/fsc/bin/vlmcmd\",\"prefetch\",\"-v\",\"" +
         barcode + "\"]";
}

// Job 900 has data on media 21 and 22.
void sharedJob(TestDb& db) {
  // One file of job 900 is the link between the two media: everything below hangs on archFile 1.
  db.insert("archFile", {{"id", 1}, {"domionId", 2}, {"jobId", 900}});
  // The medium's id doubles as the id of its volume, side and chunk, so medium 21 leads to volume
  // 21, chunk 21 and then file 1.
  for (int medium : {21, 22}) {
    db.insert("MMVolume", {{"VolumeId", medium}, {"MediaId", medium}, {"MediaSideId", medium}});
    db.insert("archChunk", {{"id", medium}, {"domionId", 2}, {"volumeId", medium}});
    // Both passes name file 1, so its data lies on media 21 and 22 alike. That is what makes
    // operation 163 on medium 21 alone report medium 22 as well.
    db.insert("archChunkMapping", {{"archFileId", 1}, {"domionId", 2}, {"archCopyId", 1}, {"archChunkId", medium},
                                   {"chunkDomionId", 2}, {"physicalsize", 10}});
  }
}

// Sorted by medium, so the result does not depend on the order of picking. An empty list means
// nothing is picked, either because it was refused or because it was unpicked.
std::vector<std::string> picked(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT MediaId FROM MMMediaRefreshing ORDER BY MediaId"))
    out.push_back(mm::db::asText(row[0]));
  return out;
}

// The call that hands a stored task to the job service. "77" is the job context the tasks also
// carry, and the fourth value is the user: "1" here, "3" in the rows sent by kViewer. The fifth is
// "1" here and "2" in the row where an export stored its task first.
const std::string kRunTask = "RemoteService convertToTask JobManager: [\"77\",\"2\",\"0\",\"1\",\"1\",\"4\"]";

// Medium 21 moved to library 2's spare group 6 (145), then an operation on
// library 1: the frame asks the medium's right where the request's own move
// left it, so the request goes on (the domain's administrator, and the
// operator who administers library 2 too).
const std::vector<Element> kMoveToLibrary2 = {kDomain, kLibrary1, medium(21), i32(8272, 2), i32(4111, 6), op(145)};
// The audit record of the move, from library 1 to library 2's group. The group name has to match
// the one moveTarget inserts. The row whose second operation is refused expects no such record,
// because the move is undone with it.
const std::string kMovedRecord =
    "540000b4 9/1 " + kLibraryOne + " 550000c0[Disk library one] 550000c1[disk scratch]";

// Puts the move in front of the given elements. The move's domain, library and medium elements
// stay in force for the second operation, which is why that one needs to name neither library 1
// nor medium 21 again.
std::vector<Element> afterTheMove(std::vector<Element> then) {
  std::vector<Element> all = kMoveToLibrary2;
  all.insert(all.end(), then.begin(), then.end());
  return all;
}

// Gives the move its destination, group 6 of library 2. Without it operation 145 would have no
// group to move to and the second operation would not be reached.
void moveTarget(TestDb& db) {
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("disk scratch")}, {"LibraryId", 2},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
  // Each line of the map is a slot id and the barcode in it, so "9 N8" makes barcode N8 resolve to
  // slot 9 in the identification that follows.
  hardware("getNewMediaSlotMap", 0, "9 N8\n");
  hardware("identifyNewMediaBySlotId", 0);
}

// Yields five rows: two operations for each of two users, and one refusal. They differ in who is
// allowed to go on once medium 21 lies in library 2.
std::vector<Case> moveThenOperate() {
  std::vector<Case> out;
  // Holds the user with the names of that user's two rows, so the rows themselves can be written
  // once in the loop.
  struct Names {
    int user;
    const char* identify;
    const char* inventory;
  };
  const Names users[] = {
      {kDomainAdmin, "145 then 35 by barcode, by the domain's administrator",
       "145 then 74, by the domain's administrator"},
      {kOperator, "145 then 35 by barcode, by the administrator of both libraries",
       "145 then 74, by the administrator of both libraries"},
  };
  for (const auto& [user, identify, inventory] : users) {
    // The user is copied into the lambda through an initialiser because C++17 does not let a
    // lambda capture a structured binding directly. A copy is also needed because the lambda runs
    // long after the loop has ended.
    const auto prepare = [user = user](TestDb& db) {
      moveTarget(db);
      // The operator needs library 2 as well, since the moved medium is checked where it now lies.
      // The domain's administrator passes without a grant.
      if (user == kOperator) grant(db, kOperator, mm::security::kRightAdminister, mm::security::kEntityLibrary, 2);
    };
    // The second record reads [B1, N8] although operation 35 was given only N8: medium 21 is still
    // in the request's list from the move and is recorded with it.
    out.push_back({identify, user,
                   afterTheMove({barcode("N8"), op(35)}),
                   {"35 1"},
                   {kMovedRecord, "5400002c 9/1 " + kLibraryOne + " 55000005[B1, N8]"},
                   {},
                   prepare,
                   [](TestDb& db) {
                     // The move has to be kept along with the second operation's work, so medium
                     // 21 must be found in library 2 afterwards.
                     EXPECT_EQ(db.committedCount("MMMedia", "MediaId = 21 AND LibraryId = 2"), 1);
                     // Barcode N8 is looked up in library 1's map and found in slot 9, so the
                     // second call ends with a count of one and slot 9.
                     EXPECT_EQ(calls(db), (std::vector<std::string>{
                                              "LibraryHardware getNewMediaSlotMap 1: [\"1\"]",
                                              "LibraryHardware identifyNewMediaBySlotId 1: [\"0\",\"0\",\"1\",\"9\"]"}));
                   }});
    // Operation 74 has no slots here and so does no work of its own. The only audit record is the
    // move's, and the point of the row is that the request was let through.
    out.push_back({inventory, user, afterTheMove({op(74)}), {"74 1"}, {kMovedRecord}, {}, prepare,
                   [](TestDb& db) { EXPECT_EQ(db.committedCount("MMMedia", "MediaId = 21 AND LibraryId = 2"), 1); }});
  }
  // The migration of library 1's spare media names medium 21, which the
  // request itself moved out of library 1: its own check refuses it, and
  // nothing of the request stays (it kept nothing before).
  out.push_back({"145 then 45 of the medium moved away", kDomainAdmin, afterTheMove({i32(8272, 2), op(45)}),
                 {"45 0 Medium [21] is not in library [1]: it is in library [2]."}, {}, {}, moveTarget});
  return out;
}

// Builds the whole table. It only describes requests: the databases are filled later, when a row's
// prepare function runs.
std::vector<Case> cases() {
  std::vector<Case> out = moveThenOperate();
  // A row gives its name, user, elements, expected replies and audit records, then a field left
  // empty throughout, then the preparation and the checks of the database, the run and the log.
  // Trailing fields may be left out, and nullptr skips one in between. A request with several
  // operations expects one reply, for the operation that failed or else the last.
  const std::vector<Case> rest = {
      // Identification of new media (35).
      {"35 with slots on a library without a barcode reader submits an inventory task",
       kOperator,
       {kDomain, kLibrary1, slot(5, "S5"), slot(7, "S7"), op(35)},
       {"35 1"},
       {"5400002c 9/1 " + kLibraryOne + " 55000006[S5, S7]"},
       {},
       [](TestDb& db) { libraryInfo(db, 0); },
       [](TestDb& db) {
         // The task gets only the last slot: value5 is 7, while the audit record lists both S5 and
         // S7. The mode is 6 for this operation and 5 for operation 74, which otherwise stores the
         // same kind of task.
         EXPECT_EQ(tasks(db), std::vector<std::string>{
                                  "4022 9/1: {\"inventoryFlag\":0,\"jobContext\":77,\"libraryId\":1,\"mode\":6,"
                                  "\"userId\":1,\"value3\":-1,\"value4\":-1,\"value5\":7,\"value6\":-1,\"value7\":36}"});
         // The task is not just stored but handed to the job service, with a single call and no
         // library hardware call.
         EXPECT_EQ(calls(db), std::vector<std::string>{kRunTask});
       }},
      {"35 with slots on a library with a barcode reader identifies them by slot",
       kOperator,
       {kDomain, kLibrary1, idText(2225, 0, "LTO7"), i32(4109, 7), slot(5, "S5"), slot(7, "S7"), op(35)},
       {"35 1"},
       {"5400002c 9/1 " + kLibraryOne + " 55000006[S5, S7]"},
       {},
       [](TestDb& db) {
         // With a reader present the same slots go straight to the hardware and no task is stored,
         // so this row and the one before cover both sides of the choice.
         libraryInfo(db, 1);
         hardware("identifyNewMediaBySlotId", 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(tasks(db), std::vector<std::string>{});
         // The second argument is the spare group 7 of the request, then comes the number of
         // slots, 2, and then the slots 5 and 7. All slots are passed here, unlike in the
         // inventory task.
         EXPECT_EQ(calls(db), std::vector<std::string>{
                                  "LibraryHardware identifyNewMediaBySlotId 1: [\"4\",\"7\",\"2\",\"5\",\"7\"]"});
       }},
      {"35 into a spare group of another library is refused before the call",
       kOperator,
       {kDomain, kLibrary1, idText(2225, 0, "LTO7"), i32(4109, 8), slot(5, "S5"), op(35)},
       {"35 0 Spare group [8] is not a group of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) {
         // The reader is set so that this request would take the direct path. Group 8 exists but
         // belongs to library 2, which leaves the group check as the reason to fail.
         libraryInfo(db, 1);
         db.insert("MMSpareGroup", {{"SpareGroupId", 8}, {"SpareGroupName", std::string("Disk pool")}, {"LibraryId", 2},
                                    {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
         // The hardware is ready to answer success, so the failure reply cannot come from the
         // call.
         hardware("identifyNewMediaBySlotId", 0);
       }},
      {"35 with barcodes identifies the slots of the library's map that hold them",
       kOperator,
       {kLibrary1, barcode("N8"), barcode("N9"), op(35)},
       {"35 1"},
       {"5400002c 9/1 " + kLibraryOne + " 55000005[N8, N9]"},
       {},
       [](TestDb&) {
         // The map is larger than the request: N5 was not asked for and its slot 5 must not be
         // identified. N9 and N8 stand in the map in the opposite order to the request.
         hardware("getNewMediaSlotMap", 0, "5 N5\n6 N9\n9 N8\n");
         hardware("identifyNewMediaBySlotId", 0);
       },
       [](TestDb& db) {
         // The slots follow the map's order, not the request's: N8 and N9 were asked for, and 6
         // then 9 is passed. The first two arguments are 0 because the request gives neither a
         // media type nor a spare group.
         EXPECT_EQ(calls(db), (std::vector<std::string>{
                                  "LibraryHardware getNewMediaSlotMap 1: [\"1\"]",
                                  "LibraryHardware identifyNewMediaBySlotId 1: [\"0\",\"0\",\"2\",\"6\",\"9\"]"}));
       }},
      {"35 whose slot map cannot be read answers the failure and writes nothing",
       kOperator,
       {kLibrary1, barcode("N8"), op(35)},
       {"35 0 getNewMediaSlotMap: not reachable"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(calls(db).size(), 1u); }},
      {"35 with neither slots nor barcodes answers an empty failure", kOperator, {kLibrary1, medium(21), op(35)},
       {"35 0"}},
      {"35 whose library information cannot be read answers it and writes no record",
       kOperator,
       {kLibrary1, slot(5, "S5"), op(35)},
       {"35 0 The properties of library [1] could not be read: *"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The library's properties are read before anything is stored or called, because the
         // choice between a task and a direct call depends on them. A failure there leaves no
         // trace.
         EXPECT_EQ(tasks(db), std::vector<std::string>{});
         EXPECT_EQ(calls(db), std::vector<std::string>{});
       }},
      // Inventory (74).
      {"74 submits an inventory task of the last slot",
       kOperator,
       {kDomain, kLibrary1, slot(3, "S3"), op(74)},
       {"74 1"},
       {"5400003c 9/1 " + kLibraryOne + " 55000006[S3]"},
       {},
       nullptr,
       [](TestDb& db) {
         // value5 is the slot's id, 3. No library properties were prepared, so this operation
         // stores its task without looking for a barcode reader.
         EXPECT_EQ(tasks(db), std::vector<std::string>{
                                  "4022 9/1: {\"inventoryFlag\":0,\"jobContext\":77,\"libraryId\":1,\"mode\":5,"
                                  "\"userId\":1,\"value3\":-1,\"value4\":-1,\"value5\":3,\"value6\":-1,\"value7\":36}"});
         EXPECT_EQ(calls(db), std::vector<std::string>{kRunTask});
       }},
      {"74 without slots does nothing", kOperator, {kLibrary1, op(74)}, {"74 1"}},
      // Erase (100, 101).
      {"100 submits an erase task of the last medium",
       kOperator,
       {kDomain, medium(22), medium(21), op(100)},
       {"100 1"},
       {"5400003e 9/1 " + kLibraryOne + " 55000005[B2, B1]"},
       {},
       [](TestDb& db) { grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityLibrary, 1); },
       [](TestDb& db) {
         // Last means last in the request, not the highest id: medium 22 is sent first and 21
         // second, so value4 is 21. The request names no library, and libraryId 1 comes from the
         // medium.
         EXPECT_EQ(tasks(db), std::vector<std::string>{
                                  "4023 9/1: {\"eraseMode\":2,\"jobContext\":77,\"libraryId\":1,\"sequenceNumber\":36,"
                                  "\"userId\":1,\"value1\":7,\"value4\":21,\"value5\":0,\"value6\":-1}"});
         EXPECT_EQ(calls(db), std::vector<std::string>{kRunTask});
       }},
      {"101 without the manage right is refused", kOperator, {kLibrary1, medium(21), op(101)},
       {"101 0 User [1] does not have the right to manage library [1]."}},
      {"101 of a medium of another library is refused",
       kOperator,
       {kLibrary1, medium(23), op(101)},
       {"101 0 Medium [23] is not in library [1]: it is in library [2]."},
       {},
       {},
       [](TestDb& db) {
         otherMedium(db);
         // The manage right is granted so that the right check passes and the refusal can only be
         // about where medium 23 lies.
         grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityLibrary, 1);
       }},
      // The manage right is asked of the library the erased medium is
      // stored in, whatever library the request named: a user who
      // administers libraries 1 and 2 and manages library 1 alone erases
      // nothing of library 2, and the property change before it is undone.
      {"100 of a medium of a library the user may not manage is refused",
       kOperator,
       {kDomain, i32(4108, 2), medium(23), {4118, std::string("Vault") + '\0'}, op(15), kLibrary1, op(100)},
       {"100 0 User [1] does not have the right to manage library [2]."},
       {},
       {},
       [](TestDb& db) {
         // Operation 15 must be able to succeed, so that the refusal comes from operation 100 and
         // there is a change to undo. That takes medium 23, the location Vault, and the rights on
         // both.
         otherMedium(db);
         db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
         grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityExportLocation, 3);
         // Administering library 2 is enough for the property change but does not stand in for the
         // manage right that the erase asks for.
         grant(db, kOperator, mm::security::kRightAdminister, mm::security::kEntityLibrary, 2);
         // The grant on library 1 is the one that must not help: the request switches to library 1
         // just before the erase, yet medium 23 is judged by library 2.
         grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityLibrary, 1);
       }},
      // Mount and search (76), mount a volume (114).
      {"76 mounts and searches for the export location text",
       kOperator,
       {kLibrary1, {4118, std::string("N7") + '\0'}, op(76)},
       {"76 1"},
       {"5400003d 9/1 " + kLibraryOne + " 55000006[N7]"},
       {},
       [](TestDb&) { hardware("mountAndSearchBlindMedia", 0); },
       [](TestDb& db) {
         // The text arrives in element 4118, the one that carries the export location for
         // operation 15. Here it becomes the third argument, the barcode to search for. Texts of
         // up to 31 characters fit, and the next row sends 32.
         EXPECT_EQ(calls(db), std::vector<std::string>{"LibraryHardware mountAndSearchBlindMedia 1: "
                                                       "[\"-1\",\"-1\",\"N7\",\"1\",\"-1\",\"0\",\"1\",\"0\"]"});
       }},
      {"76 with a text of 32 characters is refused before the call",
       kOperator,
       {kLibrary1, {4118, std::string(32, 'X') + '\0'}, op(76)},
       {"76 0 The text [" + std::string(32, 'X') +
        "] does not fit the barcode of a mount and search: at most 31 characters."},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      {"114 mounts the volume of the media side in the drive",
       kOperator,
       {kLibrary1, {2058, std::string("mnt") + '\0'}, idText(8221, 0, "B1_A"), idText(2240, 31, "drive"),
        idText(8061, 1, "pool A"), op(114)},
       {"114 1"},
       {},
       {},
       [](TestDb& db) {
         // The drive is tied to its library through its master pool. Pool 1 makes drive 31 part of
         // library 1, the library the request names.
         db.insert("MMDrive", {{"DriveId", 31}, {"MasterPoolId", 1}});
         // The request gives the side only by name, so the volume is found in steps: B1_A is side
         // 41, and side 41 has volume 51.
         db.insert("MMMediaSide", {{"MediaSideId", 41}, {"MediaId", 21}, {"SideName", std::string("B1_A")}});
         db.insert("MMVolume", {{"VolumeId", 51}, {"MediaSideId", 41}, {"MediaId", 21}});
         hardware("mountVolInDrive", 0);
       },
       [](TestDb& db) {
         // The call is made on drive 31 and passes the volume's id, 51, in place of the side name
         // the request gave. No audit record is expected for this operation.
         EXPECT_EQ(calls(db), std::vector<std::string>{
                                  "LibraryHardware mountVolInDrive 31: [\"mnt\",\"51\",\"31\",\"1\",\"2\"]"});
       }},
      {"114 of a side without a volume answers it", kOperator,
       {kLibrary1, {2058, std::string("mnt") + '\0'}, idText(8221, 0, "Z9"), idText(2240, 31, "drive"),
        idText(8061, 1, "pool A"), op(114)},
       {"114 0 No volume was found for media side [Z9]."}},
      {"114 of a volume of another library's medium is refused before the call",
       kOperator,
       {kLibrary1, {2058, std::string("mnt") + '\0'}, idText(8221, 0, "C1_A"), idText(2240, 31, "drive"),
        idText(8061, 1, "pool A"), op(114)},
       {"114 0 Entity [53] is not part of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) {
         // Only the volume is foreign here. Drive 31 is in library 1, so the reply must name
         // volume 53 and not the drive.
         otherMedium(db);
         db.insert("MMDrive", {{"DriveId", 31}, {"MasterPoolId", 1}});
         db.insert("MMMediaSide", {{"MediaSideId", 43}, {"MediaId", 23}, {"SideName", std::string("C1_A")}});
         db.insert("MMVolume", {{"VolumeId", 53}, {"MediaSideId", 43}, {"MediaId", 23}});
         // A success is prepared, and the check below finds no call at all, which shows that the
         // refusal comes before the hardware is asked.
         hardware("mountVolInDrive", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      {"114 in a drive of another library is refused before the call",
       kOperator,
       {kLibrary1, {2058, std::string("mnt") + '\0'}, idText(8221, 0, "B1_A"), idText(2240, 32, "drive"),
        idText(8061, 1, "pool A"), op(114)},
       {"114 0 Entity [32] is not part of library [1]: it belongs to library [2]."},
       {},
       {},
       [](TestDb& db) {
         // The reverse of the row above: the volume is in library 1 and the drive is not, since
         // master pool 2 puts drive 32 in library 2.
         db.insert("MMDrive", {{"DriveId", 32}, {"MasterPoolId", 2}});
         db.insert("MMMediaSide", {{"MediaSideId", 41}, {"MediaId", 21}, {"SideName", std::string("B1_A")}});
         db.insert("MMVolume", {{"VolumeId", 51}, {"MediaSideId", 41}, {"MediaId", 21}});
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      // Media movement (122, 142).
      {"122 hands the media to a media movement task",
       kViewer,
       {kDomain, kLibrary1, medium(21), medium(22), {8464, words({3, 2}) + "Vault" + '\0'}, i32(8497, 9),
        i32(8194, 1), op(122)},
       {"122 1"},
       {"54000031 9/1 " + kLibraryOne + " 55000005[B1, B2]"},
       {},
       [](TestDb& db) {
         // The viewer needs the right on the location too, not only the movement rights, because
         // the request names location 3 as the destination.
         placesMover(db, kViewer);
         db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) {
         // All media go into one task, [21,22], where an erase task takes only the last. The id in
         // element 8464 becomes destinationLocationId 3, and 9 from element 8497 arrives as
         // value6. The task belongs to no entity, hence 0/0.
         EXPECT_EQ(tasks(db),
                   std::vector<std::string>{
                       "14 0/0: {\"containerCapacity\":50,\"containerId\":0,\"containerPattern\":\"\","
                       "\"destinationLocationId\":3,\"destinationName\":\"Vault\",\"exportFlag\":1,"
                       "\"exportLocationId\":0,\"mediaIds\":[21,22],\"operation\":122,\"sequenceNumber\":36,"
                       "\"sourceLocationId\":1,\"text19\":null,\"userId\":3,\"value16\":1,\"value17\":0,"
                       "\"value18\":0,\"value4\":0,\"value5\":0,\"value6\":9}"});
         // The same call as kRunTask except for the user, which is 3 for the viewer.
         EXPECT_EQ(calls(db), std::vector<std::string>{
                                  "RemoteService convertToTask JobManager: [\"77\",\"2\",\"0\",\"3\",\"1\",\"4\"]"});
       }},
      {"142 recalls with the recall values",
       kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({4, 1}) + "Home" + '\0'}, idText(8107, 0, "Box <DATE>"),
        i32(9246, 6), i32(8590, 7), i32(9206, 8), {9207, std::string("why") + '\0'}, op(142)},
       {"142 1"},
       {"54000032 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) {
         mover(db, kViewer);
         // A recall needs the manage right on the location it takes the media from, here 4. The
         // container right is needed as well, because the request gives a container name pattern.
         grant(db, kViewer, mm::security::kRightManage, mm::security::kEntityExportLocation, 4);
         grant(db, kViewer, mm::security::kRightManage, mm::security::kEntityContainer, 0);
         db.insert("MMExportLocation", {{"ExportLocationId", 4}, {"ExportLocation", std::string("Home")}});
       },
       [](TestDb& db) {
         // For a recall the same element 8464 names the source: sourceLocationId is 4 and
         // destinationLocationId stays 0, though the name Home is still carried. The values 6, 7
         // and 8 arrive as value4, value17 and value18, and the text "why" as text19, which is
         // null for an export.
         EXPECT_EQ(tasks(db),
                   std::vector<std::string>{
                       "14 0/0: {\"containerCapacity\":50,\"containerId\":0,\"containerPattern\":\"Box <DATE>\","
                       "\"destinationLocationId\":0,\"destinationName\":\"Home\",\"exportFlag\":0,"
                       "\"exportLocationId\":0,\"mediaIds\":[21],\"operation\":142,\"sequenceNumber\":36,"
                       "\"sourceLocationId\":4,\"text19\":\"why\",\"userId\":3,\"value16\":2,\"value17\":7,"
                       "\"value18\":8,\"value4\":6,\"value5\":0,\"value6\":0}"});
       }},
      {"122 without the media movement right is refused", kOperator, {kDomain, kLibrary1, medium(21), op(122)},
       {"122 0 *"}},
      // The recall takes the media from its recall location, which the task
      // names as their source: the manage right on it, as on where they go.
      {"142 from a recall location the user may not manage is refused", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({4, 1}) + "Home" + '\0'}, op(142)},
       {"142 0 User [3] does not have the required right on entity [4]."}, {}, {},
       [](TestDb& db) {
         // The movement rights are complete and location 4 exists, so only the right on that
         // location is lacking and the reply names entity 4.
         mover(db, kViewer);
         db.insert("MMExportLocation", {{"ExportLocationId", 4}, {"ExportLocation", std::string("Home")}});
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(calls(db), std::vector<std::string>{});
       }},
      // A recall takes each medium back from the location it was exported
      // to, whatever location the request names: the manage right on it.
      {"142 of a medium exported to a location the user may not manage is refused", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({4, 1}) + "Home" + '\0'}, op(142)},
       {"142 0 User [3] does not have the required right on entity [7001]."}, {}, {},
       [](TestDb& db) {
         mover(db, kViewer);
         // Location 4, which the request names, is allowed here. The refusal must therefore name
         // 7001, the location stored with the medium.
         grant(db, kViewer, mm::security::kRightManage, mm::security::kEntityExportLocation, 4);
         db.insert("MMExportLocation", {{"ExportLocationId", 4}, {"ExportLocation", std::string("Home")}});
         db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Far vault")}});
         // This is what makes the medium an exported one. The location is read from the medium's
         // row, so the request cannot avoid the check by naming another.
         db.exec("UPDATE MMMedia SET ExportLocationId = 7001 WHERE MediaId = 21");
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(calls(db), std::vector<std::string>{});
       }},
      {"142 of a medium exported to a location the user manages is served", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({4, 1}) + "Home" + '\0'}, op(142)},
       {"142 1"},
       {"54000032 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) {
         mover(db, kViewer);
         // Both locations are granted: 4 because the request names it and 7001 because the medium
         // lies there. With either one left out, the rows above show a refusal.
         for (int location : {4, 7001})
           grant(db, kViewer, mm::security::kRightManage, mm::security::kEntityExportLocation, location);
         db.insert("MMExportLocation", {{"ExportLocationId", 4}, {"ExportLocation", std::string("Home")}});
         db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Far vault")}});
         db.exec("UPDATE MMMedia SET ExportLocationId = 7001 WHERE MediaId = 21");
       },
       [](TestDb& db) { EXPECT_EQ(db.count("Tasks"), 1); }},
      // The task shows a location named by id by its stored name, never by a
      // name the request gives beside the id.
      {"122 to a location named by id with another name: the task names its stored name", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({3, 2}) + "Mountain vault" + '\0'}, op(122)},
       {"122 1"},
       {"54000031 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) {
         placesMover(db, kViewer);
         db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) {
         const std::vector<std::string> stored = tasks(db);
         // An assertion that ends the check on failure, so that stored[0] is not read from an
         // empty list.
         ASSERT_EQ(stored.size(), 1u);
         // Only this part of the arguments is compared. The request sent "Mountain vault" beside
         // id 3, and the stored name "Vault" must appear in its place.
         EXPECT_NE(stored[0].find("\"destinationLocationId\":3,\"destinationName\":\"Vault\","), std::string::npos)
             << stored[0];
       }},
      // A container name pattern is containers the task makes: the add
      // right of containers, as a container the operation makes asks.
      {"122 with a container name pattern without the right on every container is refused", kViewer,
       {kDomain, kLibrary1, medium(21), idText(8107, 0, "<DATE>-box"), op(122)},
       {"122 0 User [3] does not have the required right on entity [0]."}, {}, {},
       [](TestDb& db) { mover(db, kViewer); },
       [](TestDb& db) {
         // The reply names entity 0, which stands for all containers, since the containers a
         // pattern leads to have no ids yet. The check comes before the task is stored.
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(calls(db), std::vector<std::string>{});
       }},
      {"122 with a container name pattern by a user who may add containers: the task carries it", kViewer,
       {kDomain, kLibrary1, medium(21), idText(8107, 0, "<DATE>-box"), op(122)},
       {"122 1"},
       {"54000031 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) { placesMover(db, kViewer); },
       [](TestDb& db) {
         const std::vector<std::string> stored = tasks(db);
         ASSERT_EQ(stored.size(), 1u);
         // The pattern is stored as it was sent, with <DATE> still in it. Filling it in is left to
         // the task.
         EXPECT_NE(stored[0].find("\"containerPattern\":\"<DATE>-box\""), std::string::npos) << stored[0];
       }},
      {"142 to a second location the user may not manage is refused", kViewer,
       {kDomain, kLibrary1, medium(21), {8467, words({4, 0}) + '\0'}, op(142)},
       {"142 0 User [3] does not have the required right on entity [4]."}, {}, {},
       [](TestDb& db) {
         // Location 4 is sent in element 8467 this time, not in 8464. Both elements lead to the
         // same right check.
         mover(db, kViewer);
         db.insert("MMExportLocation", {{"ExportLocationId", 4}, {"ExportLocation", std::string("Home")}});
       },
       [](TestDb& db) { EXPECT_EQ(db.count("Tasks"), 0); }},
      {"122 making a destination without the add right is refused, nothing made", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({0, 2}) + "Depot" + '\0'}, op(122)},
       {"122 0 User [3] does not have the required right on entity [0]. User [3] does not have the right to "
        "administer library [0]."},
       {}, {},
       [](TestDb& db) { mover(db, kViewer); },
       [](TestDb& db) {
         // Id 0 with a name asks for a new location, and that needs the right on all locations.
         // The refusal comes with neither the task nor the location Depot left behind.
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("MMExportLocation"), 0);
       }},
      {"122 making a destination with the add right: made and recorded", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({0, 2}) + "Depot" + '\0'}, op(122)},
       {"122 1"},
       {"54000099 53/1 55000122[Depot] 55000123[]", "54000031 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) { placesMover(db, kViewer); },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         // The new location is part of the same request as the task, and its audit record comes
         // before the movement's because it has to exist first.
         EXPECT_EQ(db.count("MMExportLocation", "ExportLocation = 'Depot'"), 1);
       }},
      // Where the media go is asked too: an export location named by id,
      // and the add right of what the operation makes.
      {"122 to an export location the user may not manage is refused", kViewer,
       {kDomain, kLibrary1, medium(21), {8464, words({3, 2}) + "Vault" + '\0'}, {8467, words({3, 0}) + '\0'},
        op(122)},
       {"122 0 User [3] does not have the required right on entity [3]."}, {}, {},
       [](TestDb& db) {
         // Location 3 exists and the movement rights are held, so the reply naming entity 3 can
         // only be about the right on the destination.
         mover(db, kViewer);
         db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
       },
       [](TestDb& db) { EXPECT_EQ(db.count("Tasks"), 0); }},
      {"122 making a container without the right on every container is refused", kViewer,
       {kDomain, kLibrary1, medium(21), idText(8107, 0, "Box 1"), op(122)},
       {"122 0 User [3] does not have the required right on entity [0]."}, {}, {},
       [](TestDb& db) { mover(db, kViewer); },
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 0);
         // A plain container name is created by the operation itself, unlike a pattern, so this
         // row also checks that no container row was made.
         EXPECT_EQ(db.count("MMContainer"), 0);
       }},
      {"122 of a negative location id is refused, never handed on wrapped", kViewer,
       {kDomain, kLibrary1, medium(21), {8467, words({-1, 0}) + '\0'}, op(122)},
       {"122 0 The request names id [-1], which does not fit an id."}, {}, {},
       [](TestDb& db) { placesMover(db, kViewer); }},
      // Beside the policy right, each medium is admitted by the media
      // movement right on its library, before anything is created.
      {"122 with every right held in domain 7 only is refused", kViewer,
       {i32(4106, 7), kLibrary1, medium(21), op(122)},
       {"122 0 Domain [7] is not the domain of this central server: none of its entities is changed here."}, {}, {},
       [](TestDb& db) {
         // The same two rights that mover grants, given for all entities but written directly so
         // that they carry domain 7. The library code is paired with the media movement right and
         // the policy code with the manage right. They must not help, because the domain itself is
         // refused.
         for (int code : {mm::security::kEntityMovementPolicy, mm::security::kEntityLibrary})
           db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                         {"PrincipalId", int{kViewer}},
                                         {"RightId", code == mm::security::kEntityLibrary
                                                         ? mm::security::kRightMediaMovement
                                                         : mm::security::kRightManage},
                                         {"EntityCode", code},
                                         {"EntityId", 0},
                                         {"DomainId", 7}});
       }},
      {"122 of a medium of a library whose media the user may not move: it lies outside the library named", kViewer,
       {kDomain, kLibrary1, medium(21), medium(23), op(122)},
       {"122 0 Medium [23] is not in library [1]: it is in library [2]."}, {}, {},
       [](TestDb& db) {
         // The movement right covers library 1 only. Medium 21 is acceptable and 23 is not, and
         // one unacceptable medium refuses the whole request.
         mover(db, kViewer);
         otherMedium(db);
       }},
      // The task and its audit record name the request's library as the
      // media's source: a medium of another library is refused, even one
      // the user may move.
      {"122 naming a library the user may not move media of is refused", kViewer,
       {kDomain, i32(4108, 2), medium(21), op(122)},
       {"122 0 User [3] does not have the right to move the media of library [2]."}, {}, {},
       [](TestDb& db) { mover(db, kViewer); }},
      {"122 of a medium outside the library named is refused", kViewer,
       {kDomain, i32(4108, 2), medium(21), op(122)},
       {"122 0 Medium [21] is not in library [2]: it is in library [1]."}, {}, {},
       [](TestDb& db) {
         mover(db, kViewer);
         // With the right on library 2 added, the check that stopped the previous row passes, and
         // the next one answers: medium 21 lies in library 1, not in the library named.
         grant(db, kViewer, mm::security::kRightMediaMovement, mm::security::kEntityLibrary, 2);
       }},
      {"142 of a medium without a row", kViewer, {kDomain, kLibrary1, medium(99), op(142)},
       {"142 0 User [3] does not have the required right on entity [99]."}, {}, {},
       [](TestDb& db) { mover(db, kViewer); }},
      {"122 of medium 0", kViewer, {kDomain, kLibrary1, medium(21), medium(0), op(122)},
       {"122 0 User [3] does not have the required right on entity [0]."}, {}, {},
       [](TestDb& db) { mover(db, kViewer); }},
      {"a refused 122 creates no container or location first", kOperator,
       {kDomain, kLibrary1, idText(8107, 0, "Box 1"), {8464, words({0, 2}) + "Vault" + '\0'}, medium(21), op(122)},
       {"122 0 *"}},
      {"122 without media does nothing", kOperator, {kDomain, kLibrary1, op(122)}, {"122 1"}},
      // The one schedule: after a scheduled export stored it, and a media
      // movement export while it is open.
      {"scheduled 5 then 5: the second is refused, the first stays stored",
       kOperator,
       {kLibrary1, kScheduled, medium(21), op(5), op(5)},
       {"5 0 " + kScheduleStored},
       {"5400002e 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The first export counts as finished once its schedule is stored, so the later refusal
         // does not take it back. One task and one schedule remain, and with no call made the
         // export waits for its schedule.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(calls(db), std::vector<std::string>{});
       }},
      {"scheduled 5 then a refused 2: the refusal is answered, the export stays stored",
       kOperator,
       {kLibrary1, kScheduled, medium(21), op(5), medium(23), op(2)},
       {"2 0 Medium [23] is not in library [1]: it is in library [2]."},
       {"5400002e 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       otherMedium,
       [](TestDb& db) {
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         // The refused operation removed no medium: 21, 22 and 23 are all still there.
         EXPECT_EQ(db.count("MMMedia"), 3);
       }},
      {"scheduled 5 then 76: the mount runs once the schedule is stored",
       kOperator,
       {kLibrary1, kScheduled, medium(21), op(5), {4118, std::string("N7") + '\0'}, op(76)},
       {"76 1"},
       {"5400002e 9/1 " + kLibraryOne + " 55000005[B1]", "5400003d 9/1 " + kLibraryOne + " 55000006[N7]"},
       {},
       [](TestDb&) { hardware("mountAndSearchBlindMedia", 0); },
       [](TestDb& db) {
         // The single task is the export's. The mount makes its call directly and stores none.
         EXPECT_EQ(db.count("Tasks"), 1);
         EXPECT_EQ(db.count("Schedules"), 1);
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"LibraryHardware mountAndSearchBlindMedia 1"});
       }},
      {"scheduled 5 then 100: the erase runs with a task and job of its own once the schedule is stored",
       kOperator,
       {kDomain, kLibrary1, kScheduled, medium(21), op(5), op(100)},
       {"100 1"},
       {"5400002e 9/1 " + kLibraryOne + " 55000005[B1]", "5400003e 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) { grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityLibrary, 1); },
       [](TestDb& db) {
         // Kind 5775 is the stored export and 4023 the erase, in the order they ran. Both work on
         // medium 21, which was sent once and stays in the list.
         EXPECT_EQ(db.rows("SELECT kind FROM Tasks ORDER BY id"),
                   (std::vector<mm::db::SqlRow>{{int64_t{5775}}, {int64_t{4023}}}));
         // The one schedule belongs to the export. The erase adds none.
         EXPECT_EQ(db.count("Schedules"), 1);
         // Only the erase is handed to the job service. The fifth value is "2", where kRunTask has
         // "1", because the export had already stored a task.
         EXPECT_EQ(calls(db), std::vector<std::string>{
                                  "RemoteService convertToTask JobManager: [\"77\",\"2\",\"0\",\"1\",\"2\",\"4\"]"});
       }},
      {"scheduled 122 stores no schedule: the plain failure, its task rolled back, no job",
       kViewer,
       {kDomain, kLibrary1, kScheduled, medium(21), op(122)},
       {"plain 0 The scheduled request was not completed: nothing was scheduled."},
       {},
       {},
       [](TestDb& db) { mover(db, kViewer); },
       [](TestDb& db) {
         // A media movement does not use up the request's schedule, so the request ends with it
         // still open. Everything is then undone, and the reply is the plain one, not one for
         // operation 122.
         EXPECT_EQ(db.count("Tasks"), 0);
         EXPECT_EQ(db.count("Schedules"), 0);
         EXPECT_EQ(calls(db), std::vector<std::string>{});
       }},
      {"scheduled 5 then 122: the media movement task runs with a schedule of its own",
       kOperator,
       {kDomain, kLibrary1, kScheduled, medium(21), op(5), op(122)},
       {"122 1"},
       {"5400002e 9/1 " + kLibraryOne + " 55000005[B1]", "54000031 9/1 " + kLibraryOne + " 55000005[B1]"},
       {},
       [](TestDb& db) { mover(db, kOperator); },
       [](TestDb& db) {
         // Kind 14 is the media movement task, stored after the export's 5775. It can run here
         // because the export has already closed the request's schedule.
         EXPECT_EQ(db.rows("SELECT kind FROM Tasks ORDER BY id"),
                   (std::vector<mm::db::SqlRow>{{int64_t{5775}}, {int64_t{14}}}));
         // Two schedules, where the erase after an export leaves one: the movement task brings its
         // own.
         EXPECT_EQ(db.count("Schedules"), 2);
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RemoteService convertToTask JobManager"});
       }},
      // Pick and unpick for refreshing (163, 164).
      {"163 with no dependent media picks them and writes the refreshing record",
       kOperator,
       {medium(21), medium(22), op(163)},
       {"163 1"},
       {"54000123 46/21 55000005[B1, B2]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(picked(db), (std::vector<std::string>{"21", "22"})); }},
      {"164 unpicks",
       kOperator,
       {medium(21), op(164)},
       {"164 1"},
       {"54000124 46/21 55000005[B1]"},
       {},
       [](TestDb& db) { db.insert("MMMediaRefreshing", {{"MediaId", 21}, {"PickedTime", 5}}); },
       [](TestDb& db) { EXPECT_EQ(picked(db), std::vector<std::string>{}); }},
      {"163 of a medium of another library is refused and picks nothing",
       kOperator,
       {medium(21), medium(23), op(163)},
       {"163 0 User [1] does not have the right to administer library [2]."},
       {},
       {},
       [](TestDb& db) { otherMedium(db); },
       [](TestDb& db) { EXPECT_EQ(picked(db), std::vector<std::string>{}); }},
      {"163 with dependent media streams them before the operation reply",
       kOperator,
       {medium(21), op(163)},
       {"163 -1", "163 1"},
       {"54000123 46/21 55000005[B1]"},
       {},
       [](TestDb& db) { sharedJob(db); },
       [](TestDb& db) { EXPECT_EQ(picked(db), std::vector<std::string>{"21"}); },
       [](const mm::test::HostCallRun& run) {
         // The dependent media come as a reply of their own ahead of the operation's answer. Both
         // must be there before the first is taken apart, so the check stops here otherwise.
         ASSERT_EQ(run.replies.size(), 2u);
         const auto& reply = run.replies[0];
         EXPECT_EQ(reply.replyType, 9598u);
         // Two media and a closing number follow the first element, which is not examined here.
         ASSERT_EQ(reply.elements.size(), 4u);
         EXPECT_EQ(reply.elements[1].type, 9599u);
         // A medium is a four-byte id followed directly by its barcode, which is why the text is
         // read from offset 4.
         EXPECT_EQ(reply.elements[1].i32(), 21);
         EXPECT_EQ(reply.elements[1].text(4), "B1");
         // Four bytes for the id and two for "B1" make six. A closing NUL would make it seven.
         EXPECT_EQ(reply.elements[1].bytes.size(), 6u);  // no NUL
         EXPECT_EQ(reply.elements[2].i32(), 22);
         EXPECT_EQ(reply.elements[2].text(4), "B2");
         // The closing number takes eight bytes, not four, so it has to be read with i64().
         EXPECT_EQ(reply.elements[3].bytes.size(), 8u);
         EXPECT_EQ(reply.elements[3].i64(), 1);
       }},
      // Prefetch (169).
      {"169 with commands off records the ssh command, runs nothing and fails",
       kOperator,
       {kLibrary1, barcode("B1"), barcode("B2"), op(169)},
       {kNotPrefetched},
       {},
       {},
       [](TestDb& db) { prefetchHost(db, "vtl1.local"); },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{sshCall("B1")}); }},
      {"169 whose command exits with 259 counts as run",
       kOperator,
       {kLibrary1, barcode("B1"), barcode("B2"), op(169)},
       {"169 1"},
       {},
       {},
       [](TestDb& db) {
         // The row before has the same host and barcodes but no prepared answer: there the command
         // fails and B2 is not tried. Here both commands are expected.
         prefetchHost(db, "vtl1.local");
         // Exit code 259 is accepted like a success, so the operation goes on to B2 and answers 1.
         mm::test::answer(Family::Process, "ssh", "", 259);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), (std::vector<std::string>{sshCall("B1"), sshCall("B2")})); }},
      {"169 of a barcode holding a shell word is refused before any command",
       kOperator,
       {kLibrary1, barcode("B1"), barcode("A1;reboot"), op(169)},
       {kNotPrefetched},
       {},
       {},
       [](TestDb& db) {
         prefetchHost(db, "vtl1.local");
         // The command would succeed if it were run. That not even B1 was sent shows that all
         // barcodes are checked before the first command.
         mm::test::answer(Family::Process, "ssh", "", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      {"169 to a host that reads as an option is refused before any command",
       kOperator,
       {kLibrary1, barcode("B1"), op(169)},
       {kNotPrefetched},
       {},
       {},
       [](TestDb& db) { prefetchHost(db, "-oProxyCommand=x"); },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      {"169 of two libraries: the virtual one prefetches, the one without a host fails",
       kDomainAdmin,
       {kLibrary1, {9563, words({2}) + "T3" + '\0'}, {9563, words({1}) + "T1" + '\0'}, barcode("T2"), op(169)},
       {kNotPrefetched},
       {},
       {},
       [](TestDb& db) {
         // This type makes library 1 prefetch through the library call preFetchTapes instead of
         // ssh. Library 2 keeps its own settings and has no host to send a command to.
         db.exec("UPDATE MMLibrary SET VTLType = 3 WHERE LibraryId = 1");
         hardware("preFetchTapes", 0);
       },
       [](TestDb& db) {
         // The barcodes are gathered by library: T1 names library 1 itself, and T2, sent without a
         // library, falls to the library of the request. Library 1 is served although the
         // operation as a whole is answered as a failure.
         EXPECT_EQ(calls(db), std::vector<std::string>{"LibraryHardware preFetchTapes 1: [\"T1\",\"T2\"]"});
       }},
      // {library; barcode} is read by its first word whatever the barcode
      // holds: library 1; the barcode ending in ESC is then refused by the
      // hardware call's input rule, so nothing is called.
      {"169 of {library; barcode} ending in ESC: library 1, whose call refuses the barcode",
       kDomainAdmin,
       {kLibrary1, {9563, words({1}) + "T1\x1b" + '\0'}, op(169)},
       {kNotPrefetched},
       {},
       {},
       [](TestDb& db) {
         // The library call is prepared to succeed, so the empty call list comes from the refused
         // barcode. The log line naming lib[1] shows that the element was still assigned to
         // library 1.
         db.exec("UPDATE MMLibrary SET VTLType = 3 WHERE LibraryId = 1");
         hardware("preFetchTapes", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); },
       nullptr,
       [](const mm::log::Capture& log) { EXPECT_TRUE(log.contains("preFetchTapes failed for lib[1]")); }},
      {"169 naming a library the user may not administer is refused",
       kOperator,
       {kLibrary1, {9563, words({2}) + "T3" + '\0'}, barcode("B1"), op(169)},
       {"169 0 User [1] does not have the right to administer library [2]."},
       {},
       {},
       [](TestDb& db) { prefetchHost(db, "vtl1.local"); },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      // A barcode names the media that carry it wherever they lie (compared
      // as the column compares): medium 23 (C1) lies in library 2.
      {"169 of a barcode of another library's medium is refused for that library",
       kOperator,
       {kLibrary1, barcode("c1"), op(169)},
       {"169 0 User [1] does not have the right to administer library [2]."},
       {},
       {},
       [](TestDb& db) {
         // Host and command are both ready to work, so the refusal rests on the right alone. The
         // request sends "c1" in lower case and still finds medium C1, and with it library 2.
         prefetchHost(db, "vtl1.local");
         otherMedium(db);
         mm::test::answer(Family::Process, "ssh", "", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{}); }},
      {"169 of a barcode of another library's medium for a user who administers both",
       kDomainAdmin,
       {kLibrary1, barcode("C1"), op(169)},
       {"169 1"},
       {},
       {},
       [](TestDb& db) {
         // The barcode is allowed here because the user administers both libraries. The command
         // still goes to vtl1.local, the host of the library the request names.
         prefetchHost(db, "vtl1.local");
         otherMedium(db);
         mm::test::answer(Family::Process, "ssh", "", 0);
       },
       [](TestDb& db) { EXPECT_EQ(calls(db), std::vector<std::string>{sshCall("C1")}); }},
  };
  // The moved-medium rows come first and the rest follow. The rows do not depend on this order.
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// Has no members of its own: what a row needs is in the row.
class MediaControlTasksTest : public testing::TestWithParam<Case> {};

TEST_P(MediaControlTasksTest, AnswersAndLeavesWhatItShould) { runCase(GetParam(), kMediaHandler); }

// GoogleTest calls cases() when it registers the tests, before any of them runs, so building the
// table must not need a database.
INSTANTIATE_TEST_SUITE_P(Table, MediaControlTasksTest, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace

// While the request's schedule is open (a schedule item before the
// operation), every operation that calls the library, the job service or a
// server is refused before its call, answered as a failure: no task, no
// schedule, no recorded call, no audit record.
TEST(MediaControlTasks, OutsideCallsAreRefusedWhileTheScheduleIsOpen) {
  // Only the elements and the one expected reply differ between entries. All other expectations
  // are the same and stand in the loop.
  struct Refused {
    std::vector<Element> elements;
    std::string reply;
  };
  // The common ending of the replies. Each entry puts the operation's number and description in
  // front of it.
  const std::string why = "is not run in a scheduled request: it calls the library or another service.";
  // In each entry kScheduled stands before the operation and no export comes between them, so the
  // schedule is still open when the operation is reached.
  const std::vector<Refused> refused = {
      {{kLibrary1, kScheduled, slot(5, "S5"), op(35)}, "35 0 Library operation 35 (identify new media) " + why},
      {{kLibrary1, kScheduled, slot(5, "S5"), op(74)},
       "74 0 Library operation 74 (submit a blind media inventory) " + why},
      {{kLibrary1, kScheduled, {4118, std::string("N7") + '\0'}, op(76)},
       "76 0 Library operation 76 (mount and search a blind medium) " + why},
      {{kLibrary1, kScheduled, medium(21), op(100)}, "100 0 Library operation 100 (erase media) " + why},
      {{kLibrary1, kScheduled, barcode("B1"), op(169)}, "169 0 Library operation 169 (prefetch media) " + why},
  };
  for (const Refused& r : refused) {
    // Adds the expected reply to failure messages, which tells the entries apart because they
    // share the same checks.
    SCOPED_TRACE(r.reply);
    // A new database for each entry, so the counts of zero below speak for that entry alone.
    TestDb db;
    addFixture(db);
    // From here on, what the operations need in order to succeed is set up: library properties, a
    // host, the manage right and a hardware answer. The open schedule is then the reason left to
    // refuse them.
    libraryInfo(db, 0);
    prefetchHost(db, "vtl1.local");
    grant(db, kOperator, mm::security::kRightManage, mm::security::kEntityLibrary, 1);
    hardware("mountAndSearchBlindMedia", 0);
    EvMediaMgr mgr;
    mm::log::Capture capture;
    // The final 77 is the job context, the number that appears as jobContext in the tasks of the
    // table.
    const mm::test::HostCallRun run = mm::test::callHost(mgr, kMediaHandler, kOperator, request(r.elements), nullptr, 77);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(repliesOf(run), std::vector<std::string>{r.reply});
    // A refusal must also be visible in how the handler ends, not only in the reply text.
    EXPECT_TRUE(run.exitsFailed());
    EXPECT_EQ(tasks(db), std::vector<std::string>{});
    EXPECT_EQ(db.count("Schedules"), 0);
    // The main point of the test: an outside call could not be taken back if the scheduled request
    // were undone afterwards, so none may have been made.
    EXPECT_EQ(calls(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
  }
}
