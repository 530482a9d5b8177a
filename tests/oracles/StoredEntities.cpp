// The stored entities the rights layer asks about (StoredEntities.h).
#include "oracles/StoredEntities.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <map>

namespace mm::test {
namespace {

// Loads the entities of a database into memory and finds them again by id, name or column name.
// One static table, kinds(), drives it all: the constructor runs the query of each kind and folds
// the rows into entities_, which withId() and named() then scan. The pointers these two return
// lead into entities_, so they must not outlive the StoredEntities. kindOfColumn() and ownColumn()
// use the table alone and need no database.
constexpr int kMediaAgentCode = 0x800, kLibraryCode = 0x801, kStoragePolicyCode = 0x802, kLocationCode = 0x803,
              kPolicyCode = 0x804, kContainerCode = 0x805, kClientCode = 0x806;

// How the rows of one kind are read: its table, id and name columns, the
// query giving each entity's id, up to two names and the id of the entity
// whose rights cover it (one row per such entity), the entity codes those
// rights are held on, and the names other tables' columns name it by.
struct KindRows {
  EntityKind kind;
  const char* name;
  const char* table;
  std::vector<const char*> ownColumns;  // its id, then its names
  // The constructor reads the result by position, so a query must give four columns: id, name,
  // second name, covering entity's id. NULL stands in for a name the kind lacks.
  const char* sql;
  // Each code is paired with the fourth column: client 7 gets the holders (0x806, 7) and (0x800,
  // 7).
  std::vector<int> holderCodes;
  // Matched as endings of a column name, so a short one also catches longer columns.
  std::vector<const char*> references;
};

// The joins are inner ones: an entity with no row on the way to its covering entity, such as a
// store that no copy uses, is not loaded.
const std::vector<KindRows>& kinds() {
  static const std::vector<KindRows> rows = {
      {EntityKind::Library, "library", "MMLibrary", {"LibraryId", "AliasName", "LibraryName"},
       "SELECT LibraryId, AliasName, LibraryName, LibraryId FROM MMLibrary", {kLibraryCode}, {"LibraryId"}},
      {EntityKind::Medium, "medium", "MMMedia", {"MediaId", "BarCode"},
       "SELECT MediaId, BarCode, NULL, LibraryId FROM MMMedia", {kLibraryCode}, {"MediaId"}},
      {EntityKind::Drive, "drive", "MMDrive", {"DriveId"},
       "SELECT d.DriveId, NULL, NULL, p.LibraryId FROM MMDrive d JOIN MMMasterPool p ON p.MasterPoolId = d.MasterPoolId",
       {kLibraryCode}, {"DriveId"}},
      {EntityKind::SpareGroup, "spare group", "MMSpareGroup", {"SpareGroupId", "SpareGroupName"},
       "SELECT SpareGroupId, SpareGroupName, NULL, LibraryId FROM MMSpareGroup", {kLibraryCode}, {"SpareGroupId"}},
      {EntityKind::DrivePool, "drive pool", "MMDrivePool", {"DrivePoolId", "DrivePoolName"},
       "SELECT d.DrivePoolId, d.DrivePoolName, NULL, p.LibraryId FROM MMDrivePool d JOIN MMMasterPool p ON "
       "p.MasterPoolId = d.MasterPoolId",
       {kLibraryCode}, {"DrivePoolId"}},
      {EntityKind::MountPath, "mount path", "MMMountPath", {"MountPathId", "MountPathName"},
       "SELECT MountPathId, MountPathName, NULL, LibraryId FROM MMMountPath", {kLibraryCode}, {"MountPathId"}},
      {EntityKind::Controller, "library controller", "MMLibraryController", {"LibraryControllerId"},
       "SELECT LibraryControllerId, NULL, NULL, LibraryId FROM MMLibraryController", {kLibraryCode},
       {"LibraryControllerId", "ControllerId"}},
      {EntityKind::Client, "client", "APP_Client", {"id", "name", "net_hostname"},
       "SELECT id, name, net_hostname, id FROM APP_Client", {kClientCode, kMediaAgentCode},
       {"ClientId", "MediaAgentId", "HostId"}},
      {EntityKind::IndexCache, "index cache", "IdxCache", {"IdxCacheId"},
       "SELECT c.IdxCacheId, NULL, NULL, a.ClientId FROM IdxCache c JOIN IdxAccessPath a ON a.IdxCacheId = "
       "c.IdxCacheId",
       {kMediaAgentCode}, {"IdxCacheId", "IndexCacheId"}},
      {EntityKind::Store, "deduplication store", "IdxSIDBStore", {"SIDBStoreId", "SIDBStoreName"},
       "SELECT s.SIDBStoreId, s.SIDBStoreName, NULL, g.archGroupId FROM IdxSIDBStore s JOIN archCopySIDBStore c ON "
       "c.SIDBStoreId = s.SIDBStoreId JOIN archGroupCopy g ON g.id = c.CopyId",
       {kStoragePolicyCode}, {"SIDBStoreId", "StoreId"}},
      {EntityKind::SubStore, "substore", "IdxSIDBSubStore", {"SubStoreId"},
       "SELECT u.SubStoreId, NULL, NULL, g.archGroupId FROM IdxSIDBSubStore u JOIN archCopySIDBStore c ON "
       "c.SIDBStoreId = u.SIDBStoreId JOIN archGroupCopy g ON g.id = c.CopyId",
       {kStoragePolicyCode}, {"SubStoreId"}},
      {EntityKind::Copy, "storage policy copy", "archGroupCopy", {"id", "name"},
       "SELECT id, name, NULL, archGroupId FROM archGroupCopy", {kStoragePolicyCode}, {"CopyId"}},
      {EntityKind::StoragePolicy, "storage policy", "archGroup", {"id", "name"},
       "SELECT id, name, NULL, id FROM archGroup", {kStoragePolicyCode}, {"archGroupId", "StoragePolicyId"}},
      {EntityKind::Policy, "media movement policy", "HMPolicy", {"PolicyId", "PolicyName"},
       "SELECT PolicyId, PolicyName, NULL, PolicyId FROM HMPolicy", {kPolicyCode}, {"PolicyId"}},
      {EntityKind::Action, "media movement action", "HMAction", {"ActionId"},
       "SELECT ActionId, NULL, NULL, PolicyId FROM HMAction", {kPolicyCode}, {"ActionId"}},
      {EntityKind::Container, "container", "MMContainer", {"ContainerId", "ContainerName"},
       "SELECT ContainerId, ContainerName, NULL, ContainerId FROM MMContainer", {kContainerCode}, {"ContainerId"}},
      {EntityKind::Location, "export location", "MMExportLocation", {"ExportLocationId", "ExportLocation"},
       "SELECT ExportLocationId, ExportLocation, NULL, ExportLocationId FROM MMExportLocation", {kLocationCode},
       {"ExportLocationId", "LocationId"}},
  };
  return rows;
}

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The size test comes first because text.size() - n would wrap round for a text shorter than the
// suffix.
bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace

const char* entityKindName(EntityKind kind) {
  for (const KindRows& k : kinds())
    if (k.kind == kind) return k.name;
  return "entity";
}

// If the file does not open, ERROR is set and no entity is loaded. If one query fails to prepare,
// the other kinds are still loaded and ERROR keeps the first failure.
StoredEntities::StoredEntities(const std::string& db, std::string& error) {
  sqlite3* c = nullptr;
  if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open " + db;
    // SQLite can hand back a handle even when opening fails, so it is closed here too; closing a
    // null one does nothing.
    sqlite3_close(c);
    return;
  }
  for (const KindRows& k : kinds()) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c, k.sql, -1, &st, nullptr) != SQLITE_OK) {
      if (error.empty()) error = std::string(sqlite3_errmsg(c)) + " in " + k.sql;
      continue;
    }
    // A join can give one entity several rows; the map folds them into one entry per id.
    std::map<int64_t, StoredEntity> byId;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int64_t id = sqlite3_column_int64(st, 0);
      // A row without a positive id or without a covering entity is passed over.
      if (id <= 0 || sqlite3_column_type(st, 3) == SQLITE_NULL) continue;
      StoredEntity& e = byId[id];
      e.kind = k.kind;
      e.id = id;
      // Names come from the first row that has any. Null and empty ones are left out, and a second
      // name that differs only in case is dropped.
      if (e.names.empty()) {
        for (int column : {1, 2}) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
          if (text == nullptr || *text == '\0') continue;
          if (std::none_of(e.names.begin(), e.names.end(), [&](const std::string& n) { return same(n, text); }))
            e.names.emplace_back(text);
        }
      }
      // A store with copies in policies 3, 3 and 5 ends with two holders, (0x802, 3) and (0x802,
      // 5).
      for (int code : k.holderCodes) {
        const std::pair<int, int64_t> holder{code, sqlite3_column_int64(st, 3)};
        if (std::find(e.holders.begin(), e.holders.end(), holder) == e.holders.end()) e.holders.push_back(holder);
      }
    }
    sqlite3_finalize(st);
    for (auto& [id, e] : byId) entities_.push_back(std::move(e));
  }
  sqlite3_close(c);
}

