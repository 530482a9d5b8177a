// The rights oracle's vocabulary (RightsCover.h): covers and their
// combinations, the user's rights, the look-ups through other rows.
#include "fuzz/oracles/RightsCover.h"

#include <strings.h>

#include <algorithm>

namespace mm::oracle::rights {

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Library: return "library";
    case Kind::MediaAgent: return "media agent";
    case Kind::Client: return "client";
    case Kind::StoragePolicy: return "storage policy";
    case Kind::ExportLocation: return "export location";
    case Kind::MovementPolicy: return "media movement policy";
    case Kind::Container: return "container";
    case Kind::Storage: return "storage configuration";
    case Kind::Others: return "the request's other rows";
  }
  // Reached only for a value outside the enumeration, since the switch names every Kind.
  return "?";
}

// The code is the first field of the tuples in Rights::held_, so it has to match what
// SecEntityRights.EntityCode stores. Storage and Others have no code and give 0; Rights::holds
// answers both kinds before it asks for one.
int entityCode(Kind kind) {
  switch (kind) {
    case Kind::Library: return 0x801;
    case Kind::MediaAgent: return 0x800;
    case Kind::Client: return 0x806;
    case Kind::StoragePolicy: return 0x802;
    case Kind::ExportLocation: return 0x803;
    case Kind::MovementPolicy: return 0x804;
    case Kind::Container: return 0x805;
    case Kind::Storage:
    case Kind::Others: break;
  }
  return 0;
}

// Every other field keeps its default. An empty list gives a cover that has neither a way nor a
// problem, the same state question() starts from.
Cover anyOf(std::vector<Way> ways) {
  Cover c;
  c.ways = std::move(ways);
  return c;
}

// One way of one need. The rights are alternatives: holding any one of them on the entity is
// enough.
Cover one(Kind kind, int64_t id, std::vector<int> rights, std::string why) {
  return anyOf({Way{Need{kind, id, std::move(rights), std::move(why), false}}});
}

Cover byOthers() { return anyOf({Way{Need{Kind::Others, 0, {}, "the request's other rows", false}}}); }

bool leansOnOthers(const Cover& cover) {
  for (const Way& way : cover.ways)
    for (const Need& need : way)
      if (need.kind == Kind::Others) return true;
  return false;
}

// Tests the exact shape byOthers() builds. Joined with another need by both(), or given a second
// way by either(), the cover no longer matches, though leansOnOthers() still says yes.
bool onlyOthers(const Cover& cover) {
  return cover.ways.size() == 1 && cover.ways[0].size() == 1 && cover.ways[0][0].kind == Kind::Others;
}

// With no ways and no problem, both() treats it as neutral: the other side's ways stand unchanged.
Cover question() {
  Cover c;
  c.question = true;
  return c;
}

// The problem text is what sets this apart from question(): in both() a non-empty problem takes
// the other side's ways away, while in either() it gives way to any way the other side has.
Cover nothing(std::string problem) {
  Cover c;
  c.problem = std::move(problem);
  return c;
}

// Joins by cross product: ways {L} and {M} with the single way {P} give {L, P} and {M, P}; two
// ways with three give six. Only the ways and the problem of B are read, so the flags and rule
// name of the result are A's.
Cover both(Cover a, const Cover& b) {
  // The first problem found is kept. This runs before the tests on empty ways because they read
  // a.problem to tell a failed look-up from a neutral side.
  if (!b.problem.empty() && a.problem.empty()) a.problem = b.problem;
  if (b.ways.empty()) {
    // An entity that could not be found leaves nothing that covers the row.
    if (!b.problem.empty()) a.ways.clear();
    return a;
  }
  if (a.ways.empty()) {
    // A side without ways takes B's only when no problem is recorded; otherwise the row stays
    // uncovered.
    if (a.problem.empty()) a.ways = b.ways;
    return a;
  }
  std::vector<Way> merged;
  for (const Way& x : a.ways)
    for (const Way& y : b.ways) {
      // Each pair starts from a fresh copy of A's way, since the same way is joined again with the
      // next one of B.
      Way w = x;
      w.insert(w.end(), y.begin(), y.end());
      merged.push_back(std::move(w));
    }
  a.ways = std::move(merged);
  return a;
}

