// The audit map (fuzz/oracles/AuditMap.h) fed changes it must reject and
// changes it must accept: real writes to a small database, watched by the
// change record, made under an operation of a request (the operation element
// the request's walk reached, through the walk's hook), with the audit
// records a request would have written.  A record must name an owner of the
// row by kind and id; a record of no entity audits only the tables of the
// requests whose records name none; a table is exempt only for the requests
// and operations that write no record of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "gui_server/frame/RequestOperationHook.h"
#include "support/CaseNames.h"
#include "support/TestDb.h"

namespace {

struct Case {
  const char* name;
  const char* handler;                       // mmhost's word for the request
  int operation;                             // the operation element reached before the writes (0: none)
  std::vector<std::string> writes;           // statements on the main file
  std::vector<std::pair<int, int>> records;  // audit records: entity type, entity id
  std::vector<std::string> rejected;         // a text of each line the map gives, in order
  const char* text = "";                     // an XML request's text (its operation type)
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
      // Shelf entries are audited nowhere; media entered otherwise are.
      {"media entered into a shelf library are not audited", "onMsgShelfLibraryControl", 119,
       {"INSERT INTO MMMedia (MediaId, BarCode, LibraryId) VALUES (50, 'N', 1)"}, {}, {}},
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
  db.insert("archPipeline", {{"pipelineId", 3}, {"srcClientId", 5}, {"destClientId", 6}, {"srcInterface", std::string("x")},
                             {"destInterface", std::string("y")}, {"status", 1}});
  db.exec("INSERT INTO MMConfigs (name, value) VALUES ('P', 1)");

  std::vector<mm::oracle::RowChange> changes;
  std::string error;
  {
    const mm::oracle::ChangeWatch watch(db.path());
    // The request's walk reaches its operation element, then it writes.
    if (c.operation != 0) mm::request::detail::atOperationElement(static_cast<unsigned int>(c.operation));
    for (const std::string& sql : c.writes) db.exec(sql);
    for (const auto& [type, id] : c.records)
      db.insert("AuditTrail",
                {{"auditTime", 0}, {"userId", 1}, {"operationId", 1}, {"entityType", type}, {"entityId", id},
                 {"paramCount", 0}, {"params", std::string("[]")}},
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
