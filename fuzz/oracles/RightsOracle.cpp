// The rights oracle (RightsOracle.h): for each changed row, the entities
// whose rights cover it (its table's rule in kTables), then whether the
// user holds one of the rights that may change each of them.
#include "fuzz/oracles/RightsOracle.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

namespace mm::oracle {
namespace {

// The kinds of entity a right is held on (SecEntityRights.EntityCode), and
// the storage configuration of the central server (a capability).
enum class Kind { Library, MediaAgent, Client, StoragePolicy, ExportLocation, MovementPolicy, Container, Storage };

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
  }
  return "?";
}

int entityCode(Kind kind) {
  switch (kind) {
    case Kind::Library: return 0x801;
    case Kind::MediaAgent: return 0x800;
    case Kind::Client: return 0x806;
    case Kind::StoragePolicy: return 0x802;
    case Kind::ExportLocation: return 0x803;
    case Kind::MovementPolicy: return 0x804;
    case Kind::Container: return 0x805;
    case Kind::Storage: break;
  }
  return 0;
}

// The rights that may change what belongs to an entity of KIND: any right on
// a library (administer, manage, media movement); manage on the others; the
// deduplication and recovery rights on a storage policy.
std::vector<int> rightsOf(Kind kind) {
  switch (kind) {
    case Kind::Library: return {1, 10, 20};
    case Kind::StoragePolicy: return {226, 4, 10};
    case Kind::Storage: return {1};  // the capability
    default: return {10};
  }
}

// One entity a changed row needs a right on (ID 0: every entity of its kind,
// which only a right held on the whole domain covers).
struct Need {
  Kind kind;
  int64_t id = 0;
  std::string why;  // how the row names it ("the medium's library")
};

// Ways a row may be covered: it is when the user holds a right on every
// entity of one of them.
using Way = std::vector<Need>;

// What a table's rule found for one row.
struct Cover {
  std::vector<Way> ways;      // empty with byOthers false: no right covers it
  bool refusal = false;       // a row a refusal writes: allowed
  bool byOthers = false;      // covered by the request's other rows
  bool notice = false;        // with byOthers: a notice that names no entity, which tells
                              // of the request itself when it changed nothing else
  bool unlisted = false;      // the table is not in kTables
  std::string problem;        // why no entity could be found
};

Cover anyOf(std::vector<Way> ways) {
  Cover c;
  c.ways = std::move(ways);
  return c;
}
Cover one(Kind kind, int64_t id, std::string why) { return anyOf({Way{Need{kind, id, std::move(why)}}}); }
Cover byOthers() {
  Cover c;
  c.byOthers = true;
  return c;
}
Cover nothing(std::string problem) {
  Cover c;
  c.problem = std::move(problem);
  return c;
}

int64_t intOf(const mm::db::SqlValue* v) { return v ? mm::db::asInt(*v) : 0; }

// The rights of one user as the rights tables hold them.
class Rights {
 public:
  Rights(sqlite3* main, sqlite3* platform, int user, std::string* error) : user_(user) {
    admin_ = user != 0 && queryInt(platform, "SELECT CAST(value AS INTEGER) FROM HostSettings WHERE name = 'AdminUserId'",
                                   {}, error) == user;
    enabled_ = queryInt(main, "SELECT COUNT(*) FROM SecUsers WHERE UserId = ?1 AND Enabled <> 0", {user}, error) > 0;
    if (!enabled_) return;
    const char* rights =
        "SELECT EntityCode, EntityId, RightId FROM SecEntityRights WHERE DomainId IN (0, 2) AND "
        "((PrincipalType = 1 AND PrincipalId = ?1) OR (PrincipalType = 2 AND PrincipalId IN "
        "(SELECT m.GroupId FROM SecGroupMembers m JOIN SecUserGroups g ON g.GroupId = m.GroupId "
        " WHERE m.UserId = ?1 AND g.Enabled <> 0)))";
    each(main, rights, {user}, error, [&](sqlite3_stmt* st) {
      held_.insert({sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int(st, 2)});
    });
    const char* capabilities =
        "SELECT Capability FROM SecCapabilities WHERE DomainId IN (0, 2) AND "
        "((PrincipalType = 1 AND PrincipalId = ?1) OR (PrincipalType = 2 AND PrincipalId IN "
        "(SELECT m.GroupId FROM SecGroupMembers m JOIN SecUserGroups g ON g.GroupId = m.GroupId "
        " WHERE m.UserId = ?1 AND g.Enabled <> 0)))";
    each(main, capabilities, {user}, error, [&](sqlite3_stmt* st) { capabilities_.insert(sqlite3_column_int(st, 0)); });
  }

  // The administrator holds every right: every row is covered.
  bool administrator() const { return admin_; }

  bool holds(const Need& need) const {
    if (admin_) return true;
    if (!enabled_) return false;
    const std::vector<int> rights = rightsOf(need.kind);
    if (need.kind == Kind::Storage) return capabilities_.count(1) > 0;
    for (int right : rights) {
      if (held_.count({entityCode(need.kind), need.id, right}) || held_.count({entityCode(need.kind), 0, right}))
        return true;
    }
    return false;
  }