Cover either(Cover a, const Cover& b) {
  a.ways.insert(a.ways.end(), b.ways.begin(), b.ways.end());
  // A problem matters only while neither side offers a way. A's is preferred, and the next line
  // drops it as soon as one way exists.
  if (a.problem.empty() && a.ways.empty()) a.problem = b.problem;
  if (!a.ways.empty()) a.problem.clear();
  return a;
}

// Rights::holds looks this kind up among the capabilities and ignores the id, so the 0 here does
// not mean a whole domain.
Cover storage() { return one(Kind::Storage, 0, {kStorageCapability}, "storage configuration"); }

// An absent value reads as 0, so callers cannot tell it from a stored 0.
int64_t intOf(const mm::db::SqlValue* v) { return v ? mm::db::asInt(*v) : 0; }
std::string textOf(const mm::db::SqlValue* v) { return v ? mm::db::asText(*v) : std::string(); }

// ROW may read the statement only during its call, as it is stepped on and then finalized here.
// Rows handed over before a failure are not taken back, so a caller can hold a partial result
// beside a set ERROR.
void eachRow(sqlite3* db, const std::string& sql, const std::vector<int64_t>& params, std::string* error,
             const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    // ERROR is shared by many reads; a later failure must not overwrite the first.
    if (error->empty()) *error = std::string(sqlite3_errmsg(db)) + " in " + sql;
    return;
  }
  // SQLite numbers parameters from 1, so params[0] is ?1. A query may use ?1 several times, as
  // kPrincipals does, and still needs one value.
  for (size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(st, static_cast<int>(i + 1), params[i]);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  if (rc != SQLITE_DONE && error->empty()) *error = std::string(sqlite3_errmsg(db)) + " in " + sql;
  sqlite3_finalize(st);
}

namespace {

// The user's own rows and those of the user's enabled groups.
constexpr const char* kPrincipals =
    "((PrincipalType = 1 AND PrincipalId = ?1) OR (PrincipalType = 2 AND PrincipalId IN "
    "(SELECT m.GroupId FROM SecGroupMembers m JOIN SecUserGroups g ON g.GroupId = m.GroupId "
    " WHERE m.UserId = ?1 AND g.Enabled <> 0)))";

}  // namespace

Rights::Rights(sqlite3* main, sqlite3* platform, int user, std::string* error) {
  int64_t admin = 0;
  eachRow(platform, "SELECT CAST(value AS INTEGER) FROM HostSettings WHERE name = 'AdminUserId'", {}, error,
          [&](sqlite3_stmt* st) { admin = sqlite3_column_int64(st, 0); });
  // admin stays 0 when the setting has no row, so user 0 has to be ruled out or it would match.
  admin_ = user != 0 && admin == user;
  eachRow(main, "SELECT 1 FROM SecUsers WHERE UserId = ?1 AND Enabled <> 0", {user}, error,
          [&](sqlite3_stmt*) { enabled_ = true; });
  // Leaves the held rights and capabilities empty. admin_ is already settled by now, and holds()
  // tests it first.
  if (!enabled_) return;
  eachRow(main,
          std::string("SELECT EntityCode, EntityId, RightId FROM SecEntityRights WHERE DomainId = 2 AND ") + kPrincipals,
          {user}, error, [&](sqlite3_stmt* st) {
            // A right reached both directly and through a group, or through two groups, folds into
            // one entry of the set.
            held_.insert({sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int(st, 2)});
          });
  eachRow(main, std::string("SELECT Capability FROM SecCapabilities WHERE DomainId = 2 AND ") + kPrincipals, {user},
          error, [&](sqlite3_stmt* st) { capabilities_.insert(sqlite3_column_int(st, 0)); });
}

// Administrator first, then the enabled test, then the kinds that have no entity code, and only
// then the held rights. A need with an empty list of rights is not held by anyone but the
// administrator.
bool Rights::holds(const Need& need) const {
  if (admin_) return true;
  if (!enabled_) return false;
  if (need.kind == Kind::Storage) return capabilities_.count(kStorageCapability) > 0;
  if (need.kind == Kind::Others) return false;  // the judge decides it
  const int code = entityCode(need.kind);
  for (int right : need.rights) {
    if (need.anyOne) {
      // The set is ordered by code, then id, then right; without an id there is no key to look up,
      // so it is scanned.
      for (const auto& [heldCode, id, heldRight] : held_)
        if (heldCode == code && heldRight == right) return true;
      continue;
    }
    // For library 7 and rights {10, 1} this tries (0x801, 7, 10), (0x801, 0, 10), then the same
    // two with right 1. For need.id 0 both look-ups are the same, so only a right on the whole
    // kind passes.
    if (held_.count({code, need.id, right}) || held_.count({code, 0, right})) return true;
  }
  return false;
}

