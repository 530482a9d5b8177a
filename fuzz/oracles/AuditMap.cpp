// The audit map (AuditMap.h): for each changed row of the main file, its
// table's rule in kTables; a rule that audits the change asks for an audit
// record whose entity belongs to the same owner as the row (a library, a
// media agent, a deduplication store, a media movement policy, an export
// location, a container), or, where the Parts audit a whole request with no
// entity, any record of the request that names none.
#include "fuzz/oracles/AuditMap.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace mm::oracle {
namespace {

// Whose an entity is, as far as an audit record names it.
enum class Owner { Library, Client, Store, Policy, ExportLocation, Container };

using OwnerKey = std::pair<Owner, int64_t>;

int64_t intOf(const mm::db::SqlValue* v) { return v ? mm::db::asInt(*v) : 0; }

// A column of another row as the request left it (a row it deleted as it
// was before): from the change record first, then the main file.
class Lookup {
 public:
  Lookup(sqlite3* main, const std::vector<RowChange>& changes, std::string* error)
      : main_(main), changes_(changes), error_(error) {}

  std::optional<int64_t> column(const char* table, const char* key, int64_t value, const char* column) const {
    for (const RowChange& change : changes_) {
      if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table) != 0) continue;
      if (intOf(change.value(key)) == value)
        if (const mm::db::SqlValue* v = change.value(column)) return mm::db::asInt(*v);
    }
    const std::string sql = std::string("SELECT \"") + column + "\" FROM \"" + table + "\" WHERE \"" + key +
                            "\" = ?1 LIMIT 1";
    sqlite3_stmt* st = nullptr;
    std::optional<int64_t> found;
    if (sqlite3_prepare_v2(main_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      if (error_->empty()) *error_ = std::string(sqlite3_errmsg(main_)) + " in " + sql;
      return found;
    }
    sqlite3_bind_int64(st, 1, value);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
    else if (rc != SQLITE_DONE && error_->empty()) *error_ = std::string(sqlite3_errmsg(main_)) + " in " + sql;
    sqlite3_finalize(st);
    return found;
  }

 private:
  sqlite3* main_;
  const std::vector<RowChange>& changes_;
  std::string* error_;
};

std::optional<OwnerKey> library(std::optional<int64_t> id) {
  if (!id) return std::nullopt;
  return OwnerKey{Owner::Library, *id};
}
std::optional<OwnerKey> libraryOfDrive(const Lookup& look, int64_t drive) {
  const std::optional<int64_t> pool = look.column("MMDrive", "DriveId", drive, "MasterPoolId");
  return pool ? library(look.column("MMMasterPool", "MasterPoolId", *pool, "LibraryId")) : std::nullopt;
}

// The owner of the entity an audit record names by its entity type (the
// console's numbering) and id; nothing for a record of no entity.
std::optional<OwnerKey> ownerOfRecord(const Lookup& look, int64_t type, int64_t id) {
  if (id == 0) return std::nullopt;
  switch (type) {
    case 9: return OwnerKey{Owner::Library, id};
    case 46: return library(look.column("MMMedia", "MediaId", id, "LibraryId"));
    case 51: return libraryOfDrive(look, id);
    case 17:
    case 52: return library(look.column("MMMountPath", "MountPathId", id, "LibraryId"));
    case 67: return library(look.column("MMSpareGroup", "SpareGroupId", id, "LibraryId"));
    case 3:
    case 10:
    case 11: return OwnerKey{Owner::Client, id};
    case 115: return OwnerKey{Owner::Store, id};
    case 21: return OwnerKey{Owner::Policy, id};
    case 53: return OwnerKey{Owner::ExportLocation, id};
    case 130: return OwnerKey{Owner::Container, id};
    default: return std::nullopt;
  }
}

// A table's rule.
struct Rule {
  // Why no record audits the table (empty: the rule below audits it).
  std::string_view unaudited;
  // The owner of a changed row; nothing when the row names none.
  std::function<std::optional<OwnerKey>(const Lookup&, const RowChange&)> owner;
  // The columns whose change is audited (empty: every change); an insert
  // or delete is audited unless AUDITSINSERTS (DELETES) is false.
  std::set<std::string_view> columns;
  // Columns whose change alone is not audited (an update of none but these).
  std::set<std::string_view> unauditedColumns;
  bool auditsInserts = true;
  bool auditsDeletes = true;
  // A record of the request that names no entity audits the change too.
  bool wholeRequest = false;
};

