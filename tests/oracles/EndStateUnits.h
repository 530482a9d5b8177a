// The units whose end state the whole-or-nothing judgement of end states
// (EndStates.h) holds together: the rows of the main file that belong to one
// partition, deduplication store, medium, drive, job, export location,
// container or index cache, as the rights oracle's map ties them to it
// (fuzz/oracles/RightsRules.h): a partition's row and its access path, a
// store's row and its link to its copy, a medium's row, sides, volumes and
// refreshing, a drive's row and its controllers, a job's rows of the job
// service, an export location's row and the media movement place that names
// it, a container's row, an index cache's row and the access paths that are
// no partition's.  A row of any other table belongs to no unit (a library's
// own settings, a policy, a task: the whole-or-nothing oracle's other rules
// judge them).
//
// Thread-safety: pure functions over one judgement's reads (one thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/ReadFiles.h"

namespace mm::test {

// One unit: its kind ("partition", "store", "medium", "drive", "job",
// "location", "container", "index cache") and its id there.
struct Unit {
  std::string kind;
  int64_t id = 0;
  bool operator<(const Unit& other) const { return std::tie(kind, id) < std::tie(other.kind, other.id); }
  bool operator==(const Unit&) const = default;
  // "partition [6951]".
  std::string describe() const;
};

// The entity an audit record names a unit by: the kinds of entity (the
// console's numbering, AuditTrail.entityType) and the id.
struct RecordEntity {
  std::vector<int64_t> types;
  int64_t id = 0;
};

// The unit the main-file row ROW (a change of a run, or a row as a state
// holds it) belongs to, or none.  A row that names its unit through another
// row (an access path through the partition or index cache that uses it)
// is looked up among CHANGES (as a run left them, and as they were) first,
// then in the main file of FILES.
std::optional<Unit> unitOf(const mm::oracle::RowChange& row, const std::vector<mm::oracle::RowChange>& changes,
                           mm::oracle::ReadFiles& files, std::string& error);

// The entity an audit record that tells of UNIT names: a store, medium,
// drive, export location or container itself, a partition's store, an
// index cache's media agent; none for a job (the job service's own rows,
// which no record tells of).  Rows are looked up as unitOf looks them up.
std::optional<RecordEntity> recordEntityOf(const Unit& unit, const std::vector<mm::oracle::RowChange>& changes,
                                           mm::oracle::ReadFiles& files, std::string& error);

}  // namespace mm::test
