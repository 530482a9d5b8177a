// The entities of the rights oracle's map (RightsRules.h): how a row or call
// that names a library part, a media agent, a client, a store or a work row
// finds the entities it needs a right on, and what covers creating a media
// movement policy.
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>

#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle::rights {
namespace {

const std::vector<int> kAdmin = {kAdminister};
const std::vector<int> kAnyLibraryRight = {kAdminister, kManage, kMovement};
const std::vector<int> kManageOnly = {kManage};

}  // namespace

Cover libraryCover(const Lookup& look, int64_t library, const std::vector<int>& rights, const std::string& why) {
  if (look.shelf(library)) return one(Kind::Library, library, {kMovement}, why + " (a shelf library)");
  return one(Kind::Library, library, rights, why);
}

Cover libraryOf(const Lookup& look, const std::string& table, const std::string& key, int64_t id,
                const std::vector<int>& rights, const std::string& what) {
  const std::optional<int64_t> library = look.column(table, key, id, "LibraryId");
  if (!library) return nothing(what + " " + std::to_string(id) + " has no row");
  return libraryCover(look, *library, rights, what + "'s library");
}

Cover libraryOfDrive(const Lookup& look, int64_t drive, const std::vector<int>& rights) {
  const std::optional<int64_t> pool = look.column("MMDrive", "DriveId", drive, "MasterPoolId");
  if (!pool) return nothing("drive " + std::to_string(drive) + " has no row");
  return libraryOf(look, "MMMasterPool", "MasterPoolId", *pool, rights,
                   "drive " + std::to_string(drive) + " (master pool " + std::to_string(*pool) + ")");
}

Cover libraryOfMedium(const Lookup& look, int64_t medium, const std::vector<int>& rights) {
  return libraryOf(look, "MMMedia", "MediaId", medium, rights, "medium " + std::to_string(medium));
}

Cover librariesOfMountPath(const Lookup& look, int64_t path, const std::vector<int>& rights) {
  // A mount path's own library, and the libraries of the mount paths that
  // share its devices.
  Cover c = libraryOf(look, "MMMountPath", "MountPathId", path, rights, "mount path " + std::to_string(path));
  for (int64_t device : look.columns("MMMountPathToStorageDevice", "MountPathId", path, "DeviceId"))
    for (int64_t other : look.columns("MMMountPathToStorageDevice", "DeviceId", device, "MountPathId"))
      if (other != path)
        c = both(c, libraryOf(look, "MMMountPath", "MountPathId", other, rights,
                              "mount path " + std::to_string(other) + " sharing a device"));
  return c;
}

Cover clientCover(int64_t client, const std::string& why) {
  return anyOf({{Need{Kind::Client, client, kManageOnly, why, false}},
                {Need{Kind::MediaAgent, client, kManageOnly, why, false}}});
}

Cover mediaAgentCover(int64_t agent, const std::string& why) { return one(Kind::MediaAgent, agent, kManageOnly, why); }

Cover storeCover(const Lookup& look, int64_t store, const std::vector<int>& rights) {
  Cover c = storage();
  const std::optional<int64_t> copy = look.column("archCopySIDBStore", "SIDBStoreId", store, "CopyId");
  if (!copy) return c;
  if (const std::optional<int64_t> policy = look.column("archGroupCopy", "id", *copy, "archGroupId"))
    c = either(c, one(Kind::StoragePolicy, *policy, rights, "the store's storage policy"));
  return c;
}

Cover entityOfType(const Lookup& look, int64_t type, int64_t id) {
  switch (type) {
    case 9: return libraryCover(look, id, kAnyLibraryRight, "the library named");
    // A media agent's records: manage it, or the storage configuration
    // (its index caches).
    case 10:
    case 11: return either(storage(), mediaAgentCover(id, "the media agent named"));
    case 3: return clientCover(id, "the client named");
    case 46: return libraryOfMedium(look, id, kAnyLibraryRight);
    case 51: return libraryOfDrive(look, id, kAdmin);
    case 17:  // an entity property's numbering
    case 52: return librariesOfMountPath(look, id, kAdmin);
    case 115: return storeCover(look, id, {kDedup, kRecovery});
    case 18: {
      const std::optional<int64_t> policy = look.column("archGroupCopy", "id", id, "archGroupId");
      if (!policy) return nothing("copy " + std::to_string(id) + " has no row");
      return either(storage(), one(Kind::StoragePolicy, *policy, {kDedup, kRecovery}, "the copy's storage policy"));
    }
    case 53:
      return either(one(Kind::ExportLocation, id, kManageOnly, "the export location named"),
                    one(Kind::Library, 0, kAdmin, "every library"));
    case 67: return libraryOf(look, "MMSpareGroup", "SpareGroupId", id, {kAdminister, kManage}, "media group");
    case 21: return one(Kind::MovementPolicy, id, kManageOnly, "the media movement policy named");
    case 130: return one(Kind::Container, id, kManageOnly, "the container named");
    default: return nothing("entity type " + std::to_string(type) + " is not one the oracle knows");
  }
}