using OwnerOf = std::function<std::optional<OwnerKey>(const Lookup&, const RowChange&)>;

Rule unaudited(std::string_view why) {
  Rule r;
  r.unaudited = why;
  return r;
}

// Every change audited by a record naming OWNER's entity, or (WHOLE) by a
// record of no entity.
Rule audits(OwnerOf owner, bool whole = false) {
  Rule r;
  r.owner = std::move(owner);
  r.wholeRequest = whole;
  return r;
}

// The same, for updates of COLUMNS only (inserts and deletes as given).
Rule auditsColumns(OwnerOf owner, std::set<std::string_view> columns, bool inserts, bool deletes,
                   bool whole = false) {
  Rule r = audits(std::move(owner), whole);
  r.columns = std::move(columns);
  r.auditsInserts = inserts;
  r.auditsDeletes = deletes;
  return r;
}

// Updates and deletes audited, inserts not.
Rule auditsChanges(OwnerOf owner, bool whole = false) {
  Rule r = audits(std::move(owner), whole);
  r.auditsInserts = false;
  return r;
}

OwnerOf ownColumn(Owner owner, const char* column) {
  return [owner, column](const Lookup&, const RowChange& r) -> std::optional<OwnerKey> {
    return OwnerKey{owner, intOf(r.value(column))};
  };
}

std::optional<OwnerKey> none(const Lookup&, const RowChange&) { return std::nullopt; }