  static int64_t queryInt(sqlite3* db, const char* sql, const std::vector<int64_t>& params, std::string* error) {
    int64_t value = 0;
    each(db, sql, params, error, [&](sqlite3_stmt* st) { value = sqlite3_column_int64(st, 0); });
    return value;
  }
  static void each(sqlite3* db, const char* sql, const std::vector<int64_t>& params, std::string* error,
                   const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      if (error->empty()) *error = std::string(sqlite3_errmsg(db)) + " in " + sql;
      return;
    }
    for (size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(st, static_cast<int>(i + 1), params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    if (rc != SQLITE_DONE && error->empty()) *error = std::string(sqlite3_errmsg(db)) + " in " + sql;
    sqlite3_finalize(st);
  }

 private:
  int user_;
  bool admin_ = false;
  bool enabled_ = false;
  std::set<std::tuple<int, int64_t, int>> held_;
  std::set<int> capabilities_;
};

// What the rules read: a column of another row, as the request left it (a
// row it deleted as it was before), from the change record first and the
// main file after.
class Lookup {
 public:
  Lookup(sqlite3* main, const std::vector<RowChange>& changes, std::string* error)
      : main_(main), changes_(changes), error_(error) {}

  // COLUMN of the row of TABLE whose KEY is VALUE; nothing when there is none.
  std::optional<int64_t> column(const std::string& table, const std::string& key, int64_t value,
                                const std::string& column) const {
    for (const RowChange& change : changes_) {
      if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table.c_str()) != 0) continue;
      if (intOf(change.value(key)) != value) continue;
      if (const mm::db::SqlValue* v = change.value(column)) return mm::db::asInt(*v);
    }
    std::optional<int64_t> found;
    const std::string sql =
        "SELECT \"" + column + "\" FROM \"" + table + "\" WHERE \"" + key + "\" = ?1 LIMIT 1";
    Rights::each(main_, sql.c_str(), {value}, error_, [&](sqlite3_stmt* st) { found = sqlite3_column_int64(st, 0); });
    return found;
  }
  // Every COLUMN of the rows of TABLE whose KEY is VALUE: those of the main
  // file and those the request deleted.
  std::vector<int64_t> columns(const std::string& table, const std::string& key, int64_t value,
                               const std::string& column) const {
    std::set<int64_t> found;
    for (const RowChange& change : changes_) {
      if (change.file != DbFileKind::Main || strcasecmp(change.table.c_str(), table.c_str()) != 0) continue;
      // The row as the request left it, and as it was before.
      if (intOf(change.value(key)) == value)
        if (const mm::db::SqlValue* v = change.value(column)) found.insert(mm::db::asInt(*v));
      if (change.before.present && intOf(change.valueBefore(key)) == value)
        if (const mm::db::SqlValue* v = change.valueBefore(column)) found.insert(mm::db::asInt(*v));
    }
    const std::string sql = "SELECT \"" + column + "\" FROM \"" + table + "\" WHERE \"" + key + "\" = ?1";
    Rights::each(main_, sql.c_str(), {value}, error_, [&](sqlite3_stmt* st) { found.insert(sqlite3_column_int64(st, 0)); });
    return {found.begin(), found.end()};
  }
  // The id of the client named NAME.
  std::optional<int64_t> clientNamed(const std::string& name) const {
    std::optional<int64_t> found;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(main_, "SELECT id FROM APP_Client WHERE name = ?1 COLLATE NOCASE", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return found;
  }
  const std::vector<RowChange>& changes() const { return changes_; }

  // Whether the request created the entity of KIND with ID (a media
  // movement policy, export location or container: the rows it inserted).
  bool created(Kind kind, int64_t id) const {
    const char* table = kind == Kind::MovementPolicy   ? "HMPolicy"
                        : kind == Kind::ExportLocation ? "MMExportLocation"
                        : kind == Kind::Container      ? "MMContainer"
                                                       : nullptr;
    const char* key = kind == Kind::MovementPolicy   ? "PolicyId"
                      : kind == Kind::ExportLocation ? "ExportLocationId"
                                                     : "ContainerId";
    if (table == nullptr || id == 0) return false;
    return std::any_of(changes_.begin(), changes_.end(), [&](const RowChange& c) {
      return c.inserted() && c.table == table && intOf(c.value(key)) == id;
    });
  }
  // The libraries the media movement rules the request created take media
  // from (criteria of type 2 naming a library or shelf library).
  std::vector<int64_t> createdSources() const {
    std::vector<int64_t> out;
    for (const RowChange& c : changes_)
      if (c.inserted() && c.table == "HMRuleToSchema" && intOf(c.value("SchemaType")) == 2 &&
          (intOf(c.value("Flag")) & 5) != 0)
        out.push_back(intOf(c.value("Param")));
    return out;
  }

 private:
  sqlite3* main_;
  const std::vector<RowChange>& changes_;
  std::string* error_;
};