namespace {

// The rights a task of KIND needs on the libraries it names: an erase,
// manage; an export through media movement, media movement; any other,
// administer.
std::vector<int> taskLibraryRights(int64_t kind) {
  constexpr int64_t kEraseTask = 4023;
  constexpr int64_t kMovementTask = 14;
  if (kind == kEraseTask) return kManageOnly;
  if (kind == kMovementTask) return {kMovement};
  return kAdmin;
}

// The entities the arguments of a task, schedule or work queue row of KIND name.
Cover argumentsCover(const Lookup& look, int64_t kind, const std::string& arguments) {
  const std::vector<int> libraryRights = taskLibraryRights(kind);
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
      need(one(Kind::MovementPolicy, std::stoll((*it)[1]), kManageOnly, "the policy the task names"));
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
      if ((element == 4108 || element == 2049) && value)
        need(libraryCover(look, value, libraryRights, "the library the task names"));
      if (element == 4114 && value) need(libraryOfMedium(look, value, libraryRights));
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
        need(libraryCover(look, id, libraryRights, "the library the task names"));
      else if (key == "policyId")
        need(one(Kind::MovementPolicy, id, kManageOnly, "the policy the task names"));
      else if (key == "driveId")
        need(libraryOfDrive(look, id, kAdmin));
      else if (key == "mediaAgentId")
        need(mediaAgentCover(id, "the media agent the task names"));
      else if (key == "mediaId")
        need(libraryOfMedium(look, id, libraryRights));
      // A container media are put into changes; a location they are sent
      // to does not.
      else if (key == "containerId")
        need(one(Kind::Container, id, kManageOnly, "the container the task names"));
    }
    if (j.contains("mediaIds") && j["mediaIds"].is_array()) {
      for (const auto& id : j["mediaIds"])
        if (id.is_number_integer())
          need(id.get<int64_t>() > 0 ? libraryOfMedium(look, id.get<int64_t>(), libraryRights)
                                     : nothing("the task names medium " + id.dump()));
    }
  };
  walk(args);
  return named ? c : byOthers();
}

// A scheduled media export (admin task 5775) that names no library exports
// the media of every library.
constexpr int64_t kMediaExportTask = 5775;

}  // namespace

Cover workRow(const Lookup& look, const RowChange& row) {
  const int64_t type = intOf(row.value("entityType")), id = intOf(row.value("entityId"));
  const int64_t kind = intOf(row.value("kind"));
  Cover byArgs = argumentsCover(look, kind, textOf(row.value("arguments")));
  if (onlyOthers(byArgs) && type == 0 && kind == kMediaExportTask && row.table == "Tasks")
    return one(Kind::Library, 0, kAdmin, "a media export that names no library: every library");
  if (type == 0) return byArgs;
  // The entity of the row with the rights its kind of task needs.
  Cover byEntity = type == 9    ? libraryCover(look, id, taskLibraryRights(kind), "the library of the task")
                   : type == 46 ? libraryOfMedium(look, id, taskLibraryRights(kind))
                                : entityOfType(look, type, id);
  return onlyOthers(byArgs) ? byEntity : both(byEntity, byArgs);
}

Cover creationCover(const Lookup& look) {
  Cover c = one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general");
  Cover sources;
  for (int64_t library : look.createdSources())
    sources = both(sources, libraryCover(look, library, {kMovement}, "a source library of the new rule"));
  return either(c, sources);
}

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
      // A new policy: what covers creating one.  A new export location or
      // container comes with the export or policy that asks for it (the
      // request's other rows), or a right on every one of its kind.
      const Cover made = need.kind == Kind::MovementPolicy
                             ? creationCover(look)
                             : either(byOthers(), one(need.kind, 0, need.rights, std::string("every ") + kindName(need.kind)));
      expanded = both(expanded, made);
    }
    out.ways.insert(out.ways.end(), expanded.ways.begin(), expanded.ways.end());
  }
  return out;
}

}  // namespace mm::oracle::rights
