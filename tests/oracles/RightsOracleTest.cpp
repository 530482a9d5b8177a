// The rights oracle's own tests: for each rule of its map (each table's
// rule, each rule of a table for one request, each narrowing of a request or
// operation, each outside call's rule, each record's rule), a change record
// that the rule's right does not cover, fed to rightsViolationsByRule as a
// user who holds a right of the wrong kind or on the wrong entity, must be
// reported for a row that rule judged; and the same record as a user who
// holds the right must not be, so that each case shows the rule, not a row
// the oracle cannot read.  Every rule of the map has a case that sees it
// loosened (EveryRuleOfTheMapHasACaseThatSeesItLoosened): each rule alone,
// loosened to anyone and then to the next looser right of its kind, must
// fail one of its own cases, so a rule loosened in the map fails here
// without any bypass in the product.  The rights are those of the oracles'
// database (the demo's rows and fuzz/*.sql, with fuzz/host_call's rows): see
// fuzz/rights.sql for users.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzDatabase.h"
#include "fuzz/oracles/RightsOracle.h"
#include "support/CaseNames.h"

namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RequestContext;
using mm::oracle::RowChange;
using Values = std::vector<std::pair<std::string, SqlValue>>;

// Builds the record the other helpers start from: a row that exists only after the change, with
// before left as RowChange makes it. The deleted and updated helpers take this row and copy after
// into before, so a change to how after is filled here reaches all three kinds of change.
RowChange rowOf(const std::string& table, const Values& values, DbFileKind file) {
  RowChange change;
  change.file = file;
  change.table = table;
  // The same rowid goes into each row, also where a case has several rows of one table, such as
  // two outside calls. The rows of a case are therefore told apart by their id columns, for
  // example MediaId or PolicyId, which must be given in VALUES.
  change.rowid = 1;
  // Column names and values are pushed in step, so columns[i] names after.values[i]. The updated
  // helper relies on this when it finds a column by its index and overwrites the value at the same
  // index.
  for (const auto& [column, value] : values) {
    change.columns.push_back(column);
    change.after.values.push_back(value);
  }
  // Marks the row as existing after the change, which the values alone do not say. The deleted
  // helper takes the mark away from after again by resetting that whole image.
  change.after.present = true;
  return change;
}

// A row the request inserted.
RowChange inserted(const std::string& table, const Values& values, DbFileKind file = DbFileKind::Main) {
  // The file defaults to the main database. The AuditTrail, Alerts and Events rows pass Platform
  // instead, as call() does for its own rows; the deleted and updated helpers have no such
  // parameter and always make changes of the main file.
  return rowOf(table, values, file);
}

// A row the request deleted, as it was.
RowChange deleted(const std::string& table, const Values& values) {
  // The row is first built as if inserted and then turned round: its image moves to before, and
  // after is reset. The column names stay, since they describe the before values too. The copy
  // must come first, because resetting after would lose the values.
  RowChange change = rowOf(table, values, DbFileKind::Main);
  change.before = change.after;
  change.after = {};
  return change;
}

// A row whose columns BEFORE held, with the columns of AFTER changed.
RowChange updated(const std::string& table, const Values& before, const Values& after) {
  // Both images start as the full BEFORE row, so a column that AFTER does not name keeps the same
  // value on both sides and reads as unchanged. With BEFORE of LibraryId 1 and Descript a, and
  // AFTER of Descript b, the images differ in Descript alone.
  RowChange change = rowOf(table, before, DbFileKind::Main);
  // Copied before the loop writes to after. Copied later, before would already hold the new values
  // and the change would vanish.
  change.before = change.after;
  // Each changed column is looked up by name among those of BEFORE. A name that BEFORE lacks
  // matches nothing and adds nothing, so a case must list in BEFORE, with its old value, each
  // column it means to change.
  for (const auto& [column, value] : after)
    for (size_t i = 0; i < change.columns.size(); ++i)
      if (change.columns[i] == column) change.after.values[i] = value;
  return change;
}

// An outside call recorded.
RowChange call(const std::string& family, const std::string& operation, const std::string& target,
               const std::string& arguments = "[]") {
  // An outside call is judged as an inserted row of PlatformRequests, with ARGUMENTS as the text
  // of a JSON array. The entity may stand in the target or at a place in that array: resetDrive
  // names drive 3 by its target, while autoCleanDrive has the target lib and names drive 3 as its
  // second argument. The order of the arguments is thus part of what a case tests and must be kept
  // when one is edited.
  return inserted("PlatformRequests",
                  {{"family", family}, {"operation", operation}, {"target", target}, {"arguments", arguments}},
                  DbFileKind::Platform);
}

// CHANGE made at the operation element OPERATION of its request.
RowChange at(int64_t operation, RowChange change) {
  // The change is taken by value, so the number is set on a copy and the result can wrap any other
  // helper. The number can alter the judgement: resetLibrary on library 1 with no request is
  // allowed to user 15, who manages it, but as operation 12 of library control it must be reported
  // for user 15 and allowed to user 14, who administers it.
  change.operation = operation;
  return change;
}

// Together with the text helper below, this fixes the C++ type of a value before it becomes an
// SqlValue: an int literal such as 1 is widened to int64_t, and a literal string becomes an owned
// std::string instead of a bare pointer. It also keeps the long tables of cases readable.
SqlValue n(int64_t v) { return v; }
SqlValue t(const char* v) { return std::string(v); }

// A request of HANDLER (mmhost's word), served.
RequestContext by(const char* handler) { return mm::oracle::requestContext(handler, false); }

// One row of the table of cases, filled by position, so the order of the fields must not change
// without changing the entries. caseProblem takes the changes as one request and asks three things
// of them: that they reach the rule, that each refused user is reported under it, and that the
// allowed user is not reported at all. An entry that leaves out the request is judged without a
// handler, so a rule that belongs to one handler needs the request given.
struct Case {
  // Compared by plain string equality, both with the rules the changes reach and with the names in
  // ruleNames(). A rule renamed in the map must be renamed here too; otherwise the case reports
  // that it does not reach its rule, and the test of loosened rules finds that rule without a
  // case.
  std::string rule;  // the rule of the map the case holds (ruleNames())
  const char* name;
  std::vector<RowChange> changes;
  std::vector<int> refused;  // users holding a right of the wrong kind or on the wrong entity
  int allowed;               // a user holding the right (1: the administrator, where no other user holds it)
  RequestContext request = {};
};

MM_PRINTS_CASE_NAME(Case)

// A change of a library's own row, covered by administering library 1: the
// row the rows naming no entity lean on.
RowChange libraryDescription() {
  // Used beside a row that leans on others, to give that row something to lean on. User 14
  // administers library 1 and so covers this change and with it the leaning row; user 15 only
  // manages the library, covers neither, and is reported. Changing the column or the library here
  // would alter the meaning of all the cases that pair it with a leaning row.
  return updated("MMLibrary", {{"LibraryId", n(1)}, {"LibraryTypeId", n(1)}, {"Descript", t("a")}},
                 {{"Descript", t("b")}});
}