// The tables a request may change, each with its rule, as the Parts audit
// them.  A change a request makes in several ways, some of which the Parts
// audit and some not, has no rule of its own: the way that audits it shows
// in the tables it changes with it, or is left to its area's tests.
const std::map<std::string, Rule, std::less<>>& tables() {
  static const std::map<std::string, Rule, std::less<>> rules = {
      // Libraries and what belongs to them: their owner is the library.
      // A library installed as a shelf library, and media entered into one
      // by barcode, are not audited (no record of the shelf library control).
      {"MMLibrary", auditsChanges(ownColumn(Owner::Library, "LibraryId"), true)},
      // The XML move of media to another library audits the move by one
      // record that names no entity.  A medium marked for recatalog (its
      // extended attribute bit) is put into the catalog group without a
      // record: a change of these two alone is not audited.
      {"MMMedia",
       [] {
         Rule r = auditsChanges(ownColumn(Owner::Library, "LibraryId"), true);
         r.unauditedColumns = {"SpareGroupId", "ExtendedAttributes"};
         return r;
       }()},
      {"MMSlot", unaudited("a slot is emptied by the procedure that moves its medium to another library, with the "
                           "medium's record")},
      // Drive control audits the alias, the enabled and broken states and
      // the attribute bits; a description, counters without audit and the
      // accessible controller are written without a record.
      {"MMDrive",
       auditsColumns([](const Lookup& l, const RowChange& r) { return libraryOfDrive(l, intOf(r.value("DriveId"))); },
                     {"AliasName", "DriveEnabled", "DriveBroken", "Attributes"}, true, true)},
      {"MMDriveController",
       audits([](const Lookup& l, const RowChange& r) { return libraryOfDrive(l, intOf(r.value("DriveId"))); })},
      {"MMMasterPool", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMMountPath", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMSpareGroup", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMExportRequest", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMMediaRefreshing",
       audits([](const Lookup& l, const RowChange& r) {
         return library(l.column("MMMedia", "MediaId", intOf(r.value("MediaId")), "LibraryId"));
       })},
      // A device controller switched by library control: the request
      // record names the mount path of the request, or none.
      {"MMDeviceController",
       audits(
           [](const Lookup& l, const RowChange& r) -> std::optional<OwnerKey> {
             const std::optional<int64_t> path =
                 l.column("MMMountPathToStorageDevice", "DeviceId", intOf(r.value("DeviceId")), "MountPathId");
             return path ? library(l.column("MMMountPath", "MountPathId", *path, "LibraryId")) : std::nullopt;
           },
           true)},
      {"MMDrivePool",
       unaudited("library control's drive pool elements rename a pool and set its drives to switch without a "
                 "record; drive pool control audits its changes")},
      {"MMLibraryController", unaudited("operations 73 and 75 of library control write no record")},
      {"MMLibraryCAPForAction", unaudited("the CAP of an action is set without a record")},
      {"MMBay", unaudited("bays are written by the platform's library model without a record")},
      {"MMEntityProp",
       unaudited("library property subtypes and a mount path's extended properties are stored without a record of "
                 "their own; the library change beside them is audited")},
      {"MMBarCodePatterns",
       unaudited("library control's labelling makes and removes stand-alone patterns without a record; the pattern "
                 "control audits its changes")},
      {"MMBarCodePatternConditions", unaudited("as the patterns they belong to")},
      {"MMSpareGroupToPatterns", unaudited("as the patterns they link")},
      // Media agents and clients: their owner is the client.
      {"MMHost", audits(ownColumn(Owner::Client, "ClientId"), true)},
      // A client's description is audited; its renames only by the first
      // rename group, and only the name (host names never).
      {"APP_Client", auditsColumns(ownColumn(Owner::Client, "id"), {"clientDescription"}, false, false, true)},
      {"APP_ClientProp", audits(ownColumn(Owner::Client, "componentNameId"), true)},
      {"ClientProperty", audits(ownColumn(Owner::Client, "ClientId"), true)},
      {"ClientRegistryKeys", audits(ownColumn(Owner::Client, "ClientId"), true)},
      {"MMEntityAction", audits(ownColumn(Owner::Client, "EntityId"), true)},
      {"UpdateAgentCacheStatus", unaudited("the state of an update cache agent follows the client change beside it")},
      {"MMNFSCache", unaudited("the NFS cache settings are stored without a record")},
      // A media agent's power management settings: the record of the media
      // agent.
      {"MMPowerMgmtHost", audits(ownColumn(Owner::Client, "HostId"), true)},
      {"APP_DomionProp", unaudited("a document fetched from another domain's central server is kept without a record")},
      {"APP_Application", unaudited("a media agent's file-system agent is created without a record")},
      {"APP_BackupSetName", unaudited("as the file-system agent it is made for")},
      {"APP_WexType", unaudited("as the file-system agent it is made for")},
      {"IdxAccessPath",
       unaudited("the index cache steps of media agent control and the access path moves of a deduplication store "
                 "write no record of their own; index cache control audits its profiles")},
      {"IdxCache", unaudited("as the index cache access paths")},
      {"IdxPool", unaudited("as the index cache access paths")},
      {"archPipelineConfig", unaudited("the pipeline configuration value of an application is set without a record")},
      {"archPipeline",
       unaudited("a data interface pair deleted and made again as it was, and a pair the XML request adds, are audited "
                 "nowhere; the other pair changes are audited by their thread")},
      // Deduplication stores: their owner is the store; the add audits the
      // whole configuration request.
      {"IdxSIDBStore", audits(ownColumn(Owner::Store, "SIDBStoreId"), true)},
      {"IdxSIDBSubStore", audits(ownColumn(Owner::Store, "SIDBStoreId"), true)},
      {"IdxSIDBStoreState", audits(ownColumn(Owner::Store, "SIDBStoreId"), true)},
      {"archCopySIDBStore", audits(ownColumn(Owner::Store, "SIDBStoreId"), true)},
      {"archGroupCopy", audits(none, true)},
      {"archFile", audits(none, true)},
      // Media manager parameters: one record of the request, no entity.
      {"MMConfigs", audits(none, true)},
      {"MMDriveType", audits(none, true)},
      {"MMMediaType", audits(none, true)},
      {"MMLibraryType", audits(none, true)},
      {"MMSanSwitch", audits(none, true)},
      // Media movement: a policy and what it owns by its id; its rules and
      // locations are made with it and shared by policies.
      {"HMPolicy", audits(ownColumn(Owner::Policy, "PolicyId"))},
      // The XML policy update audits its changes (a shared rule copied for
      // the policy among them) by one record of the request's text that
      // names no entity.
      {"HMPolicyToRule", audits(ownColumn(Owner::Policy, "PolicyId"), true)},
      {"HMPolicyToCopy", audits(ownColumn(Owner::Policy, "PolicyId"))},
      {"HMRule", unaudited("a rule is made with the policy whose record names it, and shared by policies")},
      {"HMRuleToSchema", unaudited("as the rule it belongs to")},
      {"HMLocation", unaudited("a location is made with the policy whose record names it, and shared by policies")},
      {"HMIronMountainCustomerId", audits(none, true)},
      {"HMAction", unaudited("the media movement service's own rows")},
      {"HMHistory", unaudited("the media movement service's own rows")},
      {"MMExportLocation", audits(ownColumn(Owner::ExportLocation, "ExportLocationId"), true)},
      {"MMContainer", audits(ownColumn(Owner::Container, "ContainerId"), true)},
      // Work handed to the job and task services: the Parts audit the
      // request that stores it (with its entity's record) where they audit
      // it at all; scheduled library operations store theirs without one.
      {"Tasks", unaudited("work stored for the task service")},
      {"Schedules", unaudited("work stored for the task service")},
      {"WorkQueue", unaudited("work handed to the platform's work queue")},
      {"JMJobInfo", unaudited("the job service's own rows")},
      {"JMAdminJobInfoTable", unaudited("the job service's own rows")},
      {"TM_JobOptions", unaudited("the job service's own rows")},
  };
  return rules;
}

