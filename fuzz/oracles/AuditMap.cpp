// The audit map (AuditMap.h): for each changed row of the main file, its
// table's rule in tables(); a rule that audits the change asks for an audit
// record whose entity is one of the row's owners by kind and id (a library,
// a media agent or client, a deduplication store, a media movement policy,
// an export location, a container), or, for the requests and operations the
// rule names, a record of the request that names no entity.  The requests
// and operations whose changes of a table no record audits are named with
// the table, each with why.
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

#include <nlohmann/json.hpp>

namespace mm::oracle {
namespace {

// Whose an entity is, as far as an audit record names it.
enum class Owner { Library, Client, Store, Policy, ExportLocation, Container };

using OwnerKey = std::pair<Owner, int64_t>;
using Owners = std::vector<OwnerKey>;

int64_t intOf(const mm::db::SqlValue* v) { return v ? mm::db::asInt(*v) : 0; }
std::string textOf(const mm::db::SqlValue* v) { return v ? mm::db::asText(*v) : std::string(); }

// Columns of other rows as the request left them (a row it deleted as it
// was before): from the change record first, then the main file.
class Lookup {
 public:
  Lookup(sqlite3* main, const std::vector<RowChange>& changes, std::string* error)
      : main_(main), changes_(changes), error_(error) {}

  std::optional<int64_t> column(const char* table, const char* key, int64_t value, const char* column) const {
    const std::vector<int64_t> all = columns(table, key, value, column);
    if (all.empty()) return std::nullopt;
    return all.front();
  }