// Ids are unique only within a kind, so id 7 may give both a library and a medium.
std::vector<const StoredEntity*> StoredEntities::withId(int64_t id) const {
  std::vector<const StoredEntity*> out;
  for (const StoredEntity& e : entities_)
    if (e.id == id) out.push_back(&e);
  return out;
}

std::vector<const StoredEntity*> StoredEntities::named(const std::string& name) const {
  std::vector<const StoredEntity*> out;
  if (name.empty()) return out;
  for (const StoredEntity& e : entities_)
    if (std::any_of(e.names.begin(), e.names.end(), [&](const std::string& n) { return same(name, n.c_str()); }))
      out.push_back(&e);
  return out;
}

// The longest matching ending wins, whatever the order of the table: "SubStoreId" ends with both
// "StoreId" (7 characters) and "SubStoreId" (10), and gives SubStore. A bare "id" matches no
// reference and gives nothing.
std::optional<EntityKind> StoredEntities::kindOfColumn(const std::string& column) {
  std::optional<EntityKind> found;
  size_t longest = 0;
  for (const KindRows& k : kinds())
    for (const char* reference : k.references) {
      const size_t n = std::char_traits<char>::length(reference);
      if (n > longest && endsWith(column, reference)) {
        longest = n;
        found = k.kind;
      }
    }
  return found;
}

// Tells whether the column holds the entity's own id or name in its own table, as "id" does in
// archGroup. The whole names must match, case aside.
bool StoredEntities::ownColumn(const std::string& table, const std::string& column) {
  for (const KindRows& k : kinds())
    if (same(table, k.table))
      for (const char* own : k.ownColumns)
        if (same(column, own)) return true;
  return false;
}

}  // namespace mm::test