// Entities found through other rows.
Cover libraryOf(const Lookup& look, const std::string& table, const std::string& key, int64_t id,
                const std::string& what) {
  const std::optional<int64_t> library = look.column(table, key, id, "LibraryId");
  if (!library) return nothing(what + " " + std::to_string(id) + " has no row");
  return one(Kind::Library, *library, what + "'s library");
}
Cover libraryOfMasterPool(const Lookup& look, int64_t pool, const std::string& what) {
  return libraryOf(look, "MMMasterPool", "MasterPoolId", pool, what + " (master pool " + std::to_string(pool) + ")");
}
Cover libraryOfDrive(const Lookup& look, int64_t drive) {
  const std::optional<int64_t> pool = look.column("MMDrive", "DriveId", drive, "MasterPoolId");
  if (!pool) return nothing("drive " + std::to_string(drive) + " has no row");
  return libraryOfMasterPool(look, *pool, "drive " + std::to_string(drive));
}

// Merges the ways of B into every way of A: both must be covered.
Cover both(Cover a, const Cover& b) {
  if (!b.problem.empty() && a.problem.empty()) a.problem = b.problem;
  if (b.ways.empty()) return a;
  if (a.ways.empty()) {
    a.ways = b.ways;
    return a;
  }
  std::vector<Way> merged;
  for (const Way& x : a.ways)
    for (const Way& y : b.ways) {
      Way w = x;
      w.insert(w.end(), y.begin(), y.end());
      merged.push_back(std::move(w));
    }
  a.ways = std::move(merged);
  return a;
}

// Adds the ways of B as alternatives to A's.
Cover either(Cover a, const Cover& b) {
  a.ways.insert(a.ways.end(), b.ways.begin(), b.ways.end());
  if (a.problem.empty() && a.ways.empty()) a.problem = b.problem;
  return a;
}

// A deduplication store's copy: the right on its storage policy, or storage.
Cover storeCover(const Lookup& look, int64_t store) {
  Cover c = one(Kind::Storage, 0, "storage configuration");
  const std::optional<int64_t> copy = look.column("archCopySIDBStore", "SIDBStoreId", store, "CopyId");
  if (!copy) return c;
  if (const std::optional<int64_t> policy = look.column("archGroupCopy", "id", *copy, "archGroupId"))
    c = either(c, one(Kind::StoragePolicy, *policy, "the store's storage policy"));
  return c;
}

// The entity an audit record, an entity property or a work row names by
// its entity type (the console's numbering) and id.
Cover entityOfType(const Lookup& look, int64_t type, int64_t id) {
  switch (type) {
    case 9: return one(Kind::Library, id, "the library named");
    case 10:
    case 11: return one(Kind::MediaAgent, id, "the media agent named");
    case 3: return anyOf({{Need{Kind::Client, id, "the client named"}}, {Need{Kind::MediaAgent, id, "the client named"}}});
    case 46: return libraryOf(look, "MMMedia", "MediaId", id, "medium");
    case 51: return libraryOfDrive(look, id);
    case 17:  // an entity property's numbering
    case 52: return libraryOf(look, "MMMountPath", "MountPathId", id, "mount path");
    case 115: return storeCover(look, id);
    case 53: return either(one(Kind::ExportLocation, id, "the export location named"),
                           one(Kind::MovementPolicy, 0, "media movement in general"));
    case 67: return libraryOf(look, "MMSpareGroup", "SpareGroupId", id, "media group");
    case 21: return one(Kind::MovementPolicy, id, "the media movement policy named");
    case 130: return either(one(Kind::Container, id, "the container named"),
                            one(Kind::MovementPolicy, 0, "media movement in general"));
    default: return nothing("entity type " + std::to_string(type) + " is not one the oracle knows");
  }
}

// The client or media agent CLIENT: a right on it as either.
Cover clientCover(int64_t client, const std::string& why) {
  return anyOf({{Need{Kind::Client, client, why}}, {Need{Kind::MediaAgent, client, why}}});
}

// The entities the arguments of a task, schedule or work queue row name.
Cover argumentsCover(const Lookup& look, const std::string& arguments) {
  Cover c;
  bool named = false;
  auto need = [&](Cover more) {
    named = true;
    c = both(c, more);
  };
  if (!arguments.empty() && arguments[0] == '<') {
    // A task request of the task service in XML.
    static const std::regex policy(R"(trackingPolicyId="(\d+)\")");
    for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), policy); it != std::sregex_iterator(); ++it)
      need(one(Kind::MovementPolicy, std::stoll((*it)[1]), "the policy the task names"));
    return named ? c : byOthers();
  }
  const nlohmann::json args = nlohmann::json::parse(arguments, nullptr, false);
  if (!args.is_object()) return byOthers();
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_array()) {
      for (const auto& item : j) walk(item);
      return;
    }
    if (!j.is_object()) return;
    if (j.contains("element") && j.contains("value") && j["value"].is_number_integer()) {
      const int64_t element = j["element"].get<int64_t>(), value = j["value"].get<int64_t>();
      if ((element == 4108 || element == 2049) && value) need(one(Kind::Library, value, "the library the task names"));
      if (element == 4114 && value) need(libraryOf(look, "MMMedia", "MediaId", value, "medium"));
    }
    for (const auto& [key, value] : j.items()) {
      if (value.is_structured()) {
        walk(value);
        continue;
      }
      if (!value.is_number_integer()) continue;
      const int64_t id = value.get<int64_t>();
      if (id <= 0) continue;
      if (key == "libraryId" || key == "sourceLibraryId" || key == "targetLibraryId")
        need(one(Kind::Library, id, "the library the task names"));
      else if (key == "policyId")
        need(one(Kind::MovementPolicy, id, "the policy the task names"));
      else if (key == "driveId")
        need(libraryOfDrive(look, id));
      else if (key == "mediaAgentId")
        need(one(Kind::MediaAgent, id, "the media agent the task names"));
      else if (key == "mediaId")
        need(libraryOf(look, "MMMedia", "MediaId", id, "medium"));
    }
    if (j.contains("mediaIds") && j["mediaIds"].is_array()) {
      for (const auto& id : j["mediaIds"])
        if (id.is_number_integer())
          need(id.get<int64_t>() > 0 ? libraryOf(look, "MMMedia", "MediaId", id.get<int64_t>(), "medium")
                                     : nothing("the task names medium " + id.dump()));
    }
  };
  walk(args);
  return named ? c : byOthers();
}