// The first change in record order that matches KEY and has a value for COLUMN wins; a match
// without one falls through to later changes and then to the file.
std::optional<int64_t> Lookup::column(const std::string& table, const std::string& key, int64_t value,
                                      const std::string& column) const {
  for (const RowChange& change : changes_) {
    if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table.c_str()) != 0) continue;
    if (intOf(change.value(key)) != value) continue;
    if (const mm::db::SqlValue* v = change.value(column)) return mm::db::asInt(*v);
  }
  std::optional<int64_t> found;
  // Identifiers cannot be bound as parameters, so table and column names are quoted into the text
  // and only the value is bound. A stored NULL reads as 0, which differs from the empty result of
  // no row.
  eachRow(main_(), "SELECT \"" + column + "\" FROM \"" + table + "\" WHERE \"" + key + "\" = ?1 LIMIT 1", {value},
          error_, [&](sqlite3_stmt* st) { found = sqlite3_column_int64(st, 0); });
  return found;
}

// Gathers through a set, so the ids come back ascending and without duplicates. If the request
// moved a row with KEY 5 from 3 to 4, both 3 and 4 are returned, whichever of them the file holds.
std::vector<int64_t> Lookup::columns(const std::string& table, const std::string& key, int64_t value,
                                     const std::string& column) const {
  std::set<int64_t> found;
  for (const RowChange& change : changes_) {
    if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table.c_str()) != 0) continue;
    if (intOf(change.value(key)) == value)
      if (const mm::db::SqlValue* v = change.value(column)) found.insert(mm::db::asInt(*v));
    // The key is tested again on the old values, because a row may have matched VALUE only before
    // the request changed its key.
    if (change.before.present && intOf(change.valueBefore(key)) == value)
      if (const mm::db::SqlValue* v = change.valueBefore(column)) found.insert(mm::db::asInt(*v));
  }
  eachRow(main_(), "SELECT \"" + column + "\" FROM \"" + table + "\" WHERE \"" + key + "\" = ?1", {value}, error_,
          [&](sqlite3_stmt* st) { found.insert(sqlite3_column_int64(st, 0)); });
  return {found.begin(), found.end()};
}

std::optional<int64_t> Lookup::scalar(const std::string& sql, const std::vector<int64_t>& params) const {
  std::optional<int64_t> found;
  eachRow(main_(), sql, params, error_, [&](sqlite3_stmt* st) {
    // The query is stepped to its end, so the test keeps the first row rather than the last.
    if (!found) found = sqlite3_column_int64(st, 0);
  });
  return found;
}

std::vector<int64_t> Lookup::all(const std::string& sql, const std::vector<int64_t>& params) const {
  std::vector<int64_t> found;
  eachRow(main_(), sql, params, error_, [&](sqlite3_stmt* st) { found.push_back(sqlite3_column_int64(st, 0)); });
  return found;
}