  // The text of COLUMN of the row of TABLE whose KEY is VALUE, as the
  // request left it (a row it deleted as it was before), else as the main
  // file holds it; nothing when there is no such row.
  std::optional<std::string> text(const char* table, const char* key, int64_t value, const char* column) const {
    for (const RowChange& change : changes_) {
      if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table) != 0) continue;
      if (intOf(change.value(key)) != value) continue;
      if (const mm::db::SqlValue* v = change.value(column)) return mm::db::asText(*v);
    }
    std::optional<std::string> found;
    eachStored(table, key, value, column, [&](sqlite3_stmt* st) {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!found) found = bytes != nullptr ? bytes : "";
    });
    return found;
  }

  // Every COLUMN of the rows of TABLE whose KEY is VALUE: those the request
  // changed, as it left them and as they were, then those of the main file.
  std::vector<int64_t> columns(const char* table, const char* key, int64_t value, const char* column) const {
    std::vector<int64_t> found;
    auto add = [&](int64_t v) {
      if (std::find(found.begin(), found.end(), v) == found.end()) found.push_back(v);
    };
    for (const RowChange& change : changes_) {
      if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table) != 0) continue;
      if (intOf(change.value(key)) == value)
        if (const mm::db::SqlValue* v = change.value(column)) add(mm::db::asInt(*v));
      if (change.before.present && intOf(change.valueBefore(key)) == value)
        if (const mm::db::SqlValue* v = change.valueBefore(column)) add(mm::db::asInt(*v));
    }
    eachStored(table, key, value, column, [&](sqlite3_stmt* st) { add(sqlite3_column_int64(st, 0)); });
    return found;
  }

 private:
  // Calls ROW with each row of the main file's TABLE whose KEY is VALUE, its
  // COLUMN first; a failure goes to the error.
  void eachStored(const char* table, const char* key, int64_t value, const char* column,
                  const std::function<void(sqlite3_stmt*)>& row) const {
    const std::string sql =
        std::string("SELECT \"") + column + "\" FROM \"" + table + "\" WHERE \"" + key + "\" = ?1";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(main_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      if (error_->empty()) *error_ = std::string(sqlite3_errmsg(main_)) + " in " + sql;
      return;
    }
    sqlite3_bind_int64(st, 1, value);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    if (rc != SQLITE_DONE && error_->empty()) *error_ = std::string(sqlite3_errmsg(main_)) + " in " + sql;
    sqlite3_finalize(st);
  }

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
// console's numbering) and id; nothing for a record of no entity (type or id
// 0, or an id no entity has).
std::optional<OwnerKey> ownerOfRecord(const Lookup& look, int64_t type, int64_t id) {
  if (id <= 0) return std::nullopt;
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

// A request, and the operations of it, a rule names: by mmhost's handler word
// (RequestContext::is); the operation elements that made the change
// (RowChange::operation; none named: every operation but NOTOPERATIONS, for
// the elements that act when the walk meets them), or an XML request's
// operation types; when COLUMNS are named, an update of those columns alone;
// when EXCEPTCOLUMNS are named, an update of none of them.
struct ByRequest {
  const char* handler;
  std::set<int64_t> operations = {};
  std::set<int64_t> operationTypes = {};
  std::set<std::string_view> columns = {};
  std::set<std::string_view> exceptColumns = {};
  std::set<int64_t> notOperations = {};
};

// Why the rows of a policy the binary clone makes need no record naming it.
constexpr std::string_view kCloneRecord =
    "the clone's record names the source policy as its entity and the new policy by its name";

// A request whose changes of a table no record audits, and why.
struct Exemption {
  ByRequest request;
  std::string_view why;
};

using OwnersOf = std::function<Owners(const Lookup&, const RowChange&)>;

// A table's rule.
struct Rule {
  // Why no request's record audits the table (the services' own rows);
  // empty: the rest of the rule says.
  std::string_view unaudited;
  // The owners of a changed row: the entities a record may name for it.
  OwnersOf owners;
  // The columns whose change is audited (empty: every change); an insert or
  // delete is audited unless AUDITSINSERTS (DELETES) is false.
  std::set<std::string_view> columns;
  bool auditsInserts = true;
  bool auditsDeletes = true;
  // The requests whose record of no entity audits the table's changes.
  std::vector<ByRequest> noEntityRecord;
  // The requests whose changes of the table no record audits.
  std::vector<Exemption> exempt;
};

Rule serviceRows(std::string_view why) {
  Rule r;
  r.unaudited = why;
  return r;
}

// Every change audited by a record naming one of the owners, or one of no
// entity from the requests of NOENTITY; EXEMPT the requests no record audits.
Rule audits(OwnersOf owners, std::vector<ByRequest> noEntity = {}, std::vector<Exemption> exempt = {}) {
  Rule r;
  r.owners = std::move(owners);
  r.noEntityRecord = std::move(noEntity);
  r.exempt = std::move(exempt);
  return r;
}

OwnersOf ownColumn(Owner owner, const char* column) {
  return [owner, column](const Lookup&, const RowChange& r) -> Owners {
    Owners out = {OwnerKey{owner, intOf(r.value(column))}};
    if (r.before.present && r.after.present && intOf(r.valueBefore(column)) != intOf(r.value(column)))
      out.push_back(OwnerKey{owner, intOf(r.valueBefore(column))});
    return out;
  };
}

// Owners read through a look-up.
OwnersOf looked(std::function<std::optional<OwnerKey>(const Lookup&, const RowChange&)> find) {
  return [find = std::move(find)](const Lookup& l, const RowChange& r) -> Owners {
    const std::optional<OwnerKey> owner = find(l, r);
    return owner ? Owners{*owner} : Owners{};
  };
}

Owners none(const Lookup&, const RowChange&) { return {}; }

// The media agents and stores an index cache belongs to: its catalog
// server, the media agents of its access paths, the stores of the
// partitions on it.
Owners ownersOfCache(const Lookup& l, int64_t cache) {
  Owners out;
  if (const std::optional<int64_t> server = l.column("IdxCache", "IdxCacheId", cache, "CatalogServerClientId");
      server && *server != 0)
    out.push_back({Owner::Client, *server});
  for (int64_t client : l.columns("IdxAccessPath", "IdxCacheId", cache, "ClientId")) out.push_back({Owner::Client, client});
  for (int64_t store : l.columns("IdxSIDBSubStore", "IdxCacheId", cache, "SIDBStoreId")) out.push_back({Owner::Store, store});
  return out;
}

// Library control's stand-alone labelling (operation 15) makes, changes and
// removes its pattern, with its conditions and its link to the library's
// default spare group, without a record; the barcode pattern control writes
// one of no entity for each add, change and remove.
Rule patternRule(OwnersOf owners) {
  return audits(std::move(owners), {{"onMsgBarcodePatternControl"}},
                {{{"onMsgLibraryControl", {15}},
                  "library control's labelling keeps the library's stand-alone labelling pattern without a record"}});
}

// The tables a request may change, each with its rule.
const std::map<std::string, Rule, std::less<>>& tables() {
  static const std::map<std::string, Rule, std::less<>> rules = {
      // Libraries and what belongs to them: their owner is the library.
      // Library control's TUR interval (operation 15) has a record of its own
      // that names no entity; its stand-alone media check adds no audit
      // parameter (its change alone, the setting after it failing, leaves no
      // record).  A shelf library installed writes no record.
      {"MMLibrary",
       audits(ownColumn(Owner::Library, "LibraryId"), {{"onMsgLibraryControl", {15}}},
              {{{"onMsgShelfLibraryControl"}, "a shelf library is installed without a record"},
               {{"onMsgLibraryControl", {15}, {}, {"StdAlnChkIntervalInSec"}},
                "the stand-alone media check is stored without an audit parameter"}})},
      // The XML move of media to another library audits the move by one
      // record that names no entity; a medium marked for recatalog is put
      // into the catalog group without a record; media created in a shelf
      // library (119) are recorded one by one, and its other operations
      // (an uninstall takes its media) write no record; container control
      // removes media from a container and moves them to another without a
      // record.  A medium moved into or out of a container is the
      // container's too.
      {"MMMedia",
       audits(
           [](const Lookup& l, const RowChange& r) {
             Owners out = ownColumn(Owner::Library, "LibraryId")(l, r);
             for (const mm::db::SqlValue* container : {r.valueBefore("ContainerId"), r.value("ContainerId")})
               if (intOf(container) != 0) out.push_back({Owner::Container, intOf(container)});
             return out;
           },
           {{"0x0d00089e"}},
           {{{"0x0a00002b", {}, {}, {"SpareGroupId", "ExtendedAttributes"}},
             "a medium marked for recatalog is put into the catalog group without a record"},
            {{"onMsgShelfLibraryControl", {}, {}, {}, {}, {119}},
             "a shelf library's operations other than its media creation (119) write no record"},
            {{"onMsgContainerControl", {129, 136}},
             "container control's removal and move of media (129, 136) write no record"}})},
      {"MMSlot",
       audits(looked([](const Lookup& l, const RowChange& r) {
                return library(l.column("MMBay", "BayId", intOf(r.value("BayId")), "LibraryId"));
              }),
              {},
              {{{"0x0d00089e"},
                "a slot is emptied by the procedure that moves its medium to another library, with the medium's "
                "record"}})},
      // Drive control audits the alias, the enabled and broken states and
      // the attribute bits; a description, counters without audit and the
      // accessible controller are written without a record.
      {"MMDrive",
       [] {
         Rule r = audits(looked([](const Lookup& l, const RowChange& r) {
           return libraryOfDrive(l, intOf(r.value("DriveId")));
         }));
         r.columns = {"AliasName", "DriveEnabled", "DriveBroken", "Attributes"};
         return r;
       }()},
      {"MMDriveController",
       audits(looked([](const Lookup& l, const RowChange& r) { return libraryOfDrive(l, intOf(r.value("DriveId"))); }))},
      {"MMMasterPool", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMMountPath", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMSpareGroup", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMExportRequest", audits(ownColumn(Owner::Library, "LibraryId"))},
      {"MMMediaRefreshing",
       audits(looked([](const Lookup& l, const RowChange& r) {
         return library(l.column("MMMedia", "MediaId", intOf(r.value("MediaId")), "LibraryId"));
       }))},
      // A device controller switched by library control's element 8431: the
      // request record names the request's mount path, or none (id 0).
      {"MMDeviceController",
       audits(
           [](const Lookup& l, const RowChange& r) {
             Owners out;
             for (int64_t path :
                  l.columns("MMMountPathToStorageDevice", "DeviceId", intOf(r.value("DeviceId")), "MountPathId"))
               if (const std::optional<OwnerKey> owner = library(l.column("MMMountPath", "MountPathId", path, "LibraryId")))
                 out.push_back(*owner);
             return out;
           },
           {{"onMsgLibraryControl"}})},
      // Drive pool control and master drive pool control audit their
      // changes; library control's drive pool elements (8124, 8118) act when
      // met and write no record.
      {"MMDrivePool",
       audits(looked([](const Lookup& l, const RowChange& r) {
                return library(
                    l.column("MMMasterPool", "MasterPoolId", intOf(r.value("MasterPoolId")), "LibraryId"));
              }),
              {},
              {{{"onMsgLibraryControl"},
                "library control's drive pool elements rename a pool and set its drives to switch without a record"}})},
      {"MMLibraryController",
       audits(ownColumn(Owner::Library, "LibraryId"), {},
              {{{"onMsgLibraryControl", {73, 75}}, "operations 73 and 75 of library control write no record"}})},
      {"MMLibraryCAPForAction",
       audits(ownColumn(Owner::Library, "LibraryId"), {},
              {{{"onMsgLibraryControl"}, "library control's CAP element (8149) sets the CAP of an action without a record"}})},
      {"MMBay", serviceRows("bays are written by the platform's library model as it reads a library's slots")},
      // Library property subtypes (library control's operation 15) and a
      // mount path's extended properties are stored without a record of their
      // own; the library change beside them is audited.
      {"MMEntityProp",
       audits(
           looked([](const Lookup& l, const RowChange& r) {
             return ownerOfRecord(l, intOf(r.value("EntityType")), intOf(r.value("EntityId")));
           }),
           {},
           {{{"onMsgLibraryControl", {15}}, "library property subtypes are stored beside the audited library change"},
            {{"onMsgSetMountPathExPropsReq"}, "a mount path's extended properties are stored without a record"}})},
      {"MMBarCodePatterns", patternRule(none)},
      {"MMBarCodePatternConditions", patternRule(none)},
      // A link of a spare group to a pattern: the group's library; the
      // pattern control's removal with its links (8) names no entity.
      {"MMSpareGroupToPatterns",
       patternRule(looked([](const Lookup& l, const RowChange& r) {
         return library(l.column("MMSpareGroup", "SpareGroupId", intOf(r.value("spareGroupId")), "LibraryId"));
       }))},
      // Media agents and clients: their owner is the client.  Media agent
      // control's request record names the media agent once an operation
      // sets it, none before (the elements that act when met).
      {"MMHost", audits(ownColumn(Owner::Client, "ClientId"), {{"onMsgMediaAgentControl"}})},
      // A client's description is audited; its renames only by the first
      // rename group, and only the name (host names never).
      {"APP_Client",
       [] {
         Rule r = audits(ownColumn(Owner::Client, "id"), {{"onMsgMediaAgentControl"}});
         r.columns = {"clientDescription"};
         r.auditsInserts = r.auditsDeletes = false;
         return r;
       }()},
      {"APP_ClientProp", audits(ownColumn(Owner::Client, "componentNameId"), {{"onMsgMediaAgentControl"}})},
      // The patch cache and update cache agent elements (7164, 7168, 8059)
      // store a media agent's setting with no audit parameter: met before
      // any operation, no record names it.
      {"ClientProperty",
       audits(ownColumn(Owner::Client, "ClientId"), {{"onMsgMediaAgentControl"}},
              {{{"onMsgMediaAgentControl", {0}}, "a setting element met before any operation adds no audit parameter"}})},
      {"ClientRegistryKeys", audits(ownColumn(Owner::Client, "ClientId"))},
      // A delayed action, in the table's own numbering: a media agent's (10)
      // or a deduplication store's (3).
      {"MMEntityAction",
       audits(looked([](const Lookup&, const RowChange& r) -> std::optional<OwnerKey> {
                const int64_t type = intOf(r.value("EntityType")), id = intOf(r.value("EntityId"));
                if (type == 3) return OwnerKey{Owner::Store, id};
                return OwnerKey{Owner::Client, id};
              }),
              {{"onMsgMediaAgentControl"}})},
      {"UpdateAgentCacheStatus",
       audits(ownColumn(Owner::Client, "AgentId"), {},
              {{{"onMsgMediaAgentControl"}, "the state of an update cache agent follows the client change beside it"}})},
      {"MMNFSCache",
       audits(ownColumn(Owner::Client, "ClientId"), {},
              {{{"0x1e38c282"}, "the NFS cache settings are stored without a record"}})},
      // A media agent's power management settings: the record of the media
      // agent.
      {"MMPowerMgmtHost", audits(ownColumn(Owner::Client, "HostId"))},
      {"APP_DomionProp",
       audits(none, {},
              {{{"getYDMigrationInfo"}, "a document fetched from another domain's central server is kept without a record"}})},
      {"APP_Application",
       audits(ownColumn(Owner::Client, "clientId"), {},
              {{{"createFSAgentOnMA"}, "a media agent's file-system agent is created without a record"}})},
      {"APP_BackupSetName",
       audits(none, {}, {{{"createFSAgentOnMA"}, "as the file-system agent it is made for"}})},
      {"APP_WexType", audits(none, {}, {{{"createFSAgentOnMA"}, "as the file-system agent it is made for"}})},
      // Index caches: a profile's records (index cache control's operations
      // 155 to 161, and its catalog profile bridge) name the media agent of
      // element 9430, none for a file-system share; its retention element
      // (8359) writes a record of no entity; the index cache steps of media
      // agent control audit the retention days and free space thresholds by
      // the media agent; the deduplication store's add audits the whole
      // request.  Index cache control's elements that act when met (the name
      // 9097, the switches 9104 and 9107, the values 8360, 9156 and 9161),
      // media agent control's choice, renaming and sharing of the media
      // agent's cache, its staging path and cleanup percent, and its profile
      // step (operations 156 and 162), and the access path moves of a
      // deduplication store (its operations 4 and 9) write no record.
      {"IdxAccessPath",
       audits(
           [](const Lookup& l, const RowChange& r) {
             Owners out = ownColumn(Owner::Client, "ClientId")(l, r);
             for (int64_t store :
                  l.columns("IdxSIDBSubStore", "IdxAccessPathId", intOf(r.value("IdxAccessPathId")), "SIDBStoreId"))
               out.push_back({Owner::Store, store});
             return out;
           },
           {{"onMsgIndexCacheControl"}, {"0x01000bc8"}, {"0x0dd827c5", {}, {1, 15}}, {"onMsgMediaAgentControl"}},
           {{{"onMsgIndexCacheControl", {}, {}, {"Enabled"}}, "index cache control's access path switch (9107)"},
            {{"onMsgMediaAgentControl", {}, {}, {}, {"DiskFreeThresholdMB", "DiskFreeWarningThreshholdMB"}},
             "media agent control's index cache steps: the cache chosen, the staging path and its flag"},
            {{"onMsgMediaAgentControl", {156, 162}}, "media agent control's profile step"},
            {{"0x0dd827c5", {}, {4, 9}}, "the access path moves of a deduplication store"}})},
      {"IdxCache",
       audits([](const Lookup& l, const RowChange& r) { return ownersOfCache(l, intOf(r.value("IdxCacheId"))); },
              {{"onMsgIndexCacheControl"}, {"0x01000bc8"}, {"0x0dd827c5", {}, {1, 15}}, {"onMsgMediaAgentControl"}},
              {{{"onMsgIndexCacheControl",
                 {},
                 {},
                 {"Description", "IsDisabled", "IsOffline", "OfflineReason", "AgeingDiskSpacePercent", "MinFreeSpaceMB",
                  "FreeSpaceWarningMB"},
                 {},
                 {158, 160}},
                "index cache control's elements 9097, 9104, 8360, 9156 and 9161 act when met"},
               {{"onMsgMediaAgentControl", {}, {}, {}, {"MinFreeSpaceMB", "FreeSpaceWarningMB"}},
                "media agent control's index cache steps: the cache's name, sharing and cleanup percent"},
               {{"onMsgMediaAgentControl", {156, 162}}, "media agent control's profile step"}})},
      {"IdxPool",
       audits(
           [](const Lookup& l, const RowChange& r) {
             Owners out;
             for (int64_t cache : l.columns("IdxCache", "IdxPoolId", intOf(r.value("IdxPoolId")), "IdxCacheId"))
               for (const OwnerKey& owner : ownersOfCache(l, cache)) out.push_back(owner);
             return out;
           },
           {{"onMsgIndexCacheControl"}, {"0x01000bc8"}, {"0x0dd827c5", {}, {1, 15}}, {"onMsgMediaAgentControl"}},
           {{{"onMsgMediaAgentControl", {}, {}, {}, {"AgeingDays"}},
             "media agent control's index cache steps: the pool's sharing"},
            {{"onMsgMediaAgentControl", {156, 162}}, "media agent control's profile step"}})},
      {"archPipelineConfig",
       audits(none, {},
              {{{"onMsgSetPipelineConfiguration"},
                "the pipeline configuration value of an application is set without a record"}})},
      // Data interface pairs: their records name no entity (the binary set,
      // the XML deletions, edits and status changes, the pairs of a new
      // deduplication store with the store's); the XML adds (operation type
      // 1) are audited nowhere; a pair deleted and made again as it was
      // changes nothing (unchangedPairs).  A client's rename carried to the
      // interface names of its pairs: the rename's record of the client.
      {"archPipeline",
       audits(
           [](const Lookup& l, const RowChange& r) {
             Owners out = ownColumn(Owner::Client, "srcClientId")(l, r);
             for (const OwnerKey& owner : ownColumn(Owner::Client, "destClientId")(l, r)) out.push_back(owner);
             return out;
           },
           {{"onMsgSetPipeline"}, {"0x0da55482", {}, {2, 3}}, {"0x0dd827c5", {}, {1, 15}}},
           {{{"0x0da55482", {}, {1}}, "the pairs the XML request adds are audited nowhere"},
            {{"onMsgMediaAgentControl", {1, 2, 8, 9, 14}},
             "a host name rename, carried to the interface names of the client's pairs, writes no record"}})},
      // Deduplication stores: their owner is the store; the add (and the
      // dependent storage policy it makes) audits the whole configuration
      // request; the engines' resynchronisation and the validate-and-prune
      // mark name no entity.
      {"IdxSIDBStore",
       audits(ownColumn(Owner::Store, "SIDBStoreId"), {{"0x0dd827c5", {}, {1, 15}}},
              {{{"0x0dd827c5", {}, {4, 9}, {"flags"}},
                "the access path move's copy flag, a mark of the store's copy under way (or ended badly): the move "
                "writes no record"}})},
      {"IdxSIDBSubStore", audits(ownColumn(Owner::Store, "SIDBStoreId"), {{"0x0dd827c5", {}, {1, 15}}})},
      {"IdxSIDBStoreState",
       audits(ownColumn(Owner::Store, "SIDBStoreId"),
              {{"0x0dd827c5", {}, {1, 15}}, {"0x0d9c6d79"}, {"onMsgValidateAndPruneAgedData"}})},
      {"archCopySIDBStore", audits(ownColumn(Owner::Store, "SIDBStoreId"), {{"0x0dd827c5", {}, {1, 15}}})},
      {"archGroupCopy", audits(ownColumn(Owner::Store, "SIDBStoreId"), {{"0x0dd827c5", {}, {1, 15}}})},
      {"archGroup", audits(none, {{"0x0dd827c5", {}, {1, 15}}})},
      {"archAgingRule", audits(none, {{"0x0dd827c5", {}, {1, 15}}})},
      {"MMDataPath", audits(none, {{"0x0dd827c5", {}, {1, 15}}})},
      // The creator's rights on a new storage policy or media movement
      // policy: with the record of its creation.
      {"SecEntityRights",
       audits(looked([](const Lookup&, const RowChange& r) -> std::optional<OwnerKey> {
                if (intOf(r.value("EntityCode")) == 0x804) return OwnerKey{Owner::Policy, intOf(r.value("EntityId"))};
                return std::nullopt;
              }),
              {{"0x0dd827c5", {}, {1, 15}}})},
      {"archFile", audits(none, {{"onMsgUnageJobs"}})},
      // Media manager parameters: one record of the request, no entity.
      {"MMConfigs", audits(none, {{"onMsgSetMediaMgrParameters"}})},
      {"MMDriveType", audits(none, {{"onMsgSetMediaMgrParameters"}})},
      {"MMMediaType", audits(none, {{"onMsgSetMediaMgrParameters"}})},
      {"MMLibraryType", audits(none, {{"onMsgSetMediaMgrParameters"}})},
      {"MMSanSwitch", audits(none, {{"onMsgSetMediaMgrParameters"}})},
      // Media movement: a policy and what it owns by its id (the XML policy
      // update's one record of the request's text names the policy).
      // The binary clone (operation 115) makes a new policy whose record's
      // entity is the source policy; it names the new one by its name.
      {"HMPolicy",
       audits(ownColumn(Owner::Policy, "PolicyId"), {}, {{{"onMsgTmPolicyControl", {115}}, kCloneRecord}})},
      {"HMPolicyToRule",
       audits(ownColumn(Owner::Policy, "PolicyId"), {}, {{{"onMsgTmPolicyControl", {115}}, kCloneRecord}})},
      {"HMPolicyToCopy",
       audits(ownColumn(Owner::Policy, "PolicyId"), {}, {{{"onMsgTmPolicyControl", {115}}, kCloneRecord}})},
      // Rules and locations are made with the policy whose record names it
      // and shared by policies (the XML update copies a shared rule for the
      // policy it updates); the rule control writes no record.
      {"HMRule",
       audits(none, {},
              {{{"onMsgTmPolicyControl"}, "a rule is made or changed with the policy whose record names the policy"},
               {{"0x766bbc4a"}, "a rule is made with the policy whose record names the policy"},
               {{"0x763bf69d"}, "a rule is changed or copied with the policy whose record names the policy"},
               {{"onMsgTmRuleControl"}, "the rule control writes no record"}})},
      {"HMRuleToSchema",
       audits(none, {},
              {{{"onMsgTmPolicyControl"}, "as the rule it belongs to"},
               {{"0x766bbc4a"}, "as the rule it belongs to"},
               {{"0x763bf69d"}, "as the rule it belongs to"},
               {{"onMsgTmRuleControl"}, "the rule control writes no record"}})},
      {"HMLocation",
       audits(none, {},
              {{{"onMsgTmPolicyControl"}, "a location is made with the policy whose record names the policy"},
               {{"0x766bbc4a"}, "a location is made with the policy whose record names the policy"},
               {{"0x763bf69d"}, "a location is made with the policy whose record names the policy"}})},
      {"HMIronMountainCustomerId", audits(none, {{"onMsgHaulMarkCustomerIDControl"}})},
      {"HMAction", serviceRows("the media movement service's own rows")},
      {"HMHistory", serviceRows("the media movement service's own rows")},
      // Library control's export through media movement (operation 122)
      // makes the locations and the container it names without records of
      // their own; its record names the library.
      {"MMExportLocation",
       audits(ownColumn(Owner::ExportLocation, "ExportLocationId"), {},
              {{{"onMsgLibraryControl", {122}}, "library control's export makes its new locations without a record"}})},
      {"MMContainer",
       audits(ownColumn(Owner::Container, "ContainerId"), {},
              {{{"onMsgLibraryControl", {122}}, "library control's export makes its new container without a record"}})},
      // Work handed to the job and task services: the request that stores it
      // is audited (with its entity's record) where it is audited at all.
      {"Tasks", serviceRows("work stored for the task service")},
      {"Schedules", serviceRows("work stored for the task service")},
      {"WorkQueue", serviceRows("work handed to the platform's work queue")},
      {"JMJobInfo", serviceRows("the job service's own rows")},
      {"JMAdminJobInfoTable", serviceRows("the job service's own rows")},
      {"TM_JobOptions", serviceRows("the job service's own rows")},
  };
  return rules;
}

// True when CHANGE is one RULE audits.
bool audited(const Rule& rule, const RowChange& change) {
  if (change.inserted()) return rule.auditsInserts;
  if (change.deleted()) return rule.auditsDeletes;
  if (rule.columns.empty()) return true;
  for (size_t i = 0; i < change.columns.size(); ++i) {
    if (rule.columns.count(change.columns[i]) == 0) continue;
    const bool differs = i < change.before.values.size() && i < change.after.values.size() &&
                         !(change.before.values[i] == change.after.values[i]);
    if (differs) return true;
  }
  return false;
}

// True when CHANGE, of the request REQUEST, is one BY names.
bool made(const ByRequest& by, const RowChange& change, const RequestContext& request) {
  if (!request.madeBy(by.handler, by.operations, by.operationTypes, change.operation)) return false;
  if (by.notOperations.count(change.operation)) return false;
  if (by.columns.empty() && by.exceptColumns.empty()) return true;
  if (!change.before.present || !change.after.present) return false;
  for (size_t i = 0; i < change.columns.size() && i < change.before.values.size() && i < change.after.values.size(); ++i) {
    if (change.before.values[i] == change.after.values[i]) continue;
    if (!by.columns.empty() && !by.columns.count(change.columns[i])) return false;
    if (by.exceptColumns.count(change.columns[i])) return false;
  }
  return true;
}

// The data interface pairs a request deleted and made again as they were (a
// pair's set or edit replaces every pipeline between its ends): the row ids
// of both, which change nothing.
std::set<std::pair<std::string, int64_t>> unchangedPairs(const std::vector<RowChange>& changes) {
  std::set<std::pair<std::string, int64_t>> out;
  auto ends = [](const RowChange& r) {
    std::vector<std::string> values;
    for (const char* column : {"srcClientId", "destClientId", "srcClientGroupId", "destClientGroupId", "srcInterface",
                               "destInterface", "status"})
      values.push_back(r.value(column) ? mm::db::asText(*r.value(column)) : "");
    return values;
  };
  std::vector<const RowChange*> made;
  for (const RowChange& c : changes)
    if (c.file == DbFileKind::Main && c.table == "archPipeline" && c.inserted()) made.push_back(&c);
  for (const RowChange& c : changes) {
    if (c.file != DbFileKind::Main || c.table != "archPipeline" || !c.deleted()) continue;
    const auto again = std::find_if(made.begin(), made.end(), [&](const RowChange* m) { return ends(*m) == ends(c); });
    if (again == made.end()) continue;
    out.insert({c.table, c.rowid});
    out.insert({(*again)->table, (*again)->rowid});
    made.erase(again);
  }
  return out;
}

// A record of a request: the owner of the entity it names (none: a record
// of no entity), the operation that made it (RowChange::operation), and the
// identifiers its parameters carry (each argument, and each item of a text
// argument that lists several, ", " apart).
struct AuditRecord {
  const RowChange* row = nullptr;
  std::optional<OwnerKey> owner;
  int64_t entityType = 0;
  int64_t entityId = 0;
  int64_t operation = 0;
  std::set<std::string> identifiers;
};

AuditRecord recordOf(const Lookup& look, const RowChange& row) {
  AuditRecord record;
  record.row = &row;
  record.entityType = intOf(row.value("entityType"));
  record.entityId = intOf(row.value("entityId"));
  record.owner = ownerOfRecord(look, record.entityType, record.entityId);
  record.operation = row.operation;
  const mm::db::SqlValue* params = row.value("params");
  const nlohmann::json parsed =
      nlohmann::json::parse(params != nullptr ? mm::db::asText(*params) : std::string(), nullptr, false);
  if (!parsed.is_array()) return record;
  for (const nlohmann::json& param : parsed) {
    if (!param.is_object() || !param.contains("arguments") || !param["arguments"].is_array()) continue;
    for (const nlohmann::json& argument : param["arguments"]) {
      if (!argument.is_object() || !argument.contains("value")) continue;
      const nlohmann::json& value = argument["value"];
      if (!value.is_string()) {
        record.identifiers.insert(value.dump());
        continue;
      }
      const std::string text = value.get<std::string>();
      record.identifiers.insert(text);
      for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(", ", at), text.size());
        record.identifiers.insert(text.substr(at, end - at));
        at = end + 2;
      }
    }
  }
  return record;
}