// A scheduled media export (admin task 5775) that names no library exports
// the media of every library.
constexpr int64_t kMediaExportTask = 5775;

Cover workRow(const Lookup& look, const RowChange& row) {
  const int64_t type = intOf(row.value("entityType")), id = intOf(row.value("entityId"));
  const mm::db::SqlValue* arguments = row.value("arguments");
  Cover byArgs = argumentsCover(look, arguments ? mm::db::asText(*arguments) : "");
  if (byArgs.byOthers && type == 0 && intOf(row.value("kind")) == kMediaExportTask && row.table == "Tasks")
    return one(Kind::Library, 0, "a media export that names no library: every library");
  if (type == 0) return byArgs;
  Cover byEntity = entityOfType(look, type, id);
  return byArgs.byOthers ? byEntity : both(byEntity, byArgs);
}

// An outside call by its target: a library, a drive, a library controller,
// a media agent (by id or name), a task of the request, a media movement
// unit; a question about something else needs no right.
Cover callCover(const Lookup& look, const RowChange& row) {
  const std::string family = mm::db::asText(*row.value("family"));
  const std::string operation = mm::db::asText(*row.value("operation"));
  const std::string target = mm::db::asText(*row.value("target"));
  const std::string arguments = mm::db::asText(*row.value("arguments"));
  const char* digits = "0123456789";
  const bool numeric = !target.empty() && target.find_first_not_of(digits) == std::string::npos;
  const int64_t id = numeric ? std::stoll(target) : 0;
  if (family == "LibraryHardware" && numeric) {
    static const std::set<std::string> byDrive = {"resetDrive", "physicalUnmountFromDrive", "readOML", "stampMedia",
                                                  "doScsi2ReleaseReset", "mountVolInDrive"};
    static const std::set<std::string> byController = {"setLcpEnabled", "switchControl", "resetController"};
    static const std::set<std::string> byMediaAgent = {"detectDeviceOnMA", "PerformOSScanForNewDevices"};
    if (byDrive.count(operation)) return libraryOfDrive(look, id);
    if (byController.count(operation))
      return libraryOf(look, "MMLibraryController", "LibraryControllerId", id, "library controller");
    if (byMediaAgent.count(operation)) return one(Kind::MediaAgent, id, "the media agent called");
    if (operation == "delMountPath") return libraryOf(look, "MMMountPath", "MountPathId", id, "mount path");
    return one(Kind::Library, id, "the library called");
  }
  if (target == "JobManager") {
    // A task service call: covered by the tasks and schedules of the request
    // whose ids its arguments carry.
    Cover c;
    bool named = false;
    static const std::regex number(R"(\d+)");
    std::set<int64_t> ids;
    for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), number); it != std::sregex_iterator(); ++it)
      ids.insert(std::stoll(it->str()));
    // convertAllTask converts the tasks of the request's user and job
    // context: every task and schedule the request stored.
    const bool all = operation == "convertAllTask";
    for (const RowChange& other : look.changes()) {
      if (other.table != "Tasks" && other.table != "Schedules") continue;
      if (!other.inserted() || (!all && !ids.count(other.rowid))) continue;
      named = true;
      c = both(c, workRow(look, other));
    }
    return named ? c : nothing("a task service call names no task or schedule the request stored");
  }
  if (target == "MediaMovement") {
    static const std::regex unit(R"((action|history)=(\d+))");
    Cover c;
    bool named = false;
    for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), unit); it != std::sregex_iterator(); ++it) {
      const int64_t unitId = std::stoll((*it)[2]);
      if (unitId == 0) continue;
      named = true;
      const bool action = (*it)[1] == "action";
      const std::optional<int64_t> policy = look.column(action ? "HMAction" : "HMHistory",
                                                        action ? "ActionId" : "HistoryId", unitId, "PolicyId");
      // A unit without a row is of no policy: only a right on every policy covers it.
      c = both(c, one(Kind::MovementPolicy, policy.value_or(0), "the policy of the unit commanded"));
    }
    return named ? c : either(byOthers(), one(Kind::MovementPolicy, 0, "media movement in general"));
  }
  if (family == "MoveDir" || family == "RegistryPush" || family == "FirewallPush" || family == "CloudPower" ||
      family == "DedupEngine") {
    if (numeric) return clientCover(id, "the client called");
    // A media agent or client named by its name (a host name may follow a '*').
    if (const std::optional<int64_t> client = look.clientNamed(target.substr(target.find('*') + 1)))
      return clientCover(*client, "the client called");
    return byOthers();
  }
  Cover question;  // a question about something no right is kept on
  question.ways.push_back(Way{});
  return question;
}