std::optional<int64_t> Lookup::clientNamed(const std::string& name) const {
  std::optional<int64_t> found;
  sqlite3_stmt* st = nullptr;
  // The comparison in ORDER BY yields 1 for a match by name and 0 for one by host name only. If
  // client 3 has the text as host name and client 9 as name, 9 is returned; equal matches go to
  // the lowest id.
  if (sqlite3_prepare_v2(main_(),
                         "SELECT id FROM APP_Client WHERE name = ?1 COLLATE NOCASE OR net_hostname = ?1 COLLATE NOCASE "
                         "ORDER BY name = ?1 COLLATE NOCASE DESC, id LIMIT 1",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  if (found) return found;
  // A client the request renamed: the name it had before.
  for (const RowChange& change : changes_) {
    if (change.file != DbFileKind::Main || change.table != "APP_Client" || !change.before.present) continue;
    for (const char* column : {"name", "net_hostname"})
      if (strcasecmp(textOf(change.valueBefore(column)).c_str(), name.c_str()) == 0) return intOf(change.value("id"));
  }
  return found;
}

std::vector<int64_t> Lookup::otherClientsAnswering(const std::string& value, int64_t except) const {
  std::vector<int64_t> found;
  // Without this, an empty value would match every client stored with an empty name or host name.
  if (value.empty()) return found;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(main_(),
                         "SELECT id FROM APP_Client WHERE id <> ?1 AND (name = ?2 COLLATE NOCASE OR net_hostname = ?2 "
                         "COLLATE NOCASE) ORDER BY id",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(st, 1, except);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) found.push_back(sqlite3_column_int64(st, 0));
  }
  sqlite3_finalize(st);
  return found;
}

std::vector<int64_t> Lookup::mediaWithBarcode(const std::string& barcode) const {
  std::vector<int64_t> found;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(main_(), "SELECT MediaId FROM MMMedia WHERE BarCode = ?1 COLLATE NOCASE", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(st, 1, barcode.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) found.push_back(sqlite3_column_int64(st, 0));
  }
  sqlite3_finalize(st);
  return found;
}

std::optional<int64_t> Lookup::locationNamed(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  // A location the request made, renamed or removed: by its name as it left it.
  std::optional<int64_t> found;
  // Ids of all locations the request touched, whatever their name is now; the file search below
  // skips them.
  std::set<int64_t> changed;
  for (const RowChange& change : changes_) {
    if (change.file != DbFileKind::Main || change.table != "MMExportLocation") continue;
    // A deleted row has no values after the request, so its id comes from the values before.
    const int64_t id = intOf(change.after.present ? change.value("ExportLocationId") : change.valueBefore("ExportLocationId"));
    changed.insert(id);
    if (change.after.present && textOf(change.value("ExportLocation")) == name && (!found || id < *found)) found = id;
  }
  if (found) return found;
  // As the product's look-ups name a location: its exact name first, else
  // the first by id whose name compares equal without regard to case.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(main_(),
                         "SELECT ExportLocationId FROM MMExportLocation WHERE ExportLocation = ?1"
                         " ORDER BY ExportLocation = ?1 COLLATE BINARY DESC, ExportLocationId",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (!found && sqlite3_step(st) == SQLITE_ROW) {
      const int64_t id = sqlite3_column_int64(st, 0);
      // A changed location was already compared by its new name in the loop above, so its row in
      // the file is passed over and the next candidate is tried.
      if (!changed.count(id)) found = id;
    }
  }
  sqlite3_finalize(st);
  return found;
}

bool Lookup::shelf(int64_t library) const {
  constexpr int64_t kShelfLibraryType = 8;
  if (library == 0) return false;
  const auto known = shelves_.find(library);
  if (known != shelves_.end()) return known->second;
  // A library that is not found gives an empty optional, which is unequal to the type and so
  // counts as no shelf. That answer is remembered too.
  const bool isShelf = column("MMLibrary", "LibraryId", library, "LibraryTypeId") == kShelfLibraryType;
  shelves_.emplace(library, isShelf);
  return isShelf;
}

bool Lookup::created(Kind kind, int64_t id) const {
  const char* table = kind == Kind::MovementPolicy   ? "HMPolicy"
                      : kind == Kind::StoragePolicy  ? "archGroup"
                      : kind == Kind::ExportLocation ? "MMExportLocation"
                      : kind == Kind::Container      ? "MMContainer"
                                                     : nullptr;
  const char* key = kind == Kind::MovementPolicy   ? "PolicyId"
                    : kind == Kind::StoragePolicy  ? "id"
                    : kind == Kind::ExportLocation ? "ExportLocationId"
                                                   : "ContainerId";
  // Kinds without a table stop here, before the null pointer could be compared with a string and
  // before the fallback key name is used. Id 0 is refused because intOf gives 0 for an insert that
  // lacks the key.
  if (table == nullptr || id == 0) return false;
  return std::any_of(changes_.begin(), changes_.end(), [&](const RowChange& c) {
    return c.file == DbFileKind::Main && c.inserted() && c.table == table && intOf(c.value(key)) == id;
  });
}

// The table name must match in case, unlike in column() and columns().
bool Lookup::inserted(const std::string& table) const {
  return std::any_of(changes_.begin(), changes_.end(),
                     [&](const RowChange& c) { return c.file == DbFileKind::Main && c.inserted() && c.table == table; });
}

}  // namespace mm::oracle::rights
