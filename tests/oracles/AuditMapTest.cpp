// The audit map (fuzz/oracles/AuditMap.h) fed changes it must reject and
// changes it must accept: real writes to a small database, watched by the
// change record, with the audit records a request would have written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "support/CaseNames.h"
#include "support/TestDb.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> writes;              // statements on the main file
  std::vector<std::pair<int, int>> records;     // audit records: entity type, entity id
  std::vector<std::string> rejected;            // a text of each line the map gives, in order
};

MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  return {
      {"a library changed with the library's record", {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"},
       {{9, 1}}, {}},
      {"a library changed without a record", {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {},
       {"MMLibrary#1 (updated)"}},
      {"a library changed, the record naming another library",
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{9, 2}}, {"no audit record of the request names its owner"}},
      {"a record naming a medium of the library audits the library's change",
       {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"}, {{46, 41}}, {}},
      {"a record naming the library of two media audits both",
       {"UPDATE MMMedia SET Descript = 'x' WHERE MediaId IN (41, 42)"}, {{46, 41}}, {}},
      {"a library's change with a record of the whole request", {"UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"},
       {{0, 0}}, {}},
      {"a drive's alias is audited, by the drive's library", {"UPDATE MMDrive SET AliasName = 'b' WHERE DriveId = 7"},
       {{51, 7}}, {}},
      {"a drive's alias without a record", {"UPDATE MMDrive SET AliasName = 'b' WHERE DriveId = 7"}, {},
       {"MMDrive#7 (updated)"}},
      {"a drive's description is not audited", {"UPDATE MMDrive SET Descript = 'b' WHERE DriveId = 7"}, {}, {}},
      {"media entered into a library are not audited", {"INSERT INTO MMMedia (MediaId, BarCode, LibraryId) VALUES (50, 'N', 1)"},
       {}, {}},
      {"a parameter with a record of no entity", {"UPDATE MMConfigs SET value = 3 WHERE name = 'P'"}, {{0, 0}}, {}},
      {"a parameter without a record", {"UPDATE MMConfigs SET value = 3 WHERE name = 'P'"}, {},
       {"no audit record of the request names the request"}},
      {"a table that no record audits", {"INSERT INTO Tasks (kind, time) VALUES (1, 0)"}, {}, {}},
      {"a table the map does not list fails", {"INSERT INTO Unmapped (id) VALUES (1)"}, {{0, 0}},
       {"the audit map does not list table Unmapped"}},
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
  for (int medium : {41, 42}) db.insert("MMMedia", {{"MediaId", medium}, {"BarCode", "B" + std::to_string(medium)}, {"LibraryId", 1}});
  db.exec("INSERT INTO MMConfigs (name, value) VALUES ('P', 1)");

  std::vector<mm::oracle::RowChange> changes;
  std::string error;
  {
    const mm::oracle::ChangeWatch watch(db.path());
    for (const std::string& sql : c.writes) db.exec(sql);
    for (const auto& [type, id] : c.records)
      db.insert("AuditTrail",
                {{"auditTime", 0}, {"userId", 1}, {"operationId", 1}, {"entityType", type}, {"entityId", id},
                 {"paramCount", 0}, {"params", std::string("[]")}},
                mm::db::DbFile::Platform);
    changes = watch.changes(error);
  }
  ASSERT_EQ(error, "");
  const std::vector<std::string> lines = mm::oracle::unauditedChanges(changes, db.path(), {}, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(lines.size(), c.rejected.size()) << testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.rejected[i]), std::string::npos) << lines[i];
}

INSTANTIATE_TEST_SUITE_P(Changes, AuditMap, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