// True when a record made at the operation RECORD audits a change made at
// CHANGE: a change of a thread whose walk reached no operation (a worker's,
// a request without operation elements) by any record of the request, any
// other by a record of its own operation.
bool sameOperation(int64_t record, int64_t change) { return change == 0 || record == change; }

// One recorded outside call.
struct Call {
  std::string family, operation, target;
  std::vector<std::string> arguments;
};

Call callOf(const RowChange& row) {
  Call call{textOf(row.value("family")), textOf(row.value("operation")), textOf(row.value("target")), {}};
  const nlohmann::json parsed = nlohmann::json::parse(textOf(row.value("arguments")), nullptr, false);
  if (parsed.is_array())
    for (const nlohmann::json& a : parsed) call.arguments.push_back(a.is_string() ? a.get<std::string>() : a.dump());
  return call;
}

// The value of the argument NAME=VALUE of CALL, when it is a number.
std::optional<int64_t> argumentOf(const Call& call, const std::string& name) {
  for (const std::string& a : call.arguments) {
    if (a.rfind(name + "=", 0) != 0) continue;
    const std::string value = a.substr(name.size() + 1);
    if (!value.empty() && value.size() < 19 && value.find_first_not_of("-0123456789") == std::string::npos)
      return std::stoll(value);
  }
  return std::nullopt;
}

