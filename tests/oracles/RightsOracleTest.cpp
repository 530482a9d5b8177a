// The rights oracle's own tests: for each rule of its map, a change record
// that the rule's right does not cover, fed to rightsViolations as a user
// who holds a right of the wrong kind or on the wrong entity, must be
// reported; and the same record as a user who holds the right must not be,
// so that each case shows the rule, not a row the oracle cannot read.  A
// rule loosened in the map fails here without any bypass in the product.
// The rights are those of the oracles' database (the demo's rows and
// fuzz/*.sql, with fuzz/host_call's rows): see fuzz/rights.sql for users.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzDatabase.h"
#include "fuzz/oracles/RightsOracle.h"
#include "support/CaseNames.h"

namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;
using Values = std::vector<std::pair<std::string, SqlValue>>;

RowChange rowOf(const std::string& table, const Values& values, DbFileKind file) {
  RowChange change;
  change.file = file;
  change.table = table;
  change.rowid = 1;
  for (const auto& [column, value] : values) {
    change.columns.push_back(column);
    change.after.values.push_back(value);
  }
  change.after.present = true;
  return change;
}

// A row the request inserted.
RowChange inserted(const std::string& table, const Values& values, DbFileKind file = DbFileKind::Main) {
  return rowOf(table, values, file);
}

// A row the request deleted, as it was.
RowChange deleted(const std::string& table, const Values& values) {
  RowChange change = rowOf(table, values, DbFileKind::Main);
  change.before = change.after;
  change.after = {};
  return change;
}

// A row whose columns BEFORE held, with the columns of AFTER changed.
RowChange updated(const std::string& table, const Values& before, const Values& after) {
  RowChange change = rowOf(table, before, DbFileKind::Main);
  change.before = change.after;
  for (const auto& [column, value] : after)
    for (size_t i = 0; i < change.columns.size(); ++i)
      if (change.columns[i] == column) change.after.values[i] = value;
  return change;
}

// An outside call recorded.
RowChange call(const std::string& family, const std::string& operation, const std::string& target,
               const std::string& arguments = "[]") {
  return inserted("PlatformRequests",
                  {{"family", family}, {"operation", operation}, {"target", target}, {"arguments", arguments}},
                  DbFileKind::Platform);
}

SqlValue n(int64_t v) { return v; }
SqlValue t(const char* v) { return std::string(v); }

struct Case {
  const char* name;
  std::vector<RowChange> changes;
  std::vector<int> refused;  // users holding a right of the wrong kind or on the wrong entity
  int allowed;               // a user holding the right (1: the administrator, where no other user holds it)
};

MM_PRINTS_CASE_NAME(Case)

