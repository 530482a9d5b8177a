// The audit map (fuzz/oracles/AuditMap.h) fed changes it must reject and
// changes it must accept: real writes to a small database, watched by the
// change record, made under an operation of a request (the operation element
// the request's walk reached, through the walk's hook), with the audit
// records a request would have written (made under the same operation, or
// another) and the outside calls it would have recorded.  A record must name
// an owner of the row by kind and id, and be one of the operation that made
// the change; a record of no entity audits only the tables of the requests
// whose records name none; a table is exempt only for the requests and
// operations that write no record of it; each unit a command of the media
// movement engine took must be named by a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "gui_server/frame/RequestOperationHook.h"
#include "support/CaseNames.h"
#include "support/TestDb.h"

namespace {

// An audit record the request wrote.
struct Record {
  int entityType;
  int entityId;
  const char* params = "[]";  // its parameters, as the audit layer stores them
};

// An outside call the request made, as it was recorded.
struct Call {
  const char* operation;  // of the remote services
  const char* target;
  const char* arguments;
  int code = 0;  // the answer's code: 0, the call was taken
};

struct Case {
  const char* name;
  const char* handler;               // mmhost's word for the request
  int operation;                     // the operation element reached before the writes (0: none)
  std::vector<std::string> writes;   // statements on the main file
  std::vector<Record> records;       // audit records
  std::vector<std::string> rejected;  // a text of each line the map gives, in order
  const char* text = "";             // an XML request's text (its operation type)
  int recordOperation = 0;           // the operation element reached before the records (0: the writes')
  std::vector<Call> calls = {};      // made before the writes
};

MM_PRINTS_CASE_NAME(Case)

constexpr const char* kLibraryRenamed = "UPDATE MMLibrary SET AliasName = 'b' WHERE LibraryId = 1";
constexpr const char* kPatternAdded = "INSERT INTO MMBarCodePatterns (PatternId, PatternName) VALUES (9, 'p')";
constexpr const char* kPoolRenamed = "UPDATE MMDrivePool SET DrivePoolName = 'b' WHERE DrivePoolId = 4";
constexpr const char* kProfileMade = "INSERT INTO IdxCache (IdxCacheId, IdxPoolId, CatalogServerClientId) VALUES (9, 0, 5)";
constexpr const char* kPairAdded =
    "INSERT INTO archPipeline (srcClientId, destClientId, srcInterface, destInterface, status) VALUES (5, 6, 'a', 'b', 1)";
constexpr const char* kPairDeleted = "DELETE FROM archPipeline WHERE pipelineId = 3";
constexpr const char* kPairStatus = "UPDATE archPipeline SET status = 0 WHERE pipelineId = 3";
constexpr const char* kPairMadeAgain =
    "INSERT INTO archPipeline (srcClientId, destClientId, srcInterface, destInterface, status) VALUES (5, 6, 'x', 'y', 1)";
constexpr const char* kPairEdit = "<EVGui_SetArchPipeLineListForClientReq operationType=\"3\"/>";
constexpr const char* kPairDelete = "<EVGui_SetArchPipeLineListForClientReq operationType=\"2\"/>";
constexpr const char* kPairAdd = "<EVGui_SetArchPipeLineListForClientReq operationType=\"1\"/>";
// The parameters of a media command's record: the barcodes commanded.
constexpr const char* kBarcodes41And42 =
    "[{\"messageId\":1426063365,\"arguments\":[{\"kind\":4,\"value\":\"B41, B42\"}]}]";
constexpr const char* kBarcode41 = "[{\"messageId\":1426063365,\"arguments\":[{\"kind\":4,\"value\":\"B41\"}]}]";
// The parameter of an action id.
constexpr const char* kAction7 = "[{\"messageId\":1426063680,\"arguments\":[{\"kind\":2,\"value\":7}]}]";
const Call kMedium41 = {"RunActionCommand", "media:41", "[\"command=128\",\"action=7\",\"media=41\",\"container=0\"]"};
const Call kMedium42 = {"RunActionCommand", "media:42", "[\"command=128\",\"action=7\",\"media=42\",\"container=0\"]"};

std::vector<Case> cases() {
  return {
      {"a library changed with the library's record", "onMsgLibraryControl", 15,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{9, 1}}, {}},
      {"a library changed without a record", "onMsgLibraryControl", 15,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {}, {"MMLibrary#1 (updated)"}},
      {"a library changed, the record naming another library", "onMsgLibraryControl", 15,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{9, 2}}, {"names an owner of the row"}},
      {"a record naming a medium of the library audits the library's change", "onMsgLibraryControl", 15,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{46, 41}}, {}},
      {"a record naming the library of two media audits both", "onMsgMediaControl", 15,
       {"UPDATE MMMedia SET Descript = 'x' WHERE MediaId IN (41, 42)"}, {{46, 41}}, {}},
      {"a record naming a media agent of the same id audits no library", "onMsgLibraryControl", 15,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{11, 1}}, {"names an owner of the row"}},
      // Records of no entity: only for the requests whose records name none.
      {"the library XML edit's record naming library 0", "0x0df0eb05", 0, {kLibraryRenamed}, {{9, 0}},
       {"its record of no entity audits no change of this table"}},
      {"the library XML edit's record of no entity", "0x0df0eb05", 0, {kLibraryRenamed}, {{0, 0}},
       {"its record of no entity audits no change of this table"}},
      {"the library XML edit's record naming the library edited", "0x0df0eb05", 0, {kLibraryRenamed}, {{9, 1}}, {}},
      {"library control's TUR interval record of no entity (operation 15)", "onMsgLibraryControl", 15,
       {"UPDATE MMLibrary SET TURIntervalInSec = 5 WHERE LibraryId = 1"}, {{0, 0}}, {}},
      {"a record of no entity of library control's other operations", "onMsgLibraryControl", 86,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{0, 0}},
       {"its record of no entity audits no change of this table"}},
      {"a parameter with a record of no entity", "onMsgSetMediaMgrParameters", 0,
       {"UPDATE MMConfigs SET value = 3 WHERE name = 'P'"}, {{0, 0}}, {}},
      {"a parameter without a record", "onMsgSetMediaMgrParameters", 0, {"UPDATE MMConfigs SET value = 3 WHERE name = 'P'"},
       {}, {"no audit record of onMsgSetMediaMgrParameters names the request"}},
      // Drive control audits some columns of a drive only.
      {"a drive's alias is audited, by the drive's library", "onMsgDriveControl", 15,
       {"UPDATE MMDrive SET AliasName = 'b' WHERE DriveId = 7"}, {{51, 7}}, {}},
      {"a drive's alias without a record", "onMsgDriveControl", 15, {"UPDATE MMDrive SET AliasName = 'b' WHERE DriveId = 7"},
       {}, {"MMDrive#7 (updated)"}},
      {"a drive's description is not audited", "onMsgDriveControl", 15,
       {"UPDATE MMDrive SET Descript = 'b' WHERE DriveId = 7"}, {}, {}},
      // Barcode patterns: the pattern control's records name no entity;
      // library control's labelling (operation 15) writes none.
      {"a pattern added by the pattern control without a record", "onMsgBarcodePatternControl", 0, {kPatternAdded}, {},
       {"MMBarCodePatterns#9 (inserted)"}},
      {"a pattern added by the pattern control with its record of no entity", "onMsgBarcodePatternControl", 0,
       {kPatternAdded}, {{0, 0}}, {}},
      {"a labelling pattern made by library control's operation 15", "onMsgLibraryControl", 15, {kPatternAdded}, {}, {}},
      {"a pattern made by another operation of library control without a record", "onMsgLibraryControl", 16,
       {kPatternAdded}, {}, {"MMBarCodePatterns#9 (inserted)"}},
      // Drive pools: drive pool control audits; library control's drive pool
      // elements do not.
      {"a drive pool renamed by drive pool control without a record", "onMsgDrivePoolControl", 15, {kPoolRenamed}, {},
       {"MMDrivePool#4 (updated)"}},
      {"a drive pool renamed by drive pool control with the library's record", "onMsgDrivePoolControl", 15,
       {kPoolRenamed}, {{9, 1}}, {}},
      {"a drive pool renamed by library control's element", "onMsgLibraryControl", 0, {kPoolRenamed}, {}, {}},
      // Index cache profiles: their records name the media agent, none for a
      // file-system share; media agent control's profile step writes none.
      {"an index cache profile made without a record", "onMsgIndexCacheControl", 155, {kProfileMade}, {},
       {"IdxCache#9 (inserted)"}},
      {"an index cache profile made with its media agent's record", "onMsgIndexCacheControl", 155, {kProfileMade},
       {{11, 5}}, {}},
      {"an index cache profile made with the record of another media agent", "onMsgIndexCacheControl", 155,
       {kProfileMade}, {{11, 6}}, {"IdxCache#9 (inserted)"}},
      {"media agent control's profile step (156)", "onMsgMediaAgentControl", 156, {kProfileMade}, {}, {}},
      // Data interface pairs: the XML adds are audited nowhere; deletions,
      // edits and status changes by their records of no entity; a pair made
      // again as it was changes nothing.
      {"a pair added by the XML request", "0x0da55482", 0, {kPairAdded}, {}, {}, kPairAdd},
      {"a pair deleted by the XML request without a record", "0x0da55482", 0, {kPairDeleted}, {},
       {"archPipeline#3 (deleted)"}, kPairDelete},
      {"a pair deleted by the XML request with its record", "0x0da55482", 0, {kPairDeleted}, {{0, 0}}, {}, kPairDelete},
      {"a pair's status edited without a record", "0x0da55482", 0, {kPairStatus}, {}, {"archPipeline#3 (updated)"},
       kPairEdit},
      {"a pair edited made again as it was", "0x0da55482", 0, {kPairDeleted, kPairMadeAgain}, {}, {}, kPairEdit},
      {"a pair added by the binary set without a record", "onMsgSetPipeline", 0, {kPairAdded}, {},
       {"archPipeline#4 (inserted)"}},
      // Media created in a shelf library are recorded, each by its own
      // record; its other operations write none; media entered otherwise are
      // recorded.
      {"media created in a shelf library without a record", "onMsgShelfLibraryControl", 119,
       {"INSERT INTO MMMedia (MediaId, BarCode, LibraryId) VALUES (50, 'N', 1)"}, {}, {"MMMedia#50 (inserted)"}},
      {"media created in a shelf library with the medium's record", "onMsgShelfLibraryControl", 119,
       {"INSERT INTO MMMedia (MediaId, BarCode, LibraryId) VALUES (50, 'N', 1)"}, {{46, 50}}, {}},
      {"media a shelf library's uninstall takes are not audited", "onMsgShelfLibraryControl", 2,
       {"DELETE FROM MMMedia WHERE MediaId = 41"}, {}, {}},
      {"media entered by another request without a record", "onMsgMediaControl", 15,
       {"INSERT INTO MMMedia (MediaId, BarCode, LibraryId) VALUES (50, 'N', 1)"}, {}, {"MMMedia#50 (inserted)"}},
      // A delayed action of a store is the store's.
      {"a store's delayed pruning with the store's record", "onMsgSetDedupDatabasePropertiesReq", 0,
       {"INSERT INTO MMEntityAction (EntityType, EntityId, Action) VALUES (3, 690, 536870912)"}, {{115, 690}}, {}},
      {"a store's delayed pruning with a client's record of the same id", "onMsgSetDedupDatabasePropertiesReq", 0,
       {"INSERT INTO MMEntityAction (EntityType, EntityId, Action) VALUES (3, 690, 536870912)"}, {{3, 690}},
       {"names an owner of the row"}},
      {"a table that no record audits", "onMsgLibraryControl", 5, {"INSERT INTO Tasks (kind, time) VALUES (1, 0)"}, {},
       {}},
      // A change is audited by a record of its own operation: in a request
      // of several operations, one operation's record covers no other's.
      {"a library changed at operation 86, its library's record made at 12", "onMsgLibraryControl", 86,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{9, 1}},
       {"no audit record of onMsgLibraryControl's operation 86 names an owner of the row"}, "", 12},
      {"a library changed at operation 86 with its record of operation 86", "onMsgLibraryControl", 86,
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{9, 1}}, {}, "", 86},
      {"a parameter of no operation: any record of the request", "onMsgSetMediaMgrParameters", 0,
       {"UPDATE MMConfigs SET value = 3 WHERE name = 'P'"}, {{0, 0}}, {}, "", 15},
      // Each unit the media movement engine took is named by a record: a
      // medium by its entity or its barcode among the parameters (the media
      // commanded before a stop, listed by the record of the stop), an
      // action by its id.
      {"a medium commanded without its record (the record of the media before a stop lost)", "onMsgTmActionControl",
       2, {}, {}, {"names medium 41, which the call RemoteService.RunActionCommand acted on"}, "", 0, {kMedium41}},
      {"a medium commanded, its record naming it", "onMsgTmActionControl", 2, {}, {{46, 41, kBarcode41}}, {}, "", 0,
       {kMedium41}},
      {"two media commanded, one record naming the last and listing both", "onMsgTmActionControl", 2, {},
       {{46, 42, kBarcodes41And42}}, {}, "", 0, {kMedium41, kMedium42}},
      {"two media commanded, a record of each", "onMsgTmActionControl", 2, {}, {{46, 41, kBarcode41}, {46, 42}}, {},
       "", 0, {kMedium41, kMedium42}},
      {"two media commanded, the record naming the second alone", "onMsgTmActionControl", 2, {}, {{46, 42}},
       {"names medium 41"}, "", 0, {kMedium41, kMedium42}},
      // A command stopped at a medium: its record names the last medium
      // commanded, never the one it stopped at.
      {"a command stopped at medium 42, the record naming 41", "onMsgTmActionControl", 2, {},
       {{46, 41, kBarcode41}}, {}, "", 0,
       {kMedium41, {"RunActionCommand", "media:42", "[\"action=7\",\"media=42\"]", 5}}},
      {"a command stopped at medium 42, the record naming 42", "onMsgTmActionControl", 2, {}, {{46, 42, kBarcode41}},
       {"names medium 42, which the engine did not take"}, "", 0,
       {kMedium41, {"RunActionCommand", "media:42", "[\"action=7\",\"media=42\"]", 5}}},
      {"a medium commanded, the record of another operation", "onMsgTmActionControl", 2, {}, {{46, 41, kBarcode41}},
       {"names medium 41"}, "", 93, {kMedium41}},
      {"a medium the engine refused needs no record", "onMsgTmActionControl", 2, {}, {}, {}, "", 0,
       {{"RunActionCommand", "media:41", "[\"action=7\",\"media=41\"]", 5}}},
      {"an action commanded, its record holding its id", "onMsgTmActionControl", 93, {}, {{21, 9, kAction7}}, {}, "", 0,
       {{"RunActionCommand", "MediaMovement", "[\"action=7\",\"media=0\",\"container=0\"]"}}},
      {"an action commanded, a record of its policy alone", "onMsgTmActionControl", 93, {}, {{21, 9}},
       {"names action 7"}, "", 0, {{"RunActionCommand", "MediaMovement", "[\"action=7\",\"media=0\"]"}}},
      {"a history row commanded without its record", "onMsgTmHistoryControl", 2, {}, {{21, 9, kAction7}},
       {"names history row 5"}, "", 0,
       {{"RunHistoryCommand", "MediaMovement", "[\"domain=2\",\"action=0\",\"history=5\"]"}}},
      {"a history row commanded, its barcode in the record", "onMsgTmHistoryControl", 2, {}, {{21, 9, kBarcode41}}, {},
       "", 0, {{"RunHistoryCommand", "MediaMovement", "[\"domain=2\",\"action=0\",\"history=5\"]"}}},
      {"the export view's recall of a medium with its record", "onMsgExportViewControl", 124, {},
       {{46, 41, kBarcode41}}, {}, "", 0, {kMedium41}},
      {"the export view's recall of a medium without a record", "onMsgExportViewControl", 124, {}, {}, {"names medium 41"},
       "", 0, {kMedium41}},
      {"a table the map does not list fails", "onMsgLibraryControl", 0, {"INSERT INTO Unmapped (id) VALUES (1)"},
       {{0, 0}}, {"the audit map does not list table Unmapped"}},
  };
}