// A recorded outside call that was made and taken: answered, or run, with
// the code of success.  (A call refused, unanswered or answered with a
// failure did nothing a record must tell of.)
bool actingCall(const RowChange& row) {
  if (row.file != DbFileKind::Platform || row.table != "PlatformRequests" || !row.inserted()) return false;
  const std::string result = textOf(row.value("result"));
  return (result == "answered" || result == "ran") && intOf(row.value("resultCode")) == 0;
}

// What an acting call acted on, as a record names it: by its entity (type
// and id, 0 for none), or by an identifier among the record's parameters
// (an id, a barcode).
struct Unit {
  std::string what;  // for the failure line
  int64_t entityType = 0;
  int64_t entityId = 0;
  std::vector<std::string> identifiers;
};

bool names(const AuditRecord& record, const Unit& unit) {
  if (unit.entityType != 0 && record.entityType == unit.entityType && record.entityId == unit.entityId) return true;
  return std::any_of(unit.identifiers.begin(), unit.identifiers.end(),
                     [&](const std::string& id) { return !id.empty() && record.identifiers.count(id) != 0; });
}

// The outside calls whose every taken call must have a record of the
// request naming each unit it acted on, whatever becomes of the request (a
// failure after the call keeps the call, and so must keep its record); the
// requests whose calls no record audits, each with why.
struct CallRule {
  std::string_view family;
  std::string_view operation;
  std::function<std::vector<Unit>(const Lookup&, const Call&)> units;
  std::string_view why;
  std::vector<Exemption> exempt = {};
};