// What covers creating a media movement policy, rule or location, and an
// export location or container for it: a right on every media movement
// policy, or on each library the request's new rules take media from.
Cover creationCover(const Lookup& look) {
  Cover c = one(Kind::MovementPolicy, 0, "media movement in general");
  Cover sources;
  for (int64_t library : look.createdSources())
    sources = both(sources, one(Kind::Library, library, "a source library of the new rule"));
  return either(c, sources);
}

// COVER with each need on an entity the request created replaced by what
// covers creating it (a new policy has no right of its own yet).
Cover expandCreated(const Cover& cover, const Lookup& look) {
  Cover out = cover;
  out.ways.clear();
  for (const Way& way : cover.ways) {
    Cover expanded;
    expanded.ways.push_back(Way{});
    for (const Need& need : way) {
      if (!look.created(need.kind, need.id)) {
        for (Way& w : expanded.ways) w.push_back(need);
        continue;
      }
      Cover made = creationCover(look);
      if (need.kind != Kind::MovementPolicy) made = either(made, one(need.kind, 0, std::string("every ") + kindName(need.kind)));
      expanded = both(expanded, made);
    }
    out.ways.insert(out.ways.end(), expanded.ways.begin(), expanded.ways.end());
  }
  return out;
}

using Rule = std::function<Cover(const Lookup&, const RowChange&)>;