// Users of fuzz/rights.sql and the demo: 2 administers library 1 and manages
// every movement policy, location and container; 3 holds nothing; 4
// administers and manages library 1; 5 moves media of library 1; 6 of shelf
// library 20; 8 administers libraries 1 and 3 and manages 1; 11 manages every
// movement policy and moves media of library 1; 12 manages every movement
// policy; 14 administers library 1 only; 15 manages it only; 16 administers
// library 5; 17 manages libraries 1 and 3; 24 holds 226 on storage policy 6;
// 27 manages location 5801; 28 container 1; 29 policy 5801; 32 media agent
// 1; 33 client 1; 34 holds 226 on storage policy 1; 35 holds 4 on storage
// policy 6; 36 the storage configuration; 37 administers every library; 38
// manages media agent 2, 39 client 2, 40 library 5; 41 manages library 1 and
// every movement policy.  A case's refused users
// hold the next looser right of its rule where one exists (manage where the
// rule asks administer, another entity of the kind where it asks the one
// right of its kind), so that the rule loosened shows.
// The database: libraries 1 and 3 (tape), 2 and 5 (disk), 20 (shelf); drive
// 3 of library 3; mount paths 1, 2 of library 2, 51 of library 5; device 7
// under mount path 1, 51 under 51; media 1, 2 of library 1 (container 1),
// 4 of library 3, 63 of library 1 exported to location 7001; library
// controllers 1 and 2 of library 1; store 690 of
// copy 7 of storage policy 6; rule 5801 of policies 5801 and 5802; action
// 5803 of policy 5802.
std::vector<Case> cases() {
  // The before image shared by the cases on a library's own row. It has to hold each column they
  // change, as updated() passes over a column it does not find. The two attribute words start at 0
  // so that a case sets exactly the bits it gives: 0x10 is bit 4, 0x800 is bit 11, and the XML
  // edit's 0x200 is bit 9.
  const Values library1 = {{"LibraryId", n(1)}, {"LibraryTypeId", n(1)}, {"Descript", t("a")},
                           {"LibraryAttribute", n(0)}, {"ExtendedAttributes", n(0)}, {"AliasName", t("L1")},
                           {"LibraryEnabled", n(1)}};
  // The before image of a medium in library 1. The export location and the container start at 0,
  // so setting either to an id reads as placing the medium there, and the location or container
  // must then be covered besides the library. MediaLocation is not among these columns, which is
  // why the case of an exported medium writes out its own before image.
  const Values medium1 = {{"MediaId", n(1)},          {"LibraryId", n(1)},   {"SpareGroupId", n(1)},
                          {"ExportLocationId", n(0)}, {"ContainerId", n(0)}, {"Descript", t("a")}};
  // Serves the case that puts a medium into container 2. User 14 administers library 1 but does
  // not manage the container, and user 28 manages container 1 and not 2, so both are refused; user
  // 2 has the library and every container.
  const Values medium3 = {{"MediaId", n(3)}, {"LibraryId", n(1)}, {"ContainerId", n(0)}};
  // The same change of this row, flags from 0 to 1, is used twice: with no request, and as the
  // deduplication configuration. User 24, who holds 226 on storage policy 6, is allowed in both.
  // The second case refuses user 36, which shows that the storage configuration does not count for
  // that request.
  const Values store690 = {{"SIDBStoreId", n(690)}, {"flags", n(0)}};
  // One change of this row is judged under different requests, with opposite outcomes. With no
  // request, user 32 is allowed through media agent 1. Under index cache control user 32 is
  // refused and user 36, who holds the storage configuration, is allowed; under media agent
  // control it is the other way round. The row must stay the same in these cases so that the
  // request alone explains the difference.
  const Values cache1 = {{"IdxCacheId", n(1)}, {"IdxPoolId", n(1)}, {"CatalogServerClientId", n(0)},
                         {"Description", t("a")}};
  // A new rule of a new policy that takes the media of library 1.
  const std::vector<RowChange> newPolicyOfLibrary1 = {
      inserted("HMPolicy", {{"PolicyId", n(5803)}, {"PolicyName", t("new")}}),
      inserted("HMRule", {{"RuleId", n(5804)}}),
      inserted("HMRuleToSchema", {{"RuleId", n(5804)}, {"SchemaType", n(2)}, {"Flag", n(1)}, {"Param", n(1)}})};
  // A dependent storage policy made for a store of storage policy 6.
  const RowChange dependentPolicy = inserted("archGroup", {{"id", n(63)}, {"name", t("Gold_Dependent")}});
  // This row is what ties the new storage policy 63 to a policy that rights exist on: its copy
  // writes to store 690, which belongs to storage policy 6. So user 24, with 226 on policy 6, may
  // create it, while user 34, with 226 on policy 1, and user 35, with 4 on policy 6, may not. The
  // row of policy 63 needs this one beside it in the same case, as nothing else in that row leads
  // to policy 6.
  const RowChange dependentCopy =
      inserted("archGroupCopy", {{"id", n(163)}, {"archGroupId", n(63)}, {"SIDBStoreId", n(690)}});
  // An entry reads as rule, name, changes, refused users, allowed user and, where it matters, the
  // request. In the first one, the description of library 1 changes from a to b: user 15 manages
  // the library, user 5 moves its media and user 16 administers library 5, so all three must be
  // reported, while user 14 administers library 1 and must not be. Refused users should each miss
  // the right in a different way, and one of them should hold the next looser right, or the
  // loosened rule goes unseen.
  std::vector<Case> out = {
      // A library's own row, as library control changes it: administer; option
      // bits 4 and 5 and extended bit 11 manage besides; a shelf library
      // installed: media movement on every library.
      {"MMLibrary", "library description needs administer", {updated("MMLibrary", library1, {{"Descript", t("b")}})},
       {15, 5, 16}, 14},
      {"MMLibrary", "library option bit 4 needs manage besides",
       {updated("MMLibrary", library1, {{"LibraryAttribute", n(0x10)}})}, {14, 15}, 4},
      {"MMLibrary", "library extended bit 11 needs manage besides",
       {updated("MMLibrary", library1, {{"ExtendedAttributes", n(0x800)}})}, {14, 15}, 4},
      {"MMLibrary", "library name by library control: administer, not manage",
       {updated("MMLibrary", library1, {{"AliasName", t("L2")}})}, {15, 5}, 14, by("onMsgLibraryControl")},
      {"MMLibrary", "a shelf library installed needs media movement on every library",
       {inserted("MMLibrary", {{"LibraryId", n(21)}, {"LibraryTypeId", n(8)}})}, {6, 14}, 1},
      {"MMLibrary", "library removed needs administer", {deleted("MMLibrary", library1)}, {15, 5}, 14},
      // The library's XML edit: its name, state and maintenance mode under
      // the manage right alone.
      {"MMLibrary by the library XML edit", "the XML edit's name, state and maintenance mode need manage",
       {updated("MMLibrary", library1,
                {{"AliasName", t("L2")}, {"LibraryEnabled", n(0)}, {"ExtendedAttributes", n(0x200)}})},
       {14, 5, 37}, 15, by("0x0df0eb05")},
      // A medium.
      {"MMMedia", "medium description needs administer", {updated("MMMedia", medium1, {{"Descript", t("b")}})},
       {15, 5, 16}, 14},
      {"MMMedia", "medium moved to another library needs both", {updated("MMMedia", medium1, {{"LibraryId", n(3)}})},
       {14, 15}, 8},
      {"MMMedia", "medium moved to another group: administer or manage",
       {updated("MMMedia", medium1, {{"SpareGroupId", n(50)}})}, {5}, 15},
      {"MMMedia", "medium exported: administer or media movement",
       {updated("MMMedia", {{"MediaId", n(1)}, {"LibraryId", n(1)}, {"MediaLocation", n(0)}}, {{"MediaLocation", n(2)}})},
       {15, 27}, 5},
      {"MMMedia", "medium placed at an export location needs managing it besides",
       {updated("MMMedia", medium1, {{"ExportLocationId", n(7001)}})}, {5, 14, 27}, 2},
      {"MMMedia", "a new medium at an export location needs managing it",
       {inserted("MMMedia", {{"MediaId", n(300)}, {"LibraryId", n(20)}, {"ExportLocationId", n(7001)}})}, {6, 27}, 1},
      {"MMMedia", "a new medium in a container needs managing it",
       {inserted("MMMedia", {{"MediaId", n(300)}, {"LibraryId", n(1)}, {"ContainerId", n(2)}})}, {14, 28}, 2},
      {"MMMedia", "medium put into a container needs the container too",
       {updated("MMMedia", medium3, {{"ContainerId", n(2)}})}, {14, 28}, 2},
      {"MMMedia", "medium of a shelf library entered: media movement on it",
       {inserted("MMMedia", {{"MediaId", n(300)}, {"LibraryId", n(20)}})}, {14, 5}, 6},
      // The parts of a library.
      {"MMSpareGroup", "spare group needs administer",
       {updated("MMSpareGroup", {{"SpareGroupId", n(1)}, {"LibraryId", n(1)}, {"SpareGroupName", t("a")}},
                {{"SpareGroupName", t("b")}})},
       {15, 5}, 14},
      {"MMSpareGroupToPatterns", "a pattern linked that another library's group uses needs that library too",
       {inserted("MMSpareGroupToPatterns", {{"spareGroupId", n(1)}, {"PatternId", n(2)}})}, {14, 17}, 8},
      {"MMDrive", "drive needs its library administered",
       {updated("MMDrive", {{"DriveId", n(3)}, {"MasterPoolId", n(3)}, {"Descript", t("a")}}, {{"Descript", t("b")}})},
       {14, 15, 17}, 8},
      {"MMDrivePool", "drive pool needs its library administered",
       {updated("MMDrivePool", {{"DrivePoolId", n(1)}, {"MasterPoolId", n(1)}, {"DrivePoolName", t("a")}},
                {{"DrivePoolName", t("b")}})},
       {15, 5}, 14},
      {"MMMasterPool", "master pool needs its library administered",
       {updated("MMMasterPool", {{"MasterPoolId", n(3)}, {"LibraryId", n(3)}, {"MasterPoolName", t("a")}},
                {{"MasterPoolName", t("b")}})},
       {14, 17}, 8},
      {"MMDriveController", "a drive's controller needs the drive's library administered",
       {updated("MMDriveController", {{"DriveId", n(3)}, {"DriveControllerEnabled", n(0)}},
                {{"DriveControllerEnabled", n(1)}})},
       {14, 17}, 8},
      {"MMLibraryController", "library controller needs its library administered",
       {updated("MMLibraryController", {{"LibraryControllerId", n(1)}, {"LibraryId", n(1)}, {"Enabled", n(0)}},
                {{"Enabled", n(1)}})},
       {15, 5}, 14},
      {"MMMountPath", "mount path needs its library administered",
       {updated("MMMountPath", {{"MountPathId", n(51)}, {"LibraryId", n(5)}, {"Attribute", n(0)}},
                {{"Attribute", n(1)}})},
       {14, 40}, 16},
      {"MMDeviceController", "device controller under a mount path needs its libraries administered",
       {updated("MMDeviceController", {{"DeviceControllerId", n(9)}, {"DeviceId", n(7)}, {"DeviceControllerEnabled", n(0)}},
                {{"DeviceControllerEnabled", n(1)}})},
       {16, 14}, 1},
      {"MMDeviceController", "device controller under a mount path of library 5 needs library 5 administered",
       {updated("MMDeviceController",
                {{"DeviceControllerId", n(99)}, {"DeviceId", n(51)}, {"DeviceControllerEnabled", n(0)}},
                {{"DeviceControllerEnabled", n(1)}})},
       {14, 40}, 16},
      {"MMDevice", "a device needs the libraries of its mount paths administered",
       {updated("MMDevice", {{"DeviceId", n(51)}, {"DeviceName", t("a")}}, {{"DeviceName", t("b")}})}, {14, 40}, 16},
      {"MMBay", "a bay needs its library administered",
       {updated("MMBay", {{"BayId", n(1)}, {"LibraryId", n(1)}, {"BayName", t("a")}}, {{"BayName", t("b")}})}, {15, 5},
       14},
      {"MMSlot", "a slot emptied: administer or manage its bay's library",
       {updated("MMSlot", {{"SlotId", n(1)}, {"BayId", n(1)}, {"MediaId", n(1)}}, {{"MediaId", n(0)}})}, {5}, 15},
      {"MMLibraryCAPForAction", "the CAP of an action needs the library administered",
       {inserted("MMLibraryCAPForAction", {{"LibraryId", n(1)}, {"CAPName", t("cap")}})}, {15, 5}, 14},
      {"MMExportRequest", "an export request: administer or media movement on the library",
       {inserted("MMExportRequest", {{"LibraryId", n(1)}, {"MediaId", n(1)}})}, {15}, 5},
      {"MMExportRequest", "an export request to an export location needs managing it",
       {inserted("MMExportRequest", {{"LibraryId", n(1)}, {"MediaId", n(1)}, {"ExportLocationId", n(7001)}})},
       {5, 27}, 2},
      {"MMExportRequest by the library's XML export", "the library's XML export: media movement policies in general",
       {inserted("MMExportRequest", {{"LibraryId", n(1)}, {"MediaId", n(1)}})}, {5, 14, 29}, 12,
       by("ExportMediaOperation")},
      {"MMExportRequest by the library's XML export", "the library's XML export to an export location: managing it",
       {inserted("MMExportRequest", {{"LibraryId", n(1)}, {"MediaId", n(1)}, {"ExportLocationId", n(7001)}})},
       {12, 27}, 2, by("ExportMediaOperation")},
      {"MMMediaRefreshing", "a medium marked for refreshing needs its library administered",
       {inserted("MMMediaRefreshing", {{"MediaId", n(1)}})}, {15, 5}, 14},
      {"MMMediaSide", "a medium's side needs its library administered",
       {updated("MMMediaSide", {{"MediaSideId", n(9)}, {"MediaId", n(4)}, {"Flags", n(0)}}, {{"Flags", n(1)}})},
       {14, 17}, 8},
      {"MMVolume", "a volume of a mount path needs its libraries administered",
       {updated("MMVolume", {{"VolumeId", n(99)}, {"MediaId", n(0)}, {"CurrMountPathId", n(51)}, {"Flags", n(0)}},
                {{"Flags", n(1)}})},
       {14, 40}, 16},
      {"archChunk", "a chunk of a medium's volume needs the medium's library administered",
       {deleted("archChunk", {{"id", n(1)}, {"volumeId", n(11)}})}, {15, 5}, 14},
      {"archChunkMapping", "a chunk mapping needs the chunk's medium's library administered",
       {deleted("archChunkMapping", {{"archChunkId", n(1)}, {"archFileId", n(1)}})}, {15, 5}, 14},
      {"archFileCopy", "a file's copy leans on the request's other rows",
       {inserted("archFileCopy", {{"archFileId", n(1)}}), libraryDescription()}, {15}, 14},
      {"MMResourceToJob", "a job of a drive's reservation needs the drive's library administered",
       {deleted("MMResourceToJob", {{"ReservationId", n(1)}, {"JobId_l", n(5)}})}, {14, 17}, 8},
      // Settings stored beside an entity: what changing it needs.
      {"APP_CredentialAssoc", "a library's credential needs administering it",
       {inserted("APP_CredentialAssoc", {{"credentialId", n(40)}, {"entityType", n(9)}, {"entityId", n(1)}})}, {15, 5},
       14},
      {"MMEntityProp", "a library's property needs administering it, no other library right",
       {inserted("MMEntityProp", {{"EntityType", n(9)}, {"EntityId", n(1)}, {"propertyName", t("p")}})}, {15, 5}, 14},
      {"APP_CredentialAssoc", "a mount path's credential needs its libraries administered",
       {inserted("APP_CredentialAssoc", {{"credentialId", n(40)}, {"entityType", n(52)}, {"entityId", n(51)}})},
       {14, 5, 40}, 16},
      {"MMEntityAction", "a media agent's delayed action needs managing it",
       {inserted("MMEntityAction", {{"EntityType", n(10)}, {"EntityId", n(1)}, {"Action", n(16)}})}, {33, 36, 14}, 32},
      {"MMEntityAction", "a store's delayed pruning needs 226 on its storage policy",
       {inserted("MMEntityAction", {{"EntityType", n(3)}, {"EntityId", n(690)}, {"Action", n(0x20000000)}})},
       {34, 35, 33}, 24},
      // Settings of the whole central server.
      {"MMConfigs", "media manager parameter: storage",
       {updated("MMConfigs", {{"name", t("MMS2_CONFIG_AUXCOPY_STREAMS")}, {"value", n(4)}}, {{"value", n(5)}})},
       {14, 32, 24}, 36},
      {"MMBarCodePatterns", "barcode pattern used by a library's group: storage or that library",
       {updated("MMBarCodePatterns", {{"PatternId", n(2)}, {"PatternName", t("a")}}, {{"PatternName", t("b")}})},
       {14, 15}, 36},
      {"MMBarCodePatternConditions", "a pattern's condition as the pattern",
       {inserted("MMBarCodePatternConditions", {{"PatternId", n(2)}, {"Pattern", t("A")}})}, {14, 15}, 8},
      // Media agents, clients, index caches.
      {"MMHost", "media agent needs managing it, not its client right",
       {updated("MMHost", {{"ClientId", n(2)}, {"MaxReservations", n(0)}}, {{"MaxReservations", n(3)}})}, {39, 32, 14},
       38},
      {"APP_Client", "client needs managing it",
       {updated("APP_Client", {{"id", n(1)}, {"clientDescription", t("a")}}, {{"clientDescription", t("b")}})},
       {34, 14}, 33},
      {"APP_Client", "a client given another client's host name needs that client too",
       {updated("APP_Client", {{"id", n(1)}, {"net_hostname", t("ma1.example.test")}},
                {{"net_hostname", t("ma2.example.test")}})},
       {33, 32}, 1},
      {"APP_ClientProp", "a client's property needs managing the client",
       {inserted("APP_ClientProp", {{"componentNameId", n(2)}, {"attrName", t("a")}})}, {34, 14, 33, 32}, 39},
      {"ClientProperty", "a client's property needs managing the client",
       {inserted("ClientProperty", {{"ClientId", n(2)}, {"Name", t("a")}})}, {34, 14, 33, 32}, 39},
      {"ClientRegistryKeys", "registry keys of another client",
       {inserted("ClientRegistryKeys", {{"ClientId", n(2)}, {"KeyName", t("k")}})}, {32, 33}, 1},
      {"UpdateAgentCacheStatus", "an update cache agent's state leans on the request's other rows",
       {inserted("UpdateAgentCacheStatus", {{"AgentId", n(1)}, {"Status", n(1)}}),
        updated("APP_Client", {{"id", n(1)}, {"clientDescription", t("a")}}, {{"clientDescription", t("b")}})},
       {34}, 33},
      {"MMNFSCache", "NFS cache settings need managing the media agent",
       {inserted("MMNFSCache", {{"ClientId", n(2)}, {"Path", t("/c")}})}, {39, 36, 32}, 38},
      {"MMPowerMgmtHost", "power management needs managing the media agent",
       {inserted("MMPowerMgmtHost", {{"HostId", n(2)}, {"Flags", n(1)}})}, {39, 36, 32}, 38},
      {"APP_Application", "a file-system agent needs managing the media agent, not its client right",
       {inserted("APP_Application", {{"id", n(900)}, {"clientId", n(2)}})}, {39, 36, 32}, 38},
      {"APP_BackupSetName", "a backup set name leans on the file-system agent beside it",
       {inserted("APP_BackupSetName", {{"id", n(900)}}), inserted("APP_Application", {{"id", n(900)}, {"clientId", n(1)}})},
       {33}, 32},
      {"APP_WexType", "an agent type leans on the file-system agent beside it",
       {inserted("APP_WexType", {{"id", n(900)}}), inserted("APP_Application", {{"id", n(900)}, {"clientId", n(1)}})},
       {33}, 32},
      {"APP_SubClientProp", "a subclient's property leans on the rows beside it",
       {inserted("APP_SubClientProp", {{"componentNameId", n(900)}}), libraryDescription()}, {15}, 14},
      {"archPipeline", "a pair needs both end clients or storage",
       {inserted("archPipeline", {{"srcClientId", n(1)}, {"destClientId", n(2)}, {"srcClientGroupId", n(0)},
                                  {"destClientGroupId", n(0)}, {"srcInterface", t("a")}, {"destInterface", t("b")}})},
       {33, 32}, 36},
      {"archPipeline", "a pair end of a client group needs every client",
       {inserted("archPipeline", {{"srcClientId", n(1)}, {"destClientId", n(1)}, {"srcClientGroupId", n(1)},
                                  {"destClientGroupId", n(0)}, {"srcInterface", t("a")}, {"destInterface", t("b")}})},
       {33}, 36},
      {"IdxAccessPath", "index cache access path: its media agent or storage",
       {updated("IdxAccessPath", {{"IdxAccessPathId", n(1)}, {"IdxCacheId", n(1)}, {"ClientId", n(1)}, {"Path", t("/a")}},
                {{"Path", t("/b")}})},
       {33, 34}, 32},
      {"IdxAccessPath", "a deduplication partition's access path: its media agent too",
       {updated("IdxAccessPath", {{"IdxAccessPathId", n(690)}, {"IdxCacheId", n(690)}, {"ClientId", n(1)},
                                  {"Path", t("/a")}},
                {{"Path", t("/b")}})},
       {24, 32}, 36},
      {"IdxCache", "an index cache: the media agents of its access paths or storage",
       {updated("IdxCache", cache1, {{"Description", t("b")}})}, {33, 24}, 32},
      {"IdxCache", "a new index cache: the media agent of its new access path, not the request's other rows",
       {inserted("IdxCache", {{"IdxCacheId", n(900)}, {"IdxPoolId", n(0)}}),
        inserted("IdxAccessPath", {{"IdxAccessPathId", n(901)}, {"IdxCacheId", n(900)}, {"ClientId", n(2)}})},
       {32, 33}, 36},
      {"IdxPool", "an index pool: the media agents of its caches or storage",
       {updated("IdxPool", {{"IdxPoolId", n(1)}, {"AgeingDays", n(1)}}, {{"AgeingDays", n(2)}})}, {33, 24}, 32},
      {"IdxPool", "a new index pool of no cache: storage, not the request's other rows",
       {inserted("IdxPool", {{"IdxPoolId", n(900)}, {"AgeingDays", n(1)}}),
        updated("IdxCache", cache1, {{"Description", t("b")}})},
       {32, 14}, 36},
      {"IdxSIDBStore", "deduplication store: 226 on its storage policy",
       {updated("IdxSIDBStore", store690, {{"flags", n(1)}})}, {34, 35, 32}, 24},
      {"IdxSIDBSubStore", "a partition marked for recovery: 4 or 226 on its storage policy",
       {updated("IdxSIDBSubStore", {{"SIDBStoreId", n(690)}, {"SubStoreId", n(6901)}, {"Status", n(0)}},
                {{"Status", n(1)}})},
       {34, 32}, 35},
      {"IdxSIDBStoreState", "engine marked for resynchronisation: storage",
       {inserted("IdxSIDBStoreState", {{"SIDBStoreId", n(690)}, {"ResyncMarked", n(1)}})}, {24, 35}, 36},
      {"IdxSIDBStoreState by the deduplication configuration",
       "a store put into maintenance by the deduplication configuration: 226 on its storage policy",
       {inserted("IdxSIDBStoreState", {{"SIDBStoreId", n(690)}, {"UnderMaintenance", n(1)}, {"ResyncMarked", n(0)}})},
       {36, 34, 35, 32}, 24, by("0x0dd827c5")},
      {"archCopySIDBStore", "a copy's store: 226 on the copy's storage policy",
       {inserted("archCopySIDBStore", {{"SIDBStoreId", n(690)}, {"CopyId", n(7)}})}, {34, 35}, 24},
      {"archGroupCopy", "storage policy copy: 226 on its policy",
       {updated("archGroupCopy", {{"id", n(7)}, {"archGroupId", n(6)}, {"SIDBStoreId", n(0)}},
                {{"SIDBStoreId", n(690)}})},
       {34, 35}, 24},
      {"archGroupCopy", "a new copy: 226 on its policy, not the request's other rows",
       {inserted("archGroupCopy", {{"id", n(900)}, {"archGroupId", n(6)}, {"SIDBStoreId", n(0)}}),
        inserted("archCopySIDBStore", {{"SIDBStoreId", n(690)}, {"CopyId", n(1)}})},
       {34}, 36},
      {"archGroup", "a storage policy: 226 on it",
       {updated("archGroup", {{"id", n(6)}, {"name", t("a")}}, {{"name", t("b")}})}, {34, 35}, 24},
      {"archGroup", "a new dependent storage policy: 226 on the policy of the store its copy writes to",
       {dependentPolicy, dependentCopy}, {34, 35}, 24},
      {"archAgingRule", "a copy's retention: 226 on its policy",
       {updated("archAgingRule", {{"copyId", n(7)}, {"retentionDays", n(1)}}, {{"retentionDays", n(2)}})}, {34, 35},
       24},
      {"MMDataPath", "a copy's data path: 226 on its policy",
       {inserted("MMDataPath", {{"CopyId", n(7)}, {"DrivePoolId", n(1)}})}, {34, 35}, 24},
      {"SecEntityRights", "the creator's right on a new storage policy: what covers creating it",
       {inserted("SecEntityRights", {{"PrincipalId", n(24)}, {"RightId", n(226)}, {"EntityCode", n(2050)},
                                     {"EntityId", n(63)}}),
        dependentPolicy, dependentCopy},
       {34, 35}, 24},
      // Media movement.
      {"HMPolicy", "a policy needs managing it",
       {updated("HMPolicy", {{"PolicyId", n(5802)}, {"PolicyName", t("a")}}, {{"PolicyName", t("b")}})}, {29, 27}, 12},
      // The places a policy is given, each by its own right whatever right on
      // policies the user holds: a destination library (location 5801 is
      // library 1), an in-transit location (location 5802 is export location
      // 5801), a container.
      {"HMPolicy", "a policy sent to a library needs media movement on it",
       {updated("HMPolicy", {{"PolicyId", n(5801)}, {"DestinationId", n(5802)}}, {{"DestinationId", n(5801)}})},
       {12, 29, 5}, 11},
      {"HMPolicy", "a policy given an in-transit location needs managing it",
       {updated("HMPolicy", {{"PolicyId", n(5801)}, {"InTransitId", n(0)}}, {{"InTransitId", n(5802)}})}, {12, 27}, 2},
      {"HMPolicy", "a policy given a container needs managing it",
       {updated("HMPolicy", {{"PolicyId", n(5801)}, {"ContainerId", n(0)}}, {{"ContainerId", n(2)}})}, {12, 28}, 2},
      {"HMPolicyToRule", "a policy's rule needs managing the policy",
       {inserted("HMPolicyToRule", {{"PolicyId", n(5802)}, {"RuleId", n(5801)}})}, {29, 27}, 12},
      {"HMPolicyToCopy", "a copy linked to a policy needs managing the policy and seeing the copy's storage policy",
       {inserted("HMPolicyToCopy", {{"PolicyId", n(5801)}, {"ArchGroupId", n(6)}, {"CopyId", n(7)}})}, {27, 24, 29}, 1},
      {"HMPolicyToCopy", "a link taken from a policy needs managing the policy alone",
       {deleted("HMPolicyToCopy", {{"PolicyId", n(5801)}, {"ArchGroupId", n(6)}, {"CopyId", n(7)}})}, {27, 24}, 29},
      {"HMPolicyToCopy", "a link taken from another policy needs managing that policy",
       {deleted("HMPolicyToCopy", {{"PolicyId", n(5802)}, {"ArchGroupId", n(6)}, {"CopyId", n(7)}})}, {29, 27, 24}, 12},
      {"HMRule", "a rule shared by another policy needs that policy too",
       {updated("HMRule", {{"RuleId", n(5801)}, {"RuleName", t("a")}}, {{"RuleName", t("b")}})}, {29}, 12},
      {"HMRuleToSchema", "a rule made to take media from a library needs media movement on it, whatever policy right",
       {inserted("HMRuleToSchema", {{"RuleId", n(5801)}, {"SchemaType", n(2)}, {"Flag", n(1)}, {"Param", n(1)}})},
       {12, 29, 5, 2}, 11},
      {"HMRuleToSchema", "a rule made to take media from an export location needs managing it",
       {inserted("HMRuleToSchema", {{"RuleId", n(5801)}, {"SchemaType", n(2)}, {"Flag", n(2)}, {"Param", n(5801)}})},
       {12, 27}, 2},
      {"HMPolicy", "a new policy: media movement on its source libraries", newPolicyOfLibrary1, {12, 29, 14}, 11},
      {"HMPolicy", "a new policy by the binary control: media movement policies in general besides",
       newPolicyOfLibrary1, {5}, 11, by("onMsgTmPolicyControl")},
      {"HMPolicy", "a new policy by the XML create: media movement policies in general besides",
       newPolicyOfLibrary1, {5, 42}, 11, by("0x766bbc4a")},
      {"HMLocation", "a new location of an export location: managing it",
       {inserted("HMLocation", {{"LocationId", n(5804)}, {"Type", n(2)}, {"Value", n(7001)}})}, {11, 12, 29, 27}, 2},
      {"HMLocation", "a new location of a library: media movement on it",
       {inserted("HMLocation", {{"LocationId", n(5804)}, {"Type", n(4)}, {"Value", n(1)}})}, {2, 12, 14, 15}, 5},
      {"HMLocation", "a location changed: media movement in general",
       {updated("HMLocation", {{"LocationId", n(5801)}, {"Value", n(1)}}, {{"Value", n(2)}})}, {29, 27}, 12},
      {"HMIronMountainCustomerId", "a customer identifier: media movement in general",
       {inserted("HMIronMountainCustomerId", {{"CustomerId", t("c")}})}, {29, 27}, 12},
      {"HMAction", "an action's row needs its policy",
       {updated("HMAction", {{"ActionId", n(5803)}, {"PolicyId", n(5802)}, {"ActionState", n(3)}},
                {{"ActionState", n(4)}})},
       {29}, 12},
      {"HMHistory", "a history row needs its policy",
       {updated("HMHistory", {{"HistoryId", n(5801)}, {"PolicyId", n(5802)}, {"State", n(0)}}, {{"State", n(1)}})},
       {27, 29}, 12},
      {"MMExportLocation", "an export location needs managing it or every library",
       {updated("MMExportLocation", {{"ExportLocationId", n(5802)}, {"ExportLocation", t("a")}},
                {{"ExportLocation", t("b")}})},
       {27, 12}, 2},
      {"MMExportLocation", "a location added by export location control: every location or every library",
       {inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}})}, {12, 27}, 37,
       by("onMsgExportLocationControl")},
      {"MMExportLocation", "a location library control's export makes: the add right, and media movement on the media",
       {inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}}),
        inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1],\"exportLocationId\":7003}")}})},
       {14, 15, 12, 5, 11, 2, 37}, 1, by("onMsgLibraryControl")},
      {"MMExportLocation", "a location library control makes without an export: the right to make one",
       {inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}})}, {14, 27, 12}, 37,
       by("onMsgLibraryControl")},
      {"MMExportLocation", "a location an export through media movement makes: every location or every library",
       {inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}})}, {12, 27, 11}, 37,
       by("onMsgPerformExportViaHaulMark")},
      {"MMExportLocation", "a location the library's XML export makes: every location or every library",
       {inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}})}, {12, 27, 41}, 37,
       by("0x0ce28de3")},
      {"MMExportLocation", "a location a new policy is sent to: the right to make it, whatever right on policies",
       {newPolicyOfLibrary1[0], newPolicyOfLibrary1[1], newPolicyOfLibrary1[2],
        inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}})},
       {11, 27}, 1, by("onMsgTmPolicyControl")},
      {"MMExportLocation", "a location the XML policy update makes: the right to make it, whatever right on policies",
       {updated("HMPolicy", {{"PolicyId", n(5801)}, {"PolicyName", t("a")}}, {{"PolicyName", t("b")}}),
        inserted("MMExportLocation", {{"ExportLocationId", n(7003)}, {"ExportLocation", t("new")}})},
       {29, 12, 27}, 2, by("0x763bf69d")},
      {"MMContainer", "a container needs managing it",
       {updated("MMContainer", {{"ContainerId", n(2)}, {"Capacity", n(20)}}, {{"Capacity", n(30)}})}, {28, 12}, 2},
      {"MMContainer", "a container added by container control: every container",
       {inserted("MMContainer", {{"ContainerId", n(3)}, {"ContainerName", t("c")}})}, {28, 12}, 2,
       by("onMsgContainerControl")},
      {"MMContainer", "a container an export through media movement makes: every container",
       {inserted("MMContainer", {{"ContainerId", n(3)}, {"ContainerName", t("c")}})}, {28, 5, 12}, 2,
       by("onMsgPerformExportViaHaulMark")},
      // Work rows by the kind of task.
      {"Tasks", "an erase task needs managing the library",
       {inserted("Tasks", {{"kind", n(4023)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {14, 5}, 15},
      {"Tasks", "an erase task of library control needs administering the library besides",
       {inserted("Tasks", {{"kind", n(4023)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {15, 14}, 4, by("onMsgLibraryControl")},
      {"Tasks", "an inventory task needs administering the library",
       {inserted("Tasks", {{"kind", n(4022)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {15, 5}, 14},
      {"Tasks", "an export task through media movement needs media movement on each medium's library",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1]}")}})}, {14, 15, 12}, 11},
      {"Tasks", "an export task needs media movement policies in general whatever handler stores it",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1]}")}})}, {5}, 11, by("onMsgMediaControl")},
      {"Tasks", "an export task sending media to an export location needs managing it",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[],\"destinationLocationId\":5801}")}})},
       {12, 27}, 2},
      {"Tasks", "an export task through an in-transit location needs managing it",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[],\"exportLocationId\":5801}")}})},
       {12, 27}, 2},
      {"Tasks", "a recall task taking media from an export location needs managing it",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"sourceLocationId\":7001,\"operation\":142}")}})},
       {12, 27}, 2},
      {"Tasks", "media control's export task stores its library where a source location stands",
       {inserted("Tasks", {{"kind", n(14)},
                           {"arguments", t("{\"mediaIds\":[1],\"sourceLocationId\":1,\"operation\":122}")}})},
       {12}, 11, by("onMsgMediaControl")},
      {"Tasks", "an export task naming its destination by its text needs managing that location",
       {inserted("Tasks", {{"kind", n(14)},
                           {"arguments", t("{\"destinationLocationId\":0,\"destinationName\":\"Mountain vault\"}")}})},
       {12, 27}, 2},
      {"Tasks", "an export task naming a destination no location has needs the right to make one",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"destinationName\":\"Nowhere vault\"}")}})},
       {12, 27}, 37},
      {"Tasks", "a task whose container name pattern makes containers needs the right on every container",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"containerPattern\":\"<DATE>-box\"}")}})}, {28, 12}, 2},
      {"Tasks", "a recall task needs managing the location each medium was exported to",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[63],\"operation\":142}")}})}, {11, 44},
       1},
      {"Tasks", "a task putting media into a container needs the container",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1],\"containerId\":2}")}})}, {5, 28}, 1},
      {"Tasks by an export through media movement", "the export's task: media movement policies in general besides",
       {inserted("Tasks", {{"kind", n(14)}, {"arguments", t("{\"mediaIds\":[1]}")}})}, {5, 12, 2}, 11,
       by("onMsgPerformExportViaHaulMark")},
      {"Schedules", "a schedule of an inventory needs administering the library",
       {inserted("Schedules", {{"kind", n(4022)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {15, 5}, 14},
      {"WorkQueue", "work of an inventory needs administering the library",
       {inserted("WorkQueue", {{"kind", n(4022)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {15, 5}, 14},
      {"JMJobInfo", "a job's row leans on the request's other rows",
       {inserted("JMJobInfo", {{"jobId", n(77)}}), libraryDescription()}, {15}, 14},
      {"JMAdminJobInfoTable", "a job's administrative row: 226 or 4 on its copy's storage policy",
       {inserted("JMAdminJobInfoTable", {{"jobId", n(77)}, {"archGrpCopyID", n(7)}})}, {34, 32}, 35},
      {"TM_JobOptions", "a job's options lean on the request's other rows",
       {inserted("TM_JobOptions", {{"jobId", n(77)}}), libraryDescription()}, {15}, 14},
      // Records by the entities they name.
      {"AuditTrail", "an audit record of a library needs a right on it",
       {inserted("AuditTrail", {{"entityType", n(9)}, {"entityId", n(3)}}, DbFileKind::Platform)}, {14, 32}, 8},
      {"AuditTrail of no entity", "an audit record of no entity beside changes leans on them",
       {inserted("AuditTrail", {{"entityType", n(0)}, {"entityId", n(0)}}, DbFileKind::Platform), libraryDescription()},
       {15}, 14},
      {"Alerts", "an alert of a library needs a right on it",
       {inserted("Alerts", {{"alertId", n(2001)}, {"condition", n(7)}, {"libraryId", n(3)}}, DbFileKind::Platform)},
       {14}, 8},
      {"Events", "an event of a drive needs its library",
       {inserted("Events", {{"driveId", n(3)}, {"mediaAgentId", n(0)}}, DbFileKind::Platform)}, {14, 17}, 8},
      // Outside calls by the entity they act on.
      {"LibraryHardware autoCleanDrive", "a drive's cleaning needs the drive's library",
       {call("LibraryHardware", "autoCleanDrive", "lib", "[\"1\",\"3\"]")}, {14, 15, 17}, 8},
      {"LibraryHardware updateLibraryConfigParams", "a library server's settings need its libraries",
       {call("LibraryHardware", "updateLibraryConfigParams", "ma1")}, {15, 32}, 14},
      {"LibraryHardware drive operations", "a drive reset needs the drive's library",
       {call("LibraryHardware", "resetDrive", "3")}, {14, 15, 17}, 8},
      {"LibraryHardware drive operations", "a drive reset into a drive pool of another library needs that library",
       {call("LibraryHardware", "resetDrive", "1", "[\"1\",\"2\"]")}, {14, 4}, 37},
      {"LibraryHardware drive operations", "a mount from a drive pool of another library needs that library",
       {call("LibraryHardware", "mountVolInDrive", "1", "[\"t\",\"11\",\"1\",\"2\",\"0\"]")}, {14, 4}, 37},
      {"LibraryHardware controller operations", "a library controller switched needs its library",
       {call("LibraryHardware", "switchControl", "3")}, {14, 16}, 37},
      {"LibraryHardware controller operations", "a controller of library 1 reset needs the library administered",
       {call("LibraryHardware", "resetController", "2")}, {15, 5}, 14},
      {"LibraryHardware controller operations", "control switched to a controller of another library needs it too",
       {call("LibraryHardware", "switchControl", "1", "[\"1\",\"3\"]")}, {14, 4}, 37},
      {"LibraryHardware media agent operations", "a device detection needs managing the media agent",
       {call("LibraryHardware", "detectDeviceOnMA", "2")}, {39, 14, 32}, 38},
      {"LibraryHardware delMountPath", "a mount path removed needs its libraries",
       {call("LibraryHardware", "delMountPath", "51")}, {14, 40}, 16},
      {"LibraryHardware resetLibrary", "a library reset: administer or manage", {call("LibraryHardware", "resetLibrary", "1")},
       {5}, 15},
      {"LibraryHardware exports", "an export through the hardware: administer or media movement",
       {call("LibraryHardware", "exportMediaBySlot", "1")}, {15}, 5},
      {"LibraryHardware exports", "an export to a location named by its text needs managing it",
       {call("LibraryHardware", "exportMediaBulk", "1", "[\"Mountain vault\",\"1\"]")}, {5, 14, 27}, 2},
      {"LibraryHardware exports", "an export by slot to a location named by its text needs managing it",
       {call("LibraryHardware", "exportMediaBySlot", "1", "[\"S1\",\"\",\"Mountain vault\"]")}, {5, 14, 27}, 2},
      {"LibraryHardware exports", "an export to a name no location has needs the right to make one",
       {call("LibraryHardware", "exportMediaBulk", "1", "[\"Nowhere vault\",\"1\"]")}, {5, 14, 27}, 37},
      {"LibraryHardware exports", "an export of a medium of another library needs that library too",
       {call("LibraryHardware", "exportMediaBulk", "1", "[\"\",\"1\",\"4\"]")}, {14, 5}, 8},
      {"LibraryHardware markMediaLogicallyExported", "media marked exported need the library administered",
       {call("LibraryHardware", "markMediaLogicallyExported", "1", "[\"\",\"1\",\"0\"]")}, {15, 5}, 14},
      {"LibraryHardware markMediaLogicallyExported", "media marked exported at a location named by its text",
       {call("LibraryHardware", "markMediaLogicallyExported", "1", "[\"Mountain vault\",\"1\",\"0\"]")},
       {14, 27}, 2},
      {"LibraryHardware markMediaLogicallyExported", "media marked exported into a container need managing it",
       {call("LibraryHardware", "markMediaLogicallyExported", "1", "[\"\",\"1\",\"2\"]")}, {14, 28}, 2},
      {"LibraryHardware library operations", "an import needs the library administered",
       {call("LibraryHardware", "importMedia", "1")}, {15, 5}, 14},
      {"LibraryHardware library operations", "media identified into a group of another library need it too",
       {call("LibraryHardware", "identifyNewMediaBySlotId", "1", "[\"0\",\"3\",\"1\",\"5\"]")}, {14}, 8},
      {"LibraryHardware library operations", "a library migrated to a media agent needs managing it",
       {call("LibraryHardware", "migrateMagneticLibrary", "5", "[\"2\"]")}, {16, 38}, 1},
      {"LibraryHardware library operations", "a prefetch of a medium of another library needs that library",
       {call("LibraryHardware", "preFetchTapes", "1", "[\"000004L8\"]")}, {14}, 8},
      {"RemoteService JobManager task conversion", "a task handed to the task service: the task's entities",
       {call("RemoteService", "convertToTask", "JobManager", "[\"77\",\"2\",\"0\",\"14\",\"1\",\"4\"]"),
        inserted("Tasks", {{"kind", n(4022)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}})},
       {15}, 14},
      {"RemoteService UpdateMediaMovement", "the engine's update of an action needs the action's policy",
       {call("RemoteService", "UpdateMediaMovement", "MediaMovement", "[\"mode=2\",\"action=5803\"]")}, {29}, 12},
      {"RemoteService UpdateMediaMovement", "the engine's update beside commands needs their actions' policies",
       {call("RemoteService", "UpdateMediaMovement", "MediaMovement", "[\"mode=2\"]"),
        call("RemoteService", "RunActionCommand", "MediaMovement", "[\"action=5801\",\"media=0\",\"container=0\"]")},
       {27, 28}, 29},
      {"RemoteService RunHistoryCommand", "a history command needs the policy of its action",
       {call("RemoteService", "RunHistoryCommand", "MediaMovement", "[\"domain=2\",\"action=5803\",\"history=0\"]")}, {29},
       12},
      {"RemoteService RunActionCommand", "a medium outside the action commanded needs media movement on its library",
       {call("RemoteService", "RunActionCommand", "media:4", "[\"action=5801\",\"media=4\"]")}, {29, 12}, 1},
      {"RemoteService RunActionCommand", "a medium recalled outside an action needs the location it was exported to",
       {call("RemoteService", "RunActionCommand", "media:63", "[\"command=2\",\"action=0\",\"media=63\",\"container=0\"]")},
       {37}, 1},
      {"RemoteService RunActionCommand", "a medium of the action commanded needs its policy",
       {call("RemoteService", "RunActionCommand", "media:1", "[\"action=5801\",\"media=1\"]")}, {27, 14}, 29},
      {"RemoteService RunActionCommand", "an action commanded needs its policy",
       {call("RemoteService", "RunActionCommand", "MediaMovement", "[\"action=5803\",\"media=0\",\"container=0\"]")},
       {27, 29}, 12},
      {"RemoteService RunActionCommand", "an action command's container needs managing it",
       {call("RemoteService", "RunActionCommand", "media:1", "[\"action=5801\",\"media=1\",\"container=2\"]")},
       {29, 28}, 2},
      {"RemoteService sendKVMAMagneticUpdatesForMountPath", "a mount path's space refresh needs its library",
       {call("RemoteService", "sendKVMAMagneticUpdatesForMountPath", "51")}, {3, 14, 40}, 16},
      {"RemoteService performStartStopPruningConfig", "pruning of a mount path needs its libraries",
       {call("RemoteService", "performStartStopPruningConfig", "cs", "[\"1\",\"2\",\"51\",\"2\"]")},
       {14, 36, 40}, 16},
      {"RemoteService central server requests", "the central server's XML service: storage",
       {call("RemoteService", "handleXMLReq", "cs")}, {14, 32}, 36},
      {"RemoteService sendAutoRefreshUpdateGUM", "the consoles' notice leans on the request's other rows",
       {call("RemoteService", "sendAutoRefreshUpdateGUM", "consoles"), libraryDescription()}, {15}, 14},
      {"RemoteService RemoteClientUpdate", "a client renamed needs the client",
       {call("RemoteService", "RemoteClientUpdate", "ma1b.example.test", "[\"clientId=1\"]")}, {34, 14}, 33},
      {"RemoteService RemoteClientUpdate", "a client renamed to another client's host name needs that client too",
       {call("RemoteService", "RemoteClientUpdate", "ma2.example.test", "[\"clientId=1\"]")}, {33}, 1},
      {"RemoteService job control", "a job of a media movement policy controlled needs the policy",
       {call("RemoteService", "kill", "77", "[\"jobType=14\",\"archGroupId=5802\"]")}, {29}, 12},
      {"RemoteService notifyTidorcSetNetworkRetryInterval", "a media agent's network retry needs managing it",
       {call("RemoteService", "notifyTidorcSetNetworkRetryInterval", "ma2")}, {39, 36, 32}, 38},
      {"RemoteService client calls", "a client's agent deconfigured needs the client",
       {call("RemoteService", "DeconfigureAgent", "ma2")}, {32, 33}, 1},
      {"Process suite tools", "the suite's command-line tools: storage", {call("Process", "qoperation", "")}, {14, 32},
       36},
      {"Process ssh prefetch", "a tape prefetch needs the library of each barcode",
       {call("Process", "ssh", "", "[\"-q\",\"host\",\"prefetch\",\"000001L8\"]")}, {15, 5}, 14},
      {"RemoteServer sharing", "a media agent shared with another central server: storage",
       {call("RemoteServer", "ShareMediaAgent", "remote")}, {32, 14}, 36},
      {"DedupEngine", "a deduplication engine asked: 226 on the store's policy",
       {call("DedupEngine", "ControlPruningAndDVStat", "690")}, {34, 35}, 24},
      {"CloudPower", "a media agent powered needs managing it", {call("CloudPower", "powerOn", "2")}, {39, 36, 32}, 38},
      {"MoveDir", "the directory tool on a media agent: manage it or storage", {call("MoveDir", "getcacheid", "ma2")},
       {32, 24}, 36},
      {"RegistryPush", "registry keys pushed need the client", {call("RegistryPush", "push", "ma2")}, {34, 14, 33, 32},
       39},
      {"FirewallPush", "a firewall push: storage or the client", {call("FirewallPush", "pushFwCfg", "ma2", "[\"2\"]")},
       {32, 33}, 36},
      // Requests held to the right their own check asks.
      {"index cache control: the storage configuration alone", "index cache control: not the media agent's right",
       {updated("IdxCache", cache1, {{"Description", t("b")}})}, {32}, 36, by("onMsgIndexCacheControl")},
      {"barcode pattern control: the storage configuration alone", "barcode pattern control: not the library's right",
       {updated("MMBarCodePatterns", {{"PatternId", n(2)}, {"PatternName", t("a")}}, {{"PatternName", t("b")}})}, {8},
       36, by("onMsgBarcodePatternControl")},
      {"deduplication configuration: no storage configuration", "the deduplication configuration: not storage",
       {updated("IdxSIDBStore", store690, {{"flags", n(1)}})}, {36}, 24, by("0x0dd827c5")},
      {"deduplication recovery: the recovery right alone", "a recovery: the recovery right, not 226 nor storage",
       {updated("IdxSIDBSubStore", {{"SIDBStoreId", n(690)}, {"SubStoreId", n(6901)}, {"Status", n(0)}},
                {{"Status", n(1)}})},
       {24, 36}, 35, by("0x0d51930b")},
      {"media agent control: no storage configuration", "media agent control: the media agent's right, not storage",
       {updated("IdxCache", cache1, {{"Description", t("b")}})}, {36}, 32, by("onMsgMediaAgentControl")},
      {"the XML move of media: manage the libraries", "the XML move of media: manage both libraries, not administer",
       {updated("MMMedia", medium1, {{"LibraryId", n(3)}})}, {8, 37}, 17, by("0x0d00089e")},
      {"unidentified group control and the recatalog mark: administer the library",
       "unidentified group control: administer the library, not manage",
       {updated("MMMedia", medium1, {{"SpareGroupId", n(50)}})}, {15}, 14, by("onMsgUnidentifiedGroupControl")},
      // Operations of one request, or of two, that change the same rows
      // under different rights, each held to its own.
      {"library control's reset: administer the library", "library control's reset (12): administer, not manage",
       {at(12, call("LibraryHardware", "resetLibrary", "1"))}, {15}, 14, by("onMsgLibraryControl")},
      {"the library operation request's reset: manage the library",
       "the library operation request's reset (22): manage, not administer",
       {call("LibraryHardware", "resetLibrary", "1")}, {14}, 15,
       mm::oracle::requestContext("0x0ce28de3", false, "<TMMsg_LibraryOperationRequest operation=\"22\"/>")},
      {"the hardware exports of the library, media and spare group controls: administer the library",
       "media control's export (5): administer, not media movement",
       {at(5, call("LibraryHardware", "exportMediaBySlot", "1"))}, {5}, 14, by("onMsgMediaControl")},
      {"the library's direct XML export: media movement on the library",
       "the library's direct XML export: media movement, not administer",
       {call("LibraryHardware", "exportMediaBulk", "1")}, {14}, 5, by("ExportMediaOperation")},
  };
  // Settings of the whole central server: storage.
  static const std::pair<const char*, const char*> kServerSettings[] = {
      {"MMDriveType", "a drive type's thresholds: storage"},
      {"MMMediaType", "a media type's thresholds: storage"},
      {"MMLibraryType", "a library type's thresholds: storage"},
      {"MMSanSwitch", "a SAN switch: storage"},
      {"APP_DomionProp", "another domain's document kept: storage"},
      {"archPipelineConfig", "an application's pipeline configuration: storage"},
      {"archFile", "a job's files unaged: storage"}};
  // The rule here bears the name of its table, so the table name serves as both. The refused users
  // each hold a right on one entity, user 14 on library 1, user 32 on media agent 1 and user 24 on
  // storage policy 6, and none of these may reach a setting of the whole server; user 36 holds the
  // storage configuration. A further table of this kind needs just a line in the array above.
  for (const auto& [table, name] : kServerSettings)
    out.push_back({table, name, {inserted(table, {{"id", n(1)}})}, {14, 32, 24}, 36});
  // The table is built afresh by each call. It feeds both the parameterised test, where each case
  // must hold, and the test of loosened rules, where some case must fail, so an entry added above
  // takes part in both.
  return out;
}

// The one database that all tests of this file share, built from the host_call rows on the first
// call and kept until the process ends. Because it is shared, each test calls restore() on it
// before judging anything. A new test should do the same, so that its result does not depend on
// which tests ran before it.
const mm::fuzz::FuzzDatabase& database() {
  static const mm::fuzz::FuzzDatabase built("host_call");
  return built;
}

// What is wrong with case C judged as the map stands (loosened or not): the
// case does not reach its rule, a refused user is not reported for a row its
// rule judged (so that a change of the rule alone shows), or the user
// holding the right is reported; empty when the case holds.
std::string caseProblem(const Case& c) {
  // One string serves all the oracle calls below and is looked at after each of them. Without that
  // check, an empty list that came back with an error would read as a user whose right covers the
  // changes.
  std::string error;
  const std::string db = database().path();
  // Asks which rules the changes reach, without any user. This is checked first because the later
  // checks could mislead: if the case missed its rule, a refused user might still be reported, but
  // for a row that another rule judged.
  const std::vector<std::string> rules = mm::oracle::rulesReached(c.changes, db, c.request, &error);
  if (!error.empty()) return error;
  // The rule has to be among those reached, not the sole one. A case with several rows, such as a
  // task handed to the task service beside the Tasks row it stored, reaches the rules of all its
  // rows.
  if (std::find(rules.begin(), rules.end(), c.rule) == rules.end())
    return "the case does not reach its rule " + c.rule + ": " + testing::PrintToString(rules);
  // Each refused user is judged separately, and the first one who is not reported as expected ends
  // the check. The order of the list therefore decides which user a failure names, not whether the
  // case fails.
  for (int user : c.refused) {
    // This form of the oracle's answer keeps, for each violation, the rule that judged the row and
    // the rule that narrowed it. The plain lines of rightsViolations, used further down, would not
    // tell whether the refusal came from the rule under test.
    const std::vector<mm::oracle::RightsViolation> found =
        mm::oracle::rightsViolationsByRule(c.changes, user, db, c.request, &error);
    if (!error.empty()) return error;
    // Either place counts: a violation can name the case's rule as the one that judged the row or
    // as the one that narrowed it for the request or operation. Checking just the first would fail
    // cases whose rule is a narrowing, and accepting any violation at all would hide a loosened
    // rule behind a refusal by another rule.
    const bool byItsRule = std::any_of(found.begin(), found.end(), [&](const mm::oracle::RightsViolation& v) {
      return v.rule == c.rule || v.narrowedBy == c.rule;
    });
    // Being reported for some other rule is still a problem here. The message lists what was found
    // instead, which shows whether the user was reported under another rule or, when the list is
    // empty, not at all.
    if (!byItsRule) {
      std::vector<std::string> lines;
      for (const mm::oracle::RightsViolation& v : found) lines.push_back(v.line);
      return "user " + std::to_string(user) + " is not reported for a row of the rule " + c.rule + ":\n  " +
             mm::oracle::joinLines(lines);
    }
  }
  // The check of the allowed user is stricter than that of the refused ones: no row of the case
  // may be reported, whatever rule judged it. In a case with several changes the allowed user must
  // hold what all of them need. This is also what shows that the refusals above come from a
  // missing right and not from a row that fails for everybody.
  const std::vector<std::string> found = mm::oracle::rightsViolations(c.changes, c.allowed, db, c.request, &error);
  if (!error.empty()) return error;
  if (!found.empty()) return "user " + std::to_string(c.allowed) + ":\n  " + mm::oracle::joinLines(found);
  // The empty string is the only answer that means the case holds. The parameterised test compares
  // with it, and the test of loosened rules takes any other text as the case having failed.
  return "";
}

// The fixture holds no state of its own; it exists so that each case becomes a test with its own
// name and its own failure. What the cases share is the database, reached through database().
class RightsOracleRules : public testing::TestWithParam<Case> {};

TEST_P(RightsOracleRules, RowsTheRightDoesNotCoverAreReported) {
  // Cases may run in any order, in part, or alone through a filter, so each one restores the
  // shared database for itself and relies on no earlier case having done it.
  database().restore();
  // Compared as text instead of tested for emptiness, so that a failure prints the whole
  // explanation from caseProblem: the user, the rule and the lines reported.
  EXPECT_EQ(caseProblem(GetParam()), "");
}

// GoogleTest evaluates cases() while it registers the tests, before any test body runs. The table
// must therefore be built from constants and request contexts and must not need the restored
// database. GoogleTest also requires the names the generator gives to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Map, RightsOracleRules, testing::ValuesIn(cases()), mm::test::CaseName());

// The rules that need no right: an outside question, which changes nothing,
// and a refusal's alert, allowed to anyone and covering nothing else.
struct Unguarded {
  // The exact name in the map. One test expects the change to reach this name and no other, and
  // another uses it to leave the rule out of the search for cases, so a wrong name fails in both
  // places.
  std::string rule;
  // A change that reaches this rule alone. A row that also touched a guarded rule would break the
  // exact comparison of the rules reached.
  RowChange change;
};

// Listing a rule here frees it from needing a case with a refused user, so a rule belongs here
// only if it really asks for no right. The alert shows how narrow that is: with condition 12 and
// no library it is allowed to anyone, while the alert among the cases, with condition 7 and
// library 3, needs a right on that library.
std::vector<Unguarded> unguarded() {
  return {
      {"LibraryHardware getLibraryConfigParams", call("LibraryHardware", "getLibraryConfigParams", "ma1")},
      {"RemoteService questions", call("RemoteService", "apiRawMediaPredictionV5_9", "client 1")},
      {"RemoteService JobManager browse", call("RemoteService", "browse", "JobManager")},
      {"RemoteService domain session", call("RemoteService", "Attach_RemoteService", "remote")},
      {"RemoteServer questions", call("RemoteServer", "GetRemoteTree", "remote")},
      {"Alerts of a refusal or failure",
       inserted("Alerts", {{"alertId", n(2001)}, {"condition", n(12)}}, DbFileKind::Platform)},
  };
}

TEST(RightsOracle, WhatNeedsNoRightIsAllowedToAnyoneAndCoversNothingElse) {
  // The rules are judged against the same shared database as the cases, so this test restores it
  // before the loop; one restore serves all the entries.
  database().restore();
  std::string error;
  // A row that names no entity and is covered just when another row of the request is covered by a
  // right. Set beside an unguarded change, it tells being allowed apart from covering: exactly one
  // violation is expected, the notice itself. None would mean that the unguarded change had lent
  // it cover, and two would mean that the change had been reported as well.
  const RowChange notice = call("RemoteService", "sendAutoRefreshUpdateGUM", "consoles");
  for (const Unguarded& u : unguarded()) {
    // The assertions below are the same for each entry, so the trace adds the name of the rule to
    // a failure; without it the message would not say which entry failed.
    SCOPED_TRACE(u.rule);
    // The request context is left empty, so no handler plays a part in which rule is reached, and
    // the result can be compared with a single name.
    const std::vector<std::string> rules = mm::oracle::rulesReached({u.change}, database().path(), {}, &error);
    // The whole list is compared, not searched: the change must reach its own rule once and
    // nothing else. Otherwise the absence of violations checked next might be due to another rule.
    EXPECT_EQ(rules, std::vector<std::string>{u.rule});
    // User 3 holds no right at all, which makes an empty result here mean that the rule asks for
    // none. Any other user might pass through a right of their own.
    EXPECT_TRUE(mm::oracle::rightsViolations({u.change}, 3, database().path(), {}, &error).empty());
    // The notice beside it leans on the request's other rows: there is none.
    EXPECT_EQ(mm::oracle::rightsViolations({u.change, notice}, 14, database().path(), {}, &error).size(), 1u);
  }
  EXPECT_EQ(error, "");
}

// Rows that lean on the request's other rows, and what no map covers.
TEST(RightsOracle, RowsThatNameNoEntityLeanOnTheRequestsCoveredRows) {
  // This test reads the rights of users 1, 14 and 15 from the shared database and restores it
  // first, as the others do.
  database().restore();
  std::string error;
  const std::string db = database().path();
  // Placed first in the lists below, ahead of the row it leans on. The expected results thus also
  // require that a leaning row is judged by the whole request and not just by the rows before it.
  const RowChange notice = call("RemoteService", "sendAutoRefreshUpdateGUM", "consoles");
  // With a covered row of the request, the notice is covered; with an
  // uncovered one, neither is.
  EXPECT_TRUE(mm::oracle::rightsViolations({notice, libraryDescription()}, 14, db, {}, &error).empty());
  // The two violations are the description and the notice. User 15 manages library 1 but does not
  // administer it, so the description is not covered, and the notice then has nothing covered to
  // lean on. User 14 above administers the library and gets no violation from the same two rows.
  EXPECT_EQ(mm::oracle::rightsViolations({notice, libraryDescription()}, 15, db, {}, &error).size(), 2u);
  // A table or a call the map does not know fails even the administrator.
  EXPECT_EQ(mm::oracle::rightsViolations({inserted("NoSuchTable", {{"id", n(1)}})}, 1, db, {}, &error).size(), 1u);
  // The family RemoteService is known, but this operation is not. One violation for user 1, the
  // administrator, means that a new outside call fails until the map has a rule for it, instead of
  // passing unseen.
  EXPECT_EQ(mm::oracle::rightsViolations({call("RemoteService", "noSuchCall", "nowhere")}, 1, db, {}, &error).size(),
            1u);
  // An unknown table or call is to come back as a violation and not as an error of the oracle, so
  // the string is expected to be empty even after the two unknown ones.
  EXPECT_EQ(error, "");
}

// Rows no right covers, the administrator's included: a command for another
// central server's domain, a record of a served request that changed
// nothing (allowed to anyone once the request was refused or failed), a
// right given or taken, the library's XML edit of another column.
TEST(RightsOracle, WhatNoRightCoversFailsEveryone) {
  database().restore();
  std::string error;
  const std::string db = database().path();
  // Differs from the history command among the cases in its domain alone: there domain=2 with the
  // same action 5803 is allowed to user 12, who manages every movement policy. Here domain=7 must
  // be refused, so the refusal can come from nothing but the domain.
  const RowChange foreign =
      call("RemoteService", "RunHistoryCommand", "MediaMovement", "[\"domain=7\",\"action=5803\",\"history=0\"]");
  // User 12 is included because the same command passes for that user with domain 2, and user 1
  // because the administrator's right would cover it if any right did. Each must get exactly one
  // violation.
  for (int user : {1, 12, 13}) EXPECT_EQ(mm::oracle::rightsViolations({foreign}, user, db, {}, &error).size(), 1u);
  // The job manager told of another central server's domain, whatever task
  // of this one the request stored.
  const RowChange task =
      inserted("Tasks", {{"kind", n(4022)}, {"entityType", n(9)}, {"entityId", n(1)}, {"arguments", t("{}")}});
  // The domain, 7 in both calls, is the second argument of convertToTask and the first of
  // convertAllTask, so both layouts are tried. The task beside the call is an inventory of library
  // 1, which user 14 covers by administering it. The single violation expected is thus the call,
  // and it shows that a covered task does not lend its cover to a call for another domain.
  for (const RowChange& told :
       {call("RemoteService", "convertToTask", "JobManager", "[\"77\",\"7\",\"0\",\"1\",\"1\",\"4\"]"),
        call("RemoteService", "convertAllTask", "JobManager", "[\"7\",\"0\",\"1\",\"77\",\"0\"]")})
    for (int user : {1, 14}) EXPECT_EQ(mm::oracle::rightsViolations({told, task}, user, db, {}, &error).size(), 1u);
  // The same kind of record passes for user 14 among the cases, where a covered library change
  // stands beside it. Here it stands alone, so the request reports an action that changed nothing.
  const RowChange told = inserted("AuditTrail", {{"entityType", n(0)}, {"entityId", n(0)}}, DbFileKind::Platform);
  // The context from by() says the request was served, and for a served request the lone record is
  // reported even for the administrator.
  for (int user : {1, 14}) EXPECT_EQ(mm::oracle::rightsViolations({told}, user, db, by("0x763bf69d"), &error).size(), 1u);
  // The second argument marks the request as refused or failed; by() passes false there. The
  // handler and the record stay the same as above, so this flag is the one difference between the
  // two outcomes.
  const RequestContext refused = mm::oracle::requestContext("0x763bf69d", true);
  // User 3 holds nothing and still gets no violation, because the record of a refused request is a
  // true account of it and needs no right.
  EXPECT_TRUE(mm::oracle::rightsViolations({told}, 3, db, refused, &error).empty());
  // A row giving user 3 a right, with nothing created beside it. This sets it apart from the
  // creator's right among the cases, which is covered because the rows that make the new storage
  // policy stand in the same request.
  const RowChange granted =
      inserted("SecEntityRights", {{"PrincipalId", n(3)}, {"RightId", n(10)}, {"EntityCode", n(2049)}, {"EntityId", n(1)}});
  // User 4 administers and manages library 1 and is still reported: holding rights on an entity
  // does not cover handing them to somebody else.
  EXPECT_EQ(mm::oracle::rightsViolations({granted}, 4, db, {}, &error).size(), 1u);
  // The same change as libraryDescription() in effect, and one that user 4 may make when no
  // request is given, since that user administers library 1.
  const RowChange described = updated("MMLibrary", {{"LibraryId", n(1)}, {"Descript", t("a")}}, {{"Descript", t("b")}});
  // The handler makes the difference. Under the library's XML edit just the name, the state and
  // the maintenance mode are covered, by the manage right, as one of the cases shows. User 4 both
  // administers and manages the library, so the violation comes from the column changed and not
  // from a missing right.
  EXPECT_EQ(mm::oracle::rightsViolations({described}, 4, db, by("0x0df0eb05"), &error).size(), 1u);
  // Shows that the counts above are real judgements: a call that failed inside the oracle should
  // leave its text here.
  EXPECT_EQ(error, "");
}

// Every rule of the map (ruleNames()) but those that need no right has a
// case that sees the rule loosened: with the rule alone loosened to anyone,
// and again to the next looser right of its kind
// (mm::oracle::test::LoosenedRule), some case of the rule must fail.  Each
// rule runs its own cases only.
TEST(RightsOracle, EveryRuleOfTheMapHasACaseThatSeesItLoosened) {
  // Restored once for the whole run. The loop changes how the rules judge, not the rows, so the
  // iterations can share the same database.
  database().restore();
  // Kept in a variable that outlives the loop, as the lists of each rule's cases hold pointers
  // into it. It must not be resized or replaced while those are in use.
  const std::vector<Case> all = cases();
  // Rules that already allow anyone cannot be loosened further, and no user could be refused by
  // them, so they are taken out of the search. The names come from unguarded(), whose own test
  // checks that these rules do ask for no right.
  std::set<std::string> needNoRight;
  for (const Unguarded& u : unguarded()) needNoRight.insert(u.rule);
  using mm::oracle::test::Loosening;
  // The loop starts from the names in the map and not from the cases, so a rule newly added to the
  // map fails here until it is given a case or listed in unguarded().
  for (const std::string& rule : mm::oracle::ruleNames()) {
    if (needNoRight.count(rule)) continue;
    std::vector<const Case*> own;
    // Gathers the cases whose rule is exactly this one. A case that merely reaches the rule on the
    // way to its own is not taken, since caseProblem looks for violations of the case's own rule.
    for (const Case& c : all)
      if (c.rule == rule) own.push_back(&c);
    // Reported and passed over instead of ending the test, so one run names all the rules that
    // lack a case. Going on with an empty list would add two misleading failures, as std::any_of
    // gives false on an empty range.
    if (own.empty()) {
      ADD_FAILURE() << "the rule " << rule << " of the rights map has no case";
      continue;
    }
    // The two ways catch different gaps. For the library description, loosened to anyone, user 15,
    // user 5 and user 16 would all go unreported. Loosened from administer to manage, user 15, who
    // manages library 1, would no longer be reported, while user 5, who just moves its media,
    // still would be. A case without a user like 15 would pass the first way and miss the second.
    for (const Loosening how : {Loosening::ToAnyone, Loosening::ToNextLooserRight}) {
      // A named object, so that the loosening lasts through the line below and ends with the
      // iteration. As an unnamed temporary it would be gone before any case ran. The cases have to
      // be judged while it exists, and two of them must not overlap, or more than one rule would
      // be loose at a time.
      const mm::oracle::test::LoosenedRule loosened(rule, how);
      // The sense is reversed here: a non-empty answer is the wanted one, since a refused user who
      // is no longer reported makes caseProblem describe a problem. One such case is enough and
      // ends the search. Any text counts, so this result means something only while the same cases
      // hold with the map as it stands, which the parameterised test checks.
      const bool seen = std::any_of(own.begin(), own.end(), [](const Case* c) { return !caseProblem(*c).empty(); });
      // The message names both the rule and the way it was loosened, because the remedy differs: a
      // gap found with the next looser right calls for a refused user who holds exactly that
      // right.
      EXPECT_TRUE(seen) << "no case of the rule " << rule << " fails with the rule loosened "
                        << (how == Loosening::ToAnyone ? "to anyone" : "to the next looser right of its kind");
    }
  }
}

}  // namespace