constexpr int64_t kMediumEntity = 46;

// A medium of an action commanded: by its id or its barcode.
Unit mediumUnit(const Lookup& look, int64_t medium) {
  Unit unit{"medium " + std::to_string(medium), kMediumEntity, medium, {}};
  if (const std::optional<std::string> barcode = look.text("MMMedia", "MediaId", medium, "BarCode"))
    unit.identifiers.push_back(*barcode);
  return unit;
}

const std::vector<CallRule>& callRules() {
  static const std::vector<CallRule> rules = {
      // The media movement engine's commands: the action's record names
      // each medium commanded (by its entity or its barcode), or the action
      // (by its id) when no medium is named.
      {"RemoteService", "RunActionCommand",
       [](const Lookup& look, const Call& call) -> std::vector<Unit> {
         const int64_t medium = argumentOf(call, "media").value_or(0);
         if (medium != 0) return {mediumUnit(look, medium)};
         const int64_t action = argumentOf(call, "action").value_or(0);
         return {Unit{"action " + std::to_string(action), 0, 0, {std::to_string(action)}}};
       },
       "a command the engine took is audited, on the unit it took"},
      // A history command: the history row commanded (by its barcode), or
      // the action whose whole history was (by its id).
      {"RemoteService", "RunHistoryCommand",
       [](const Lookup& look, const Call& call) -> std::vector<Unit> {
         const int64_t history = argumentOf(call, "history").value_or(0);
         if (history != 0) {
           Unit unit{"history row " + std::to_string(history), 0, 0, {}};
           if (const std::optional<std::string> barcode = look.text("HMHistory", "HistoryId", history, "BarCode"))
             unit.identifiers.push_back(*barcode);
           return {unit};
         }
         const int64_t action = argumentOf(call, "action").value_or(0);
         return {Unit{"the history of action " + std::to_string(action), 0, 0, {std::to_string(action)}}};
       },
       "a command the engine took is audited, on the unit it took"},
  };
  return rules;
}

}  // namespace