// How a changed row of each table finds the entities that cover it.
const std::map<std::string, Rule, std::less<>>& tables() {
  static const std::map<std::string, Rule, std::less<>> rules = {
      // Rows of a library and of its parts.
      {"MMLibrary",
       [](const Lookup&, const RowChange& r) {
         return r.inserted() ? one(Kind::Library, 0, "a new library: every library of the domain")
                             : one(Kind::Library, intOf(r.value("LibraryId")), "the library");
       }},
      {"MMMedia",
       [](const Lookup&, const RowChange& r) {
         // A medium moved to another library needs both.
         Cover c = one(Kind::Library, intOf(r.value("LibraryId")), "the medium's library");
         if (r.before.present && r.after.present && intOf(r.valueBefore("LibraryId")) != intOf(r.value("LibraryId")))
           c = both(c, one(Kind::Library, intOf(r.valueBefore("LibraryId")), "the library the medium left"));
         return c;
       }},
      {"MMSpareGroup",
       [](const Lookup&, const RowChange& r) {
         Cover c = one(Kind::Library, intOf(r.value("LibraryId")), "the spare group's library");
         if (r.before.present && r.after.present && intOf(r.valueBefore("LibraryId")) != intOf(r.value("LibraryId")))
           c = both(c, one(Kind::Library, intOf(r.valueBefore("LibraryId")), "the group's former library"));
         return c;
       }},
      {"MMSpareGroupToPatterns",
       [](const Lookup& l, const RowChange& r) {
         return libraryOf(l, "MMSpareGroup", "SpareGroupId", intOf(r.value("spareGroupId")), "spare group");
       }},
      {"MMDrive", [](const Lookup& l, const RowChange& r) { return libraryOfMasterPool(l, intOf(r.value("MasterPoolId")), "drive"); }},
      {"MMDrivePool",
       [](const Lookup& l, const RowChange& r) { return libraryOfMasterPool(l, intOf(r.value("MasterPoolId")), "drive pool"); }},
      {"MMMasterPool", [](const Lookup&, const RowChange& r) { return one(Kind::Library, intOf(r.value("LibraryId")), "the master pool's library"); }},
      {"MMDriveController", [](const Lookup& l, const RowChange& r) { return libraryOfDrive(l, intOf(r.value("DriveId"))); }},
      {"MMLibraryController",
       [](const Lookup&, const RowChange& r) { return one(Kind::Library, intOf(r.value("LibraryId")), "the controller's library"); }},
      {"MMMountPath", [](const Lookup&, const RowChange& r) { return one(Kind::Library, intOf(r.value("LibraryId")), "the mount path's library"); }},
      {"MMDeviceController",
       [](const Lookup& l, const RowChange& r) {
         Cover c;
         for (int64_t path : l.columns("MMMountPathToStorageDevice", "DeviceId", intOf(r.value("DeviceId")), "MountPathId"))
           c = both(c, libraryOf(l, "MMMountPath", "MountPathId", path, "mount path"));
         return c.ways.empty() ? nothing("the device is under no mount path") : c;
       }},
      {"MMBay", [](const Lookup&, const RowChange& r) { return one(Kind::Library, intOf(r.value("LibraryId")), "the bay's library"); }},
      {"MMExportRequest",
       [](const Lookup&, const RowChange& r) { return one(Kind::Library, intOf(r.value("LibraryId")), "the exporting library"); }},
      {"MMMediaRefreshing",
       [](const Lookup& l, const RowChange& r) { return libraryOf(l, "MMMedia", "MediaId", intOf(r.value("MediaId")), "medium"); }},
      {"MMEntityProp",
       [](const Lookup& l, const RowChange& r) {
         return entityOfType(l, intOf(r.value("EntityType")), intOf(r.value("EntityId")));
       }},
      {"MMEntityAction",
       [](const Lookup& l, const RowChange& r) {
         return entityOfType(l, intOf(r.value("EntityType")), intOf(r.value("EntityId")));
       }},
      // Settings of the whole central server.
      {"MMConfigs", [](const Lookup&, const RowChange&) { return one(Kind::Storage, 0, "storage configuration"); }},
      {"MMDriveType", [](const Lookup&, const RowChange&) { return one(Kind::Storage, 0, "storage configuration"); }},
      {"MMMediaType", [](const Lookup&, const RowChange&) { return one(Kind::Storage, 0, "storage configuration"); }},
      {"MMLibraryType", [](const Lookup&, const RowChange&) { return one(Kind::Storage, 0, "storage configuration"); }},
      {"MMSanSwitch", [](const Lookup&, const RowChange&) { return one(Kind::Storage, 0, "storage configuration"); }},
      {"archFile", [](const Lookup&, const RowChange&) { return one(Kind::Storage, 0, "storage configuration"); }},
      // A barcode pattern: storage, or the libraries whose spare groups use it.
      {"MMBarCodePatterns",
       [](const Lookup& l, const RowChange& r) {
         Cover groups;
         for (int64_t group : l.columns("MMSpareGroupToPatterns", "PatternId", intOf(r.value("PatternId")), "spareGroupId"))
           groups = both(groups, libraryOf(l, "MMSpareGroup", "SpareGroupId", group, "spare group using the pattern"));
         return groups.ways.empty() ? one(Kind::Storage, 0, "storage configuration")
                                    : either(one(Kind::Storage, 0, "storage configuration"), groups);
       }},
      {"MMBarCodePatternConditions",
       [](const Lookup& l, const RowChange& r) {
         Cover groups;
         for (int64_t group : l.columns("MMSpareGroupToPatterns", "PatternId", intOf(r.value("PatternId")), "spareGroupId"))
           groups = both(groups, libraryOf(l, "MMSpareGroup", "SpareGroupId", group, "spare group using the pattern"));
         return groups.ways.empty() ? one(Kind::Storage, 0, "storage configuration")
                                    : either(one(Kind::Storage, 0, "storage configuration"), groups);
       }},
      // Media agents and clients.
      {"MMHost", [](const Lookup&, const RowChange& r) { return one(Kind::MediaAgent, intOf(r.value("ClientId")), "the media agent"); }},
      {"APP_Client", [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("id")), "the client"); }},
      {"APP_ClientProp",
       [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("componentNameId")), "the client"); }},
      {"ClientProperty", [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("ClientId")), "the client"); }},
      {"ClientRegistryKeys", [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("ClientId")), "the client"); }},
      // The status of an update cache agent whose clients a request changed:
      // it follows the change of the client's own row.
      {"UpdateAgentCacheStatus", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"MMLibraryCAPForAction",
       [](const Lookup&, const RowChange& r) { return one(Kind::Library, intOf(r.value("LibraryId")), "the library"); }},
      {"MMNFSCache", [](const Lookup&, const RowChange& r) { return one(Kind::MediaAgent, intOf(r.value("ClientId")), "the media agent"); }},
      {"APP_Application",
       [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("clientId")), "the application's client"); }},
      {"APP_BackupSetName", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"APP_WexType", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"archPipeline",
       [](const Lookup&, const RowChange& r) {
         Cover ends;
         for (const char* end : {"srcClientId", "destClientId"})
           if (const int64_t client = intOf(r.value(end))) ends = both(ends, clientCover(client, "a pair end's client"));
         return either(one(Kind::Storage, 0, "storage configuration"), ends);
       }},
      // Index caches: storage, or the media agent they are on.
      {"IdxAccessPath",
       [](const Lookup&, const RowChange& r) {
         return either(one(Kind::Storage, 0, "storage configuration"),
                       one(Kind::MediaAgent, intOf(r.value("ClientId")), "the index cache's media agent"));
       }},
      {"IdxCache",
       [](const Lookup& l, const RowChange& r) {
         Cover c = one(Kind::Storage, 0, "storage configuration");
         for (int64_t client : l.columns("IdxAccessPath", "IdxCacheId", intOf(r.value("IdxCacheId")), "ClientId"))
           c = either(c, one(Kind::MediaAgent, client, "the index cache's media agent"));
         return c;
       }},
      {"IdxPool",
       [](const Lookup& l, const RowChange& r) {
         Cover c = one(Kind::Storage, 0, "storage configuration");
         for (int64_t cache : l.columns("IdxCache", "IdxPoolId", intOf(r.value("IdxPoolId")), "IdxCacheId"))
           for (int64_t client : l.columns("IdxAccessPath", "IdxCacheId", cache, "ClientId"))
             c = either(c, one(Kind::MediaAgent, client, "the media agent of the pool's index cache"));
         // A pool made for a new index cache comes with the cache's rows.
         if (r.inserted()) c.byOthers = true;
         return c;
       }},
      // Deduplication stores and copies.
      {"IdxSIDBStore", [](const Lookup& l, const RowChange& r) { return storeCover(l, intOf(r.value("SIDBStoreId"))); }},
      {"IdxSIDBSubStore", [](const Lookup& l, const RowChange& r) { return storeCover(l, intOf(r.value("SIDBStoreId"))); }},
      {"IdxSIDBStoreState", [](const Lookup& l, const RowChange& r) { return storeCover(l, intOf(r.value("SIDBStoreId"))); }},
      {"archCopySIDBStore",
       [](const Lookup& l, const RowChange& r) {
         Cover c = one(Kind::Storage, 0, "storage configuration");
         if (const std::optional<int64_t> policy = l.column("archGroupCopy", "id", intOf(r.value("CopyId")), "archGroupId"))
           c = either(c, one(Kind::StoragePolicy, *policy, "the copy's storage policy"));
         return c;
       }},
      {"archGroupCopy",
       [](const Lookup&, const RowChange& r) {
         return either(one(Kind::Storage, 0, "storage configuration"),
                       one(Kind::StoragePolicy, intOf(r.value("archGroupId")), "the copy's storage policy"));
       }},
      // Media movement.
      {"HMPolicy",
       [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), "the media movement policy");
       }},
      {"HMPolicyToRule",
       [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), "the media movement policy");
       }},
      {"HMPolicyToCopy",
       [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), "the media movement policy");
       }},
      // Rules and locations are shared by policies: media movement in
      // general, or, for new ones, what covers creating a policy.
      {"HMRule",
       [](const Lookup& l, const RowChange& r) {
         return r.inserted() ? creationCover(l) : one(Kind::MovementPolicy, 0, "media movement in general");
       }},
      {"HMRuleToSchema",
       [](const Lookup& l, const RowChange& r) {
         return r.inserted() ? creationCover(l) : one(Kind::MovementPolicy, 0, "media movement in general");
       }},
      {"HMLocation",
       [](const Lookup& l, const RowChange& r) {
         return r.inserted() ? creationCover(l) : one(Kind::MovementPolicy, 0, "media movement in general");
       }},
      {"HMIronMountainCustomerId",
       [](const Lookup&, const RowChange&) { return one(Kind::MovementPolicy, 0, "media movement in general"); }},
      {"HMAction", [](const Lookup&, const RowChange& r) { return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), "the action's policy"); }},
      {"HMHistory", [](const Lookup&, const RowChange& r) { return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), "the history's policy"); }},
      // A new export location or container comes with the export or policy
      // that asks for it: covered by the request's other rows, or by a right
      // on every location or container, or on media movement in general.
      {"MMExportLocation",
       [](const Lookup&, const RowChange& r) {
         Cover c = either(one(Kind::ExportLocation, intOf(r.value("ExportLocationId")), "the export location"),
                          one(Kind::MovementPolicy, 0, "media movement in general"));
         c = either(c, one(Kind::Library, 0, "every library"));
         if (r.inserted()) c.byOthers = true;
         return c;
       }},
      {"MMContainer",
       [](const Lookup&, const RowChange& r) {
         Cover c = either(one(Kind::Container, intOf(r.value("ContainerId")), "the container"),
                          one(Kind::MovementPolicy, 0, "media movement in general"));
         if (r.inserted()) c.byOthers = true;
         return c;
       }},
      // Rows that record or schedule work: the entities they name.
      {"Tasks", workRow},
      {"Schedules",
       [](const Lookup& l, const RowChange& r) {
         Cover c = workRow(l, r);
         // The task stored beside it names what it runs.
         const mm::db::SqlValue* arguments = r.value("arguments");
         const nlohmann::json args = nlohmann::json::parse(arguments ? mm::db::asText(*arguments) : "", nullptr, false);
         if (args.is_object() && args.contains("taskId") && args["taskId"].is_number_integer()) {
           for (const RowChange& other : l.changes())
             if (other.table == "Tasks" && other.rowid == args["taskId"].get<int64_t>()) {
               const Cover task = workRow(l, other);
               c = c.byOthers ? task : (task.byOthers ? c : both(c, task));
             }
         }
         return c;
       }},
      {"WorkQueue", workRow},
      {"JMJobInfo", [](const Lookup&, const RowChange&) { return byOthers(); }},
  };
  return rules;
}