// True when CHANGE is one its rule audits.
bool audited(const Rule& rule, const RowChange& change) {
  if (change.inserted()) return rule.auditsInserts;
  if (change.deleted()) return rule.auditsDeletes;
  if (rule.columns.empty() && rule.unauditedColumns.empty()) return true;
  for (size_t i = 0; i < change.columns.size(); ++i) {
    if (rule.columns.empty() ? rule.unauditedColumns.count(change.columns[i]) != 0
                             : rule.columns.count(change.columns[i]) == 0)
      continue;
    const bool differs = i < change.before.values.size() && i < change.after.values.size() &&
                         !(change.before.values[i] == change.after.values[i]);
    if (differs) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> unauditedChanges(const std::vector<RowChange>& changes, const std::string& db,
                                          std::string* error) {
  std::vector<std::string> out;
  if (std::none_of(changes.begin(), changes.end(), [](const RowChange& c) { return c.file == DbFileKind::Main; }))
    return out;
  sqlite3* main = nullptr;
  if (sqlite3_open_v2(db.c_str(), &main, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *error = "cannot open " + db + " to read the owners of the changed rows";
    sqlite3_close_v2(main);
    return {};
  }
  sqlite3_busy_timeout(main, 10000);  // a lock held a moment longer elsewhere
  const Lookup look(main, changes, error);
  // What the request's audit records name.
  std::set<OwnerKey> named;
  bool wholeRecord = false;
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Platform || change.table != "AuditTrail" || !change.inserted()) continue;
    const std::optional<OwnerKey> owner =
        ownerOfRecord(look, intOf(change.value("entityType")), intOf(change.value("entityId")));
    if (owner) named.insert(*owner);
    else wholeRecord = true;
  }
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Main) continue;
    const auto rule = tables().find(change.table);
    if (rule == tables().end()) {
      out.push_back(change.describe().substr(0, 300) + ": the audit map does not list table " + change.table);
      continue;
    }
    const Rule& r = rule->second;
    if (!r.unaudited.empty() || !audited(r, change)) continue;
    const std::optional<OwnerKey> owner = r.owner(look, change);
    if ((owner && named.count(*owner)) || (r.wholeRequest && wholeRecord)) continue;
    out.push_back(change.describe().substr(0, 300) + ": no audit record of the request names " +
                  (owner ? "its owner" : "the request"));
  }
  sqlite3_close_v2(main);
  if (!error->empty()) return {};
  return out;
}

}  // namespace mm::oracle