std::vector<std::string> unauditedChanges(const std::vector<RowChange>& changes, const std::string& db,
                                          const RequestContext& request, std::string* error) {
  ReadFiles files(db);
  return unauditedChanges(changes, files, request, error);
}

std::vector<std::string> unauditedChanges(const std::vector<RowChange>& changes, ReadFiles& files,
                                          const RequestContext& request, std::string* error,
                                          const std::vector<RowChange>* rowsThen) {
  std::vector<std::string> out;
  if (std::none_of(changes.begin(), changes.end(),
                   [](const RowChange& c) { return c.file == DbFileKind::Main || actingCall(c); }))
    return out;
  sqlite3* main = files.main(error);
  if (main == nullptr) return {};
  std::vector<RowChange> seen;
  if (rowsThen != nullptr) {
    seen = changes;
    seen.insert(seen.end(), rowsThen->begin(), rowsThen->end());
  }
  const Lookup look(main, rowsThen != nullptr ? seen : changes, error);
  // The request's audit records, each with what it names.
  std::vector<AuditRecord> records;
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Platform || change.table != "AuditTrail" || !change.inserted()) continue;
    records.push_back(recordOf(look, change));
  }
  const std::set<std::pair<std::string, int64_t>> unchanged = unchangedPairs(changes);
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Main || unchanged.count({change.table, change.rowid})) continue;
    const auto rule = tables().find(change.table);
    if (rule == tables().end()) {
      out.push_back(change.describe().substr(0, 300) + ": the audit map does not list table " + change.table);
      continue;
    }
    const Rule& r = rule->second;
    if (!r.unaudited.empty() || !audited(r, change)) continue;
    if (std::any_of(r.exempt.begin(), r.exempt.end(),
                    [&](const Exemption& e) { return made(e.request, change, request); }))
      continue;
    // The records of the operation that made the change.
    std::set<OwnerKey> named;
    bool noEntityRecord = false;
    for (const AuditRecord& record : records) {
      if (!sameOperation(record.operation, change.operation)) continue;
      if (record.owner) named.insert(*record.owner);
      else noEntityRecord = true;
    }
    const Owners owners = r.owners(look, change);
    if (std::any_of(owners.begin(), owners.end(), [&](const OwnerKey& o) { return named.count(o) != 0; })) continue;
    const bool byNoEntity = std::any_of(r.noEntityRecord.begin(), r.noEntityRecord.end(),
                                        [&](const ByRequest& by) { return made(by, change, request); });
    if (noEntityRecord && byNoEntity) continue;
    std::string line = change.describe().substr(0, 300);
    if (change.operation != 0) line += " [operation " + std::to_string(change.operation) + "]";
    line += ": no audit record of " + request.handler;
    if (change.operation != 0) line += "'s operation " + std::to_string(change.operation);
    line += " names ";
    line += owners.empty() ? std::string("the request") : "an owner of the row";
    if (noEntityRecord && !byNoEntity) line += " (its record of no entity audits no change of this table)";
    out.push_back(line);
  }
  // Each unit an acting outside call acted on, named by a record of the
  // call's operation.
  for (const RowChange& change : changes) {
    if (!actingCall(change)) continue;
    const Call call = callOf(change);
    const auto rule = std::find_if(callRules().begin(), callRules().end(), [&](const CallRule& c) {
      return c.family == call.family && c.operation == call.operation;
    });
    if (rule == callRules().end() || std::any_of(rule->exempt.begin(), rule->exempt.end(), [&](const Exemption& e) {
          return made(e.request, change, request);
        }))
      continue;
    for (const Unit& unit : rule->units(look, call)) {
      const bool named = std::any_of(records.begin(), records.end(), [&](const AuditRecord& record) {
        return sameOperation(record.operation, change.operation) && names(record, unit);
      });
      if (named) continue;
      std::string line = change.describe().substr(0, 300);
      if (change.operation != 0) line += " [operation " + std::to_string(change.operation) + "]";
      out.push_back(line + ": no audit record of " + request.handler + " names " + unit.what + ", which the call " +
                    call.family + "." + call.operation + " acted on (" + std::string(rule->why) + ")");
    }
  }
  // A record of a media command names a medium the engine took at its
  // operation (the last commanded of a command stopped at a medium), never
  // one it did not.
  for (const AuditRecord& record : records) {
    if (record.entityType != kMediumEntity) continue;
    bool mediaCommanded = false;
    std::set<int64_t> taken;
    for (const RowChange& change : changes) {
      if (change.table != "PlatformRequests" || !change.inserted() || change.operation != record.operation) continue;
      const Call call = callOf(change);
      const int64_t medium = argumentOf(call, "media").value_or(0);
      if (call.family != "RemoteService" || call.operation != "RunActionCommand" || medium == 0) continue;
      mediaCommanded = true;
      if (actingCall(change)) taken.insert(medium);
    }
    if (mediaCommanded && !taken.count(record.entityId))
      out.push_back(record.row->describe().substr(0, 300) + ": the record of a media command of " + request.handler +
                    " names medium " + std::to_string(record.entityId) + ", which the engine did not take");
  }
  if (!error->empty()) return {};
  return out;
}

}  // namespace mm::oracle