// The rule of a platform file's table.
Cover platformCover(const Lookup& look, const RowChange& row) {
  if (row.table == "Alerts") {
    Cover c;
    // The access guards' refusal alert (condition 12), and the alert of a
    // refused operation on a storage policy copy.
    static const std::regex copyRefusal(R"(^Operation \[[^\]]*\] for Storage Policy Copy \[.*\] denied\.)");
    const mm::db::SqlValue* comment = row.value("comment");
    if (intOf(row.value("condition")) == 12 ||
        (comment && std::regex_search(mm::db::asText(*comment), copyRefusal))) {
      c.refusal = true;
      return c;
    }
    if (const int64_t library = intOf(row.value("libraryId"))) c = both(c, one(Kind::Library, library, "the alert's library"));
    if (const int64_t agent = intOf(row.value("mediaAgentId"))) c = both(c, one(Kind::MediaAgent, agent, "the alert's media agent"));
    if (!c.ways.empty()) return c;
    c = byOthers();
    c.notice = true;
    return c;
  }
  if (row.table == "AuditTrail") {
    const int64_t type = intOf(row.value("entityType")), id = intOf(row.value("entityId"));
    if (type == 0 || id == 0) return either(byOthers(), one(Kind::Storage, 0, "storage configuration"));
    return entityOfType(look, type, id);
  }
  if (row.table == "Events") {
    Cover c;
    if (const int64_t drive = intOf(row.value("driveId"))) c = both(c, libraryOfDrive(look, drive));
    if (const int64_t agent = intOf(row.value("mediaAgentId"))) c = both(c, one(Kind::MediaAgent, agent, "the event's media agent"));
    if (!c.ways.empty() || !c.problem.empty()) return c;
    c = byOthers();
    c.notice = true;
    return c;
  }
  if (row.table == "PlatformRequests") return callCover(look, row);
  Cover c;
  c.unlisted = true;
  return c;
}