class AuditMap : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { mm::oracle::installChangeHook(); }
};

TEST_P(AuditMap, AsksForTheRecordOfEachChange) {
  const Case& c = GetParam();
  mm::test::TestDb db({"CREATE TABLE Unmapped (id INTEGER PRIMARY KEY)"});
  for (int library : {1, 2}) {
    db.insert("MMLibrary", {{"LibraryId", library}, {"LibraryName", "Lib" + std::to_string(library)}});
    db.insert("MMMasterPool", {{"MasterPoolId", library}, {"LibraryId", library}});
  }
  db.insert("MMDrive", {{"DriveId", 7}, {"DriveName", std::string("d")}, {"AliasName", std::string("a")}, {"MasterPoolId", 1}});
  db.insert("MMDrivePool", {{"DrivePoolId", 4}, {"DrivePoolName", std::string("a")}, {"MasterPoolId", 1}});
  for (int medium : {41, 42}) db.insert("MMMedia", {{"MediaId", medium}, {"BarCode", "B" + std::to_string(medium)}, {"LibraryId", 1}});
  db.insert("HMHistory",
            {{"HistoryId", 5}, {"ActionId", 7}, {"PolicyId", 9}, {"MediaId", 41}, {"BarCode", std::string("B41")}});
  db.insert("archPipeline", {{"pipelineId", 3}, {"srcClientId", 5}, {"destClientId", 6}, {"srcInterface", std::string("x")},
                             {"destInterface", std::string("y")}, {"status", 1}});
  db.exec("INSERT INTO MMConfigs (name, value) VALUES ('P', 1)");

  std::vector<mm::oracle::RowChange> changes;
  std::string error;
  {
    const mm::oracle::ChangeWatch watch(db.path());
    // The request's walk reaches its operation element, then it calls and
    // writes; then it writes its records (at the same or another operation).
    if (c.operation != 0) mm::request::detail::atOperationElement(static_cast<unsigned int>(c.operation));
    for (const Call& call : c.calls)
      db.insert("PlatformRequests",
                {{"family", std::string("RemoteService")}, {"operation", std::string(call.operation)},
                 {"target", std::string(call.target)}, {"arguments", std::string(call.arguments)}, {"time", 0},
                 {"result", std::string("answered")}, {"resultCode", call.code}},
                mm::db::DbFile::Platform);
    for (const std::string& sql : c.writes) db.exec(sql);
    if (c.recordOperation != 0) mm::request::detail::atOperationElement(static_cast<unsigned int>(c.recordOperation));
    for (const Record& record : c.records)
      db.insert("AuditTrail",
                {{"auditTime", 0}, {"userId", 1}, {"operationId", 1}, {"entityType", record.entityType},
                 {"entityId", record.entityId}, {"paramCount", 0}, {"params", std::string(record.params)}},
                mm::db::DbFile::Platform);
    changes = watch.changes(error);
  }
  ASSERT_EQ(error, "");
  for (const mm::oracle::RowChange& change : changes) {
    if (change.file == mm::oracle::DbFileKind::Main) {
      EXPECT_EQ(change.operation, c.operation) << change.describe();
    }
  }
  const std::vector<std::string> lines =
      mm::oracle::unauditedChanges(changes, db.path(), mm::oracle::requestContext(c.handler, false, c.text), &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(lines.size(), c.rejected.size()) << testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.rejected[i]), std::string::npos) << lines[i];
}

INSTANTIATE_TEST_SUITE_P(Changes, AuditMap, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
