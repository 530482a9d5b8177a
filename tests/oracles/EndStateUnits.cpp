// The units of the end-state judgement (EndStateUnits.h).
#include "oracles/EndStateUnits.h"

#include <sqlite3.h>
#include <strings.h>

#include <functional>
#include <map>

#include "oracles/TwoWriterRun.h"

namespace mm::test {
namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

// A null pointer reads as 0, which callers cannot tell from a stored 0; byColumn, placeUnit and
// the index cache fallback take either as naming no unit.
int64_t intOf(const SqlValue* value) { return value != nullptr ? mm::db::asInt(*value) : 0; }

// The audit record entity kinds (AuditMap.cpp reads them the same way).
constexpr int64_t kStoreEntity = 115;
constexpr int64_t kMediumEntity = 46;
constexpr int64_t kDriveEntity = 51;
constexpr int64_t kLocationEntity = 53;
constexpr int64_t kContainerEntity = 130;
// One client id can be recorded under any of these kinds, so an audit record matches when its
// entityType is one of them.
const std::vector<int64_t> kClientEntities = {3, 10, 11};

// An HMLocation of this type names an export location (its Value).
constexpr int64_t kExportLocationPlace = 2;

// COLUMN of the row of TABLE whose KEY is VALUE: among CHANGES (the row as
// a run left it, then as it was), then in the main file; none when no row
// has it.
std::optional<int64_t> lookUp(const std::string& table, const std::string& key, int64_t value,
                              const std::string& column, const std::vector<RowChange>& changes,
                              mm::oracle::ReadFiles& files, std::string& error) {
  // The first match in the order of CHANGES wins, so the caller's order decides which run is
  // believed: endStateProblems puts the judged run's own changes ahead of the served and alone
  // runs.
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table.c_str()) != 0) continue;
    if (change.after.present && intOf(change.value(key)) == value) return intOf(change.value(column));
    // This finds rows a run deleted or whose key it changed. If a key went from 5 to 7, a look-up
    // of 5 matches here and reads COLUMN from the old state too, never mixing the two.
    if (change.before.present && intOf(change.valueBefore(key)) == value) return intOf(change.valueBefore(column));
  }
  // Names cannot be bound as SQL parameters, so they are quoted into the text; only the value is
  // bound.
  const std::vector<mm::db::SqlRow> rows =
      queryRows(files, "SELECT " + quotedName(column) + " FROM " + quotedName(table) + " WHERE " + quotedName(key) +
                           " = :value LIMIT 1",
                {{":value", SqlValue{value}}}, error);
  if (rows.empty() || rows[0].empty()) return std::nullopt;
  return mm::db::asInt(rows[0][0]);
}

// How a table's row names its unit.
using UnitRule = std::function<std::optional<Unit>(const RowChange&, const std::vector<RowChange>&,
                                                   mm::oracle::ReadFiles&, std::string&)>;

// The unit of kind KIND whose id the row's COLUMN holds (none for 0).
UnitRule byColumn(const char* kind, const char* column) {
  // The lambda keeps the bare pointers, so KIND and COLUMN must outlive the rule; the string
  // literals in rules() do.
  return [kind, column](const RowChange& row, const std::vector<RowChange>&, mm::oracle::ReadFiles&,
                        std::string&) -> std::optional<Unit> {
    const int64_t id = intOf(row.value(column));
    if (id == 0) return std::nullopt;
    return Unit{kind, id};
  };
}

// An access path: the partition that uses it, else the index cache it
// belongs to.
std::optional<Unit> accessPathUnit(const RowChange& row, const std::vector<RowChange>& changes,
                                   mm::oracle::ReadFiles& files, std::string& error) {
  const int64_t path = intOf(row.value("IdxAccessPathId"));
  // The partition is asked first, so it wins over the path's own IdxCacheId. Path 12 with
  // IdxCacheId 4 gives partition [9] if a partition row with SubStoreId 9 uses path 12, otherwise
  // index cache [4]. Because lookUp also sees earlier states, a partition deleted in the run still
  // claims its path.
  if (const std::optional<int64_t> partition =
          lookUp("IdxSIDBSubStore", "IdxAccessPathId", path, "SubStoreId", changes, files, error))
    return Unit{"partition", *partition};
  if (const int64_t cache = intOf(row.value("IdxCacheId")); cache != 0) return Unit{"index cache", cache};
  return std::nullopt;
}