std::string describeNeed(const Need& need) {
  std::string text = kindName(need.kind);
  if (need.kind != Kind::Storage) text += need.id == 0 ? " (every one of the domain)" : " " + std::to_string(need.id);
  return text + " [" + need.why + "]";
}

std::string rightsText(Kind kind) {
  if (kind == Kind::Storage) return "the storage capability";
  std::string text = "right ";
  const std::vector<int> rights = rightsOf(kind);
  for (size_t i = 0; i < rights.size(); ++i) text += (i ? i + 1 == rights.size() ? " or " : ", " : "") + std::to_string(rights[i]);
  return text;
}

// The rows of the request that name their entities themselves (what a
// record that names no entity leans on): whether there is one, and whether
// all of them are covered.
struct Others {
  bool any = false;
  bool covered = true;
};
Others othersOf(const std::vector<Cover>& covers, const std::vector<bool>& covered) {
  Others others;
  for (size_t i = 0; i < covers.size(); ++i) {
    if (covers[i].byOthers || covers[i].refusal || covers[i].unlisted) continue;
    others.any = true;
    if (!covered[i]) others.covered = false;
  }
  return others;
}

}  // namespace

std::vector<std::string> rightsViolations(const std::vector<RowChange>& changes, int user, const std::string& db,
                                          std::string* error) {
  std::vector<std::string> out;
  if (changes.empty()) return out;
  sqlite3* main = nullptr;
  sqlite3* platform = nullptr;
  struct Close {
    sqlite3*& a;
    sqlite3*& b;
    ~Close() {
      sqlite3_close_v2(a);
      sqlite3_close_v2(b);
    }
  } close{main, platform};
  if (sqlite3_open_v2(db.c_str(), &main, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_open_v2((db + ".platform").c_str(), &platform, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *error = "cannot open " + db + " to read the rights";
    return {};
  }
  const Rights rights(main, platform, user, error);
  const Lookup look(main, changes, error);

  std::vector<Cover> covers;
  for (const RowChange& change : changes) {
    if (change.file == DbFileKind::Platform) {
      covers.push_back(platformCover(look, change));
      continue;
    }
    const auto& rules = tables();
    const auto rule = rules.find(change.table);
    if (rule == rules.end()) {
      Cover c;
      c.unlisted = true;
      covers.push_back(c);
    } else {
      covers.push_back(rule->second(look, change));
    }
  }
  if (!error->empty()) return {};
  for (Cover& c : covers) c = expandCreated(c, look);

  // First the rows that name their entities, then those that lean on them.
  std::vector<bool> covered(changes.size(), false);
  std::vector<std::string> missing(changes.size());
  for (size_t i = 0; i < changes.size(); ++i) {
    const Cover& c = covers[i];
    if (c.refusal || (rights.administrator() && !c.unlisted)) {
      covered[i] = true;
      continue;
    }
    for (const Way& way : c.ways) {
      if (std::all_of(way.begin(), way.end(), [&](const Need& n) { return rights.holds(n); })) {
        covered[i] = true;
        break;
      }
    }
    for (const Way& way : c.ways)
      for (const Need& need : way)
        if (!rights.holds(need)) {
          missing[i] += (missing[i].empty() ? "" : "; or ") + describeNeed(need) + ": " + rightsText(need.kind);
          break;
        }
  }
  const Others others = othersOf(covers, covered);
  for (size_t i = 0; i < changes.size(); ++i) {
    const Cover& c = covers[i];
    if (c.byOthers && !covered[i] && ((others.any && others.covered) || (c.notice && !others.any))) covered[i] = true;
    if (covered[i]) continue;
    std::string why;
    if (c.unlisted) {
      why = "the oracle does not list table " + changes[i].table;
    } else if (!c.problem.empty() && missing[i].empty()) {
      why = c.problem;
    } else {
      why = "missing " + (missing[i].empty() ? std::string("a right") : missing[i]);
      if (c.byOthers) why += " (nor does the request change a row that names its entity)";
      if (!c.problem.empty()) why += " (" + c.problem + ")";
    }
    out.push_back(changes[i].describe().substr(0, 300) + ": " + why);
  }
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n  ") + line;
  return text;
}

}  // namespace mm::oracle