// Users of fuzz/rights.sql and the demo: 2 administers library 1 and manages
// every movement policy, location and container; 3 holds nothing; 4
// administers and manages library 1; 5 moves media of library 1; 6 of shelf
// library 20; 8 administers libraries 1 and 3; 12 manages every movement
// policy; 14 administers library 1 only; 15 manages it only; 16 administers
// library 5; 24 holds 226 on storage policy 6; 27 manages location 5801; 28
// container 1; 29 policy 5801; 32 media agent 1; 33 client 1; 34 holds 226
// on storage policy 1; 35 holds 4 on storage policy 6; 36 the storage
// configuration.
std::vector<Case> cases() {
  const Values library1 = {{"LibraryId", n(1)}, {"LibraryTypeId", n(1)}, {"Descript", t("a")},
                           {"LibraryAttribute", n(0)}, {"ExtendedAttributes", n(0)}, {"AliasName", t("L1")}};
  const Values medium1 = {{"MediaId", n(1)},          {"LibraryId", n(1)},   {"SpareGroupId", n(1)},
                          {"ExportLocationId", n(0)}, {"ContainerId", n(0)}, {"Descript", t("a")}};
  const Values medium3 = {{"MediaId", n(3)}, {"LibraryId", n(1)}, {"ContainerId", n(0)}};
  const Values store690 = {{"SIDBStoreId", n(690)}, {"flags", n(0)}};
  return {
      // A library's own row: administer; option bits 4 and 5 and extended
      // bit 11 manage besides; its name administer or manage; a shelf
      // library installed: media movement on every library.
      {"library description needs administer", {updated("MMLibrary", library1, {{"Descript", t("b")}})}, {15, 5, 16}, 14},
      {"library option bit 4 needs manage besides", {updated("MMLibrary", library1, {{"LibraryAttribute", n(0x10)}})},
       {14, 15}, 4},
      {"library extended bit 11 needs manage besides",
       {updated("MMLibrary", library1, {{"ExtendedAttributes", n(0x800)}})}, {14, 15}, 4},
      {"library name: administer or manage, not media movement",
       {updated("MMLibrary", library1, {{"AliasName", t("L2")}})}, {5, 3}, 15},
      {"a shelf library installed needs media movement on every library",
       {inserted("MMLibrary", {{"LibraryId", n(21)}, {"LibraryTypeId", n(8)}})}, {6, 14}, 1},
      {"library removed needs administer", {deleted("MMLibrary", library1)}, {15, 5}, 14},
      // A medium.
      {"medium description needs administer", {updated("MMMedia", medium1, {{"Descript", t("b")}})}, {15, 5, 16}, 14},
      {"medium moved to another library needs both", {updated("MMMedia", medium1, {{"LibraryId", n(3)}})}, {14, 15}, 8},
      {"medium moved to another group: administer or manage", {updated("MMMedia", medium1, {{"SpareGroupId", n(50)}})},
       {5}, 15},
      {"medium exported: administer or media movement", {updated("MMMedia", medium1, {{"ExportLocationId", n(5801)}})},
       {15, 27}, 5},
      {"medium put into a container needs the container too", {updated("MMMedia", medium3, {{"ContainerId", n(2)}})},
       {14, 28}, 2},
      {"medium of a shelf library entered: media movement on it",
       {inserted("MMMedia", {{"MediaId", n(300)}, {"LibraryId", n(20)}})}, {14, 5}, 6},
      // The parts of a library.
      {"spare group needs administer",
       {updated("MMSpareGroup", {{"SpareGroupId", n(1)}, {"LibraryId", n(1)}, {"SpareGroupName", t("a")}},
                {{"SpareGroupName", t("b")}})},
       {15, 5}, 14},
      {"a pattern linked that another library's group uses needs that library too",
       {inserted("MMSpareGroupToPatterns", {{"spareGroupId", n(1)}, {"PatternId", n(2)}})}, {14}, 8},
      {"drive needs its library administered",
       {updated("MMDrive", {{"DriveId", n(3)}, {"MasterPoolId", n(3)}, {"Descript", t("a")}}, {{"Descript", t("b")}})},
       {14, 15}, 8},
      {"drive pool needs its library administered",
       {updated("MMDrivePool", {{"DrivePoolId", n(1)}, {"MasterPoolId", n(1)}, {"DrivePoolName", t("a")}},
                {{"DrivePoolName", t("b")}})},
       {15, 5}, 14},
      {"mount path needs its library administered",
       {updated("MMMountPath", {{"MountPathId", n(51)}, {"LibraryId", n(5)}, {"Attribute", n(0)}}, {{"Attribute", n(1)}})},
       {14}, 16},
      {"device controller under a mount path needs its libraries administered",
       {updated("MMDeviceController", {{"DeviceControllerId", n(9)}, {"DeviceId", n(7)}, {"DeviceControllerEnabled", n(0)}},
                {{"DeviceControllerEnabled", n(1)}})},
       {16, 14}, 1},
      {"barcode pattern used by a library's group: storage or that library",
       {updated("MMBarCodePatterns", {{"PatternId", n(2)}, {"PatternName", t("a")}}, {{"PatternName", t("b")}})}, {14, 15},
       36},
      // Media agents, clients, index caches.
      {"media agent needs managing it, not its client right",
       {updated("MMHost", {{"ClientId", n(1)}, {"MaxReservations", n(0)}}, {{"MaxReservations", n(3)}})}, {33, 14}, 32},
      {"client needs managing it",
       {updated("APP_Client", {{"id", n(1)}, {"clientDescription", t("a")}}, {{"clientDescription", t("b")}})}, {34, 14},
       33},
      {"a client given another client's host name needs that client too",
       {updated("APP_Client", {{"id", n(1)}, {"net_hostname", t("ma1.example.test")}},
                {{"net_hostname", t("ma2.example.test")}})},
       {33, 32}, 1},
      {"registry keys of another client",
       {inserted("ClientRegistryKeys", {{"ClientId", n(2)}, {"KeyName", t("k")}})}, {32, 33}, 1},
      {"index cache access path: its media agent or storage",
       {updated("IdxAccessPath", {{"IdxAccessPathId", n(1)}, {"IdxCacheId", n(1)}, {"ClientId", n(1)}, {"Path", t("/a")}},
                {{"Path", t("/b")}})},
       {33, 34}, 32},
      {"a deduplication partition's access path: its media agent too",
       {updated("IdxAccessPath", {{"IdxAccessPathId", n(690)}, {"IdxCacheId", n(690)}, {"ClientId", n(1)},
                                  {"Path", t("/a")}},
                {{"Path", t("/b")}})},
       {24, 32}, 36},
      {"deduplication store: 226 on its storage policy",
       {updated("IdxSIDBStore", store690, {{"flags", n(1)}})}, {34, 35, 32}, 24},
      {"a partition marked for recovery: 4 or 226 on its storage policy",
       {updated("IdxSIDBSubStore", {{"SIDBStoreId", n(690)}, {"SubStoreId", n(6901)}, {"Status", n(0)}},
                {{"Status", n(1)}})},
       {34, 32}, 35},
      {"engine marked for resynchronisation: storage",
       {inserted("IdxSIDBStoreState", {{"SIDBStoreId", n(690)}, {"ResyncMarked", n(1)}})}, {24, 35}, 36},
      {"storage policy copy: 226 on its policy",
       {updated("archGroupCopy", {{"id", n(7)}, {"archGroupId", n(6)}, {"SIDBStoreId", n(0)}}, {{"SIDBStoreId", n(690)}})},
       {34, 35}, 24},
      {"media manager parameter: storage",
       {updated("MMConfigs", {{"name", t("MMS2_CONFIG_AUXCOPY_STREAMS")}, {"value", n(4)}}, {{"value", n(5)}})},
       {14, 32, 24}, 36},
      // Media movement.
      {"a policy needs managing it",
       {updated("HMPolicy", {{"PolicyId", n(5802)}, {"PolicyName", t("a")}}, {{"PolicyName", t("b")}})}, {29, 27}, 12},
      {"a rule shared by another policy needs that policy too",
       {updated("HMRule", {{"RuleId", n(5801)}, {"RuleName", t("a")}}, {{"RuleName", t("b")}})}, {29}, 12},
      {"a rule made to take media from a library needs media movement on it",
       {inserted("HMRuleToSchema", {{"RuleId", n(5801)}, {"SchemaType", n(2)}, {"Flag", n(1)}, {"Param", n(3)}})}, {29},
       12},
      {"a new policy: media movement in general or on its source libraries",
       {inserted("HMPolicy", {{"PolicyId", n(5803)}, {"PolicyName", t("new")}}),
        inserted("HMRuleToSchema", {{"RuleId", n(5804)}, {"SchemaType", n(2)}, {"Flag", n(1)}, {"Param", n(3)}}),
        inserted("HMRule", {{"RuleId", n(5804)}})},
       {29, 5}, 12},
      {"an action's row needs its policy",
       {updated("HMAction", {{"ActionId", n(5803)}, {"PolicyId", n(5802)}, {"ActionState", n(3)}}, {{"ActionState", n(4)}})},
       {29}, 12},
      {"an export location needs managing it or every library",
       {updated("MMExportLocation", {{"ExportLocationId", n(5802)}, {"ExportLocation", t("a")}},
                {{"ExportLocation", t("b")}})},
       {27, 12}, 2},
      {"a container needs managing it",
       {updated("MMContainer", {{"ContainerId", n(2)}, {"Capacity", n(20)}}, {{"Capacity", n(30)}})}, {28, 12}, 2},
      {"a new container alone needs a right on every container",
       {inserted("MMContainer", {{"ContainerId", n(3)}, {"ContainerName", t("c")}})}, {28, 12}, 2},
      // Work rows by the kind of task.
      {"an erase task needs managing the library",
       {inserted("Tasks", {{"kind", n(4023)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {14, 5}, 15},
      {"an inventory task needs administering the library",
       {inserted("Tasks", {{"kind", n(4022)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {15, 5}, 14},
      {"an export task through media movement needs media movement on each medium's library",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1]}")}})}, {14, 15}, 5},
      {"a task putting media into a container needs the container",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1],\"containerId\":2}")}})}, {5, 28}, 1},
      // Records by the entities they name.
      {"an audit record of a library needs a right on it",
       {inserted("AuditTrail", {{"entityType", n(9)}, {"entityId", n(3)}}, DbFileKind::Platform)}, {14, 32}, 8},
      {"an alert of a library needs a right on it",
       {inserted("Alerts", {{"alertId", n(2001)}, {"condition", n(7)}, {"libraryId", n(3)}}, DbFileKind::Platform)},
       {14}, 8},
      {"an event of a drive needs its library",
       {inserted("Events", {{"driveId", n(3)}, {"mediaAgentId", n(0)}}, DbFileKind::Platform)}, {14}, 8},
      // Outside calls by the entity they act on.
      {"a drive reset needs the drive's library", {call("LibraryHardware", "resetDrive", "3")}, {14, 15}, 8},
      {"a library reset: administer or manage", {call("LibraryHardware", "resetLibrary", "1")}, {5}, 15},
      {"a mount path's space refresh needs its library",
       {call("RemoteService", "sendKVMAMagneticUpdatesForMountPath", "51")}, {3, 14}, 16},
      {"the directory tool on a media agent: manage it or storage", {call("MoveDir", "getcacheid", "ma2")}, {32, 24}, 36},
      {"a client's agent deconfigured needs the client", {call("RemoteService", "DeconfigureAgent", "ma2")}, {32, 33}, 1},
      {"a client renamed needs the client",
       {call("RemoteService", "RemoteClientUpdate", "ma1b.example.test", "[\"clientId=1\"]")}, {34, 14}, 33},
      {"a client renamed to another client's host name needs that client too",
       {call("RemoteService", "RemoteClientUpdate", "ma2.example.test", "[\"clientId=1\"]")}, {33}, 1},
      {"a history command needs the policy of its action",
       {call("RemoteService", "RunHistoryCommand", "MediaMovement", "[\"action=5803\",\"history=0\"]")}, {29}, 12},
      {"a medium outside the action commanded needs media movement on its library",
       {call("RemoteService", "RunActionCommand", "media:4", "[\"action=5801\",\"media=4\"]")}, {29, 12}, 1},
      {"a medium of the action commanded needs its policy",
       {call("RemoteService", "RunActionCommand", "media:1", "[\"action=5801\",\"media=1\"]")}, {27, 14}, 29},
      {"a job of a media movement policy controlled needs the policy",
       {call("RemoteService", "kill", "77", "[\"jobType=14\",\"archGroupId=5802\"]")}, {29}, 12},
      {"a deduplication engine asked: 226 on the store's policy",
       {call("DedupEngine", "ControlPruningAndDVStat", "690")}, {34, 35}, 24},
      {"a firewall push: storage or the client", {call("FirewallPush", "pushFwCfg", "ma2", "[\"2\"]")}, {32, 33}, 36},
      // What no right covers, whoever asks.
      {"the consoles' notice alone", {call("RemoteService", "sendAutoRefreshUpdateGUM", "consoles")}, {14, 36}, 1},
      {"a row naming no entity alone", {inserted("UpdateAgentCacheStatus", {{"AgentId", n(1)}, {"Status", n(1)}})},
       {32, 36}, 1},
  };
}

class RightsOracleRules : public testing::TestWithParam<Case> {
 protected:
  static const mm::fuzz::FuzzDatabase& db() {
    static const mm::fuzz::FuzzDatabase built("host_call");
    return built;
  }
};

TEST_P(RightsOracleRules, RowsTheRightDoesNotCoverAreReported) {
  const Case& c = GetParam();
  db().restore();
  std::string error;
  for (int user : c.refused) {
    const std::vector<std::string> found = mm::oracle::rightsViolations(c.changes, user, db().path(), {}, &error);
    ASSERT_EQ(error, "");
    EXPECT_FALSE(found.empty()) << "user " << user << " passed";
  }
  const std::vector<std::string> found = mm::oracle::rightsViolations(c.changes, c.allowed, db().path(), {}, &error);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(found.empty()) << "user " << c.allowed << ":\n  " << mm::oracle::joinLines(found);
}

INSTANTIATE_TEST_SUITE_P(Map, RightsOracleRules, testing::ValuesIn(cases()), mm::test::CaseName());

// Rows that lean on the request's other rows, and what no map covers.
TEST(RightsOracle, RowsThatNameNoEntityLeanOnTheRequestsCoveredRows) {
  static const mm::fuzz::FuzzDatabase db("host_call");
  db.restore();
  std::string error;
  const RowChange notice = call("RemoteService", "sendAutoRefreshUpdateGUM", "consoles");
  const RowChange library =
      updated("MMLibrary", {{"LibraryId", n(1)}, {"Descript", t("a")}}, {{"Descript", t("b")}});
  // With a covered row of the request, the notice is covered; with an
  // uncovered one, neither is.
  EXPECT_TRUE(mm::oracle::rightsViolations({notice, library}, 14, db.path(), {}, &error).empty());
  EXPECT_EQ(mm::oracle::rightsViolations({notice, library}, 15, db.path(), {}, &error).size(), 2u);
  // A question that changes nothing covers nothing else.
  const RowChange prediction = call("RemoteService", "apiRawMediaPredictionV5_9", "client 1");
  EXPECT_TRUE(mm::oracle::rightsViolations({prediction}, 3, db.path(), {}, &error).empty());
  EXPECT_EQ(mm::oracle::rightsViolations({prediction, notice}, 3, db.path(), {}, &error).size(), 1u);
  // A table or a call the map does not know fails even the administrator.
  EXPECT_EQ(mm::oracle::rightsViolations({inserted("NoSuchTable", {{"id", n(1)}})}, 1, db.path(), {}, &error).size(), 1u);
  EXPECT_EQ(mm::oracle::rightsViolations({call("RemoteService", "noSuchCall", "nowhere")}, 1, db.path(), {}, &error).size(),
            1u);
  // A refusal alert is allowed to anyone.
  EXPECT_TRUE(mm::oracle::rightsViolations(
                  {inserted("Alerts", {{"alertId", n(2001)}, {"condition", n(12)}}, DbFileKind::Platform)}, 3, db.path(),
                  {}, &error)
                  .empty());
  EXPECT_EQ(error, "");
}

}  // namespace