// A media movement place that names an export location.
std::optional<Unit> placeUnit(const RowChange& row, const std::vector<RowChange>&, mm::oracle::ReadFiles&,
                              std::string&) {
  // Value is an export location's id only for this type; the resulting unit is the same one the
  // MMExportLocation row with that id gets.
  if (intOf(row.value("Type")) != kExportLocationPlace || intOf(row.value("Value")) == 0) return std::nullopt;
  return Unit{"location", intOf(row.value("Value"))};
}

// Tables that give the same kind and id are judged together: MMMedia, MMMediaSide and MMVolume
// rows with MediaId 7 all belong to medium [7]. The kind strings must stay equal to those
// recordEntityOf compares, or the unit loses its audit entity.
const std::map<std::string, UnitRule>& rules() {
  static const std::map<std::string, UnitRule> kRules = {
      {"IdxSIDBSubStore", byColumn("partition", "SubStoreId")},
      {"IdxAccessPath", accessPathUnit},
      {"IdxSIDBStore", byColumn("store", "SIDBStoreId")},
      {"archCopySIDBStore", byColumn("store", "SIDBStoreId")},
      {"IdxSIDBStoreState", byColumn("store", "SIDBStoreId")},
      {"MMMedia", byColumn("medium", "MediaId")},
      {"MMMediaSide", byColumn("medium", "MediaId")},
      {"MMVolume", byColumn("medium", "MediaId")},
      {"MMMediaRefreshing", byColumn("medium", "MediaId")},
      {"MMDrive", byColumn("drive", "DriveId")},
      {"MMDriveController", byColumn("drive", "DriveId")},
      {"JMJobInfo", byColumn("job", "jobId")},
      {"JMAdminJobInfoTable", byColumn("job", "jobId")},
      {"MMExportLocation", byColumn("location", "ExportLocationId")},
      {"HMLocation", placeUnit},
      {"MMContainer", byColumn("container", "ContainerId")},
      {"IdxCache", byColumn("index cache", "IdxCacheId")},
  };
  return kRules;
}

}  // namespace

std::string Unit::describe() const { return kind + " [" + std::to_string(id) + "]"; }

// The rules read the row's after state, so for a deleted row the caller passes the state it wants
// judged as after, as asRow does in EndStates.cpp.
std::optional<Unit> unitOf(const RowChange& row, const std::vector<RowChange>& changes, mm::oracle::ReadFiles& files,
                           std::string& error) {
  if (row.file != DbFileKind::Main) return std::nullopt;
  // Table names must match the map's spelling exactly here, whereas lookUp ignores case.
  const auto rule = rules().find(row.table);
  if (rule == rules().end()) return std::nullopt;
  return rule->second(row, changes, files, error);
}

std::optional<RecordEntity> recordEntityOf(const Unit& unit, const std::vector<RowChange>& changes,
                                           mm::oracle::ReadFiles& files, std::string& error) {
  if (unit.kind == "store") return RecordEntity{{kStoreEntity}, unit.id};
  if (unit.kind == "medium") return RecordEntity{{kMediumEntity}, unit.id};
  if (unit.kind == "drive") return RecordEntity{{kDriveEntity}, unit.id};
  if (unit.kind == "location") return RecordEntity{{kLocationEntity}, unit.id};
  if (unit.kind == "container") return RecordEntity{{kContainerEntity}, unit.id};
  if (unit.kind == "partition") {
    // Partition 9 with SIDBStoreId 3 yields entity kind 115, id 3, so partitions of one store
    // share an entity.
    if (const std::optional<int64_t> store =
            lookUp("IdxSIDBSubStore", "SubStoreId", unit.id, "SIDBStoreId", changes, files, error))
      return RecordEntity{{kStoreEntity}, *store};
  }
  if (unit.kind == "index cache") {
    // With several access paths on one cache, the first one found supplies the client.
    if (const std::optional<int64_t> client =
            lookUp("IdxAccessPath", "IdxCacheId", unit.id, "ClientId", changes, files, error))
      return RecordEntity{kClientEntities, *client};
  }
  // Jobs end here, as do partitions and index caches whose row was not found; tellsOf then matches
  // records by the unit's texts alone.
  return std::nullopt;
}

}  // namespace mm::test
