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
  if (look.shelf(library)) {
    Cover c = one(Kind::Library, library, {kMovement}, why + " (a shelf library)");
    c.ways.front().front().shelf = true;
    return c;
  }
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

Cover exportLocationCover(int64_t location, const std::string& why) {
  if (location == 0) return Cover{};
  return one(Kind::ExportLocation, location, kManageOnly, why);
}

Cover addLocationCover(const std::string& why) {
  return either(one(Kind::ExportLocation, 0, kManageOnly, why + ": every export location"),
                one(Kind::Library, 0, kAdmin, why + ": every library"));
}

Cover namedLocationCover(const Lookup& look, const std::string& name, const std::string& why) {
  if (name.empty()) return Cover{};
  if (const std::optional<int64_t> location = look.locationNamed(name))
    return exportLocationCover(*location, why + " [" + name + "]");
  return addLocationCover(why + " [" + name + "], which no location has yet: the right to make one");
}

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
// manage (library control asks administer besides, as for every operation
// of it); an export through media movement, media movement; any other,
// administer.
std::vector<int> taskLibraryRights(int64_t kind) {
  constexpr int64_t kEraseTask = 4023;
  constexpr int64_t kMovementTask = 14;
  if (kind == kEraseTask) return kManageOnly;
  if (kind == kMovementTask) return {kMovement};
  return kAdmin;
}

// What a task of KIND stored by the request of LOOK needs on the library
// LIBRARY (the library of MEDIUM when LIBRARY is 0).
Cover taskLibrary(const Lookup& look, int64_t kind, int64_t library, int64_t medium, const std::string& why) {
  constexpr int64_t kEraseTask = 4023;
  const std::vector<int> rights = taskLibraryRights(kind);
  Cover c = library != 0 ? libraryCover(look, library, rights, why) : libraryOfMedium(look, medium, rights);
  if (kind == kEraseTask && look.request().is("onMsgLibraryControl"))
    c = both(c, library != 0 ? libraryCover(look, library, kAdmin, why + ", administered by library control")
                             : libraryOfMedium(look, medium, kAdmin));
  return c;
}

// Whether the movement task J stores its exporting library where a location
// it takes media from stands: media control's export (operation 122) does,
// its recall and every other request's task store a location there.
bool exportsFromLibrary(const Lookup& look, const nlohmann::json& j) {
  constexpr int64_t kMediaControlExport = 122;
  return look.request().is("onMsgMediaControl") && j.contains("operation") && j["operation"].is_number_integer() &&
         j["operation"].get<int64_t>() == kMediaControlExport;
}

// Whether the movement task J is media control's recall (operation 142).
bool isRecall(const nlohmann::json& j) {
  constexpr int64_t kMediaControlRecall = 142;
  return j.contains("operation") && j["operation"].is_number_integer() &&
         j["operation"].get<int64_t>() == kMediaControlRecall;
}

// The entities the arguments of a task, schedule or work queue row of KIND name.
Cover argumentsCover(const Lookup& look, int64_t kind, const std::string& arguments) {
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
        need(taskLibrary(look, kind, value, 0, "the library the task names"));
      if (element == 4114 && value) need(taskLibrary(look, kind, 0, value, "the medium's library"));
    }
    // A scheduled export names the location it sends media to by its text;
    // a scheduled library operation's entry keeps it by its name, which
    // reaches a stored location or none (nothing is made).
    if (j.contains("element") && j.contains("value") && j["value"].is_string() && j["element"] == 4118)
      need(namedLocationCover(look, j["value"].get<std::string>(), "the export location the task names"));
    if (j.contains("exportLocation") && j["exportLocation"].is_string())
      if (const std::optional<int64_t> location = look.locationNamed(j["exportLocation"].get<std::string>()))
        need(exportLocationCover(*location, "the export location a library operation of the task names [" +
                                                j["exportLocation"].get<std::string>() + "]"));
    for (const auto& [key, value] : j.items()) {
      if (value.is_structured()) {
        walk(value);
        continue;
      }
      if (!value.is_number_integer()) continue;
      const int64_t id = value.get<int64_t>();
      if (id <= 0) continue;
      if (key == "libraryId" || key == "sourceLibraryId" || key == "targetLibraryId")
        need(taskLibrary(look, kind, id, 0, "the library the task names"));
      else if (key == "policyId")
        need(one(Kind::MovementPolicy, id, kManageOnly, "the policy the task names"));
      else if (key == "driveId")
        need(libraryOfDrive(look, id, kAdmin));
      else if (key == "mediaAgentId")
        need(mediaAgentCover(id, "the media agent the task names"));
      else if (key == "mediaId")
        need(taskLibrary(look, kind, 0, id, "the medium's library"));
      // A container media are put into changes; a location they are sent
      // to or taken from is asked as a policy's places are.
      else if (key == "containerId")
        need(one(Kind::Container, id, kManageOnly, "the container the task names"));
      else if (key == "destinationLocationId" || key == "exportLocationId")
        need(exportLocationCover(id, "an export location the task sends media to"));
      else if (key == "sourceLocationId")
        need(exportsFromLibrary(look, j) ? taskLibrary(look, kind, id, 0, "the library the task exports from")
                                         : exportLocationCover(id, "an export location the task takes media from"));
    }
    // A destination named by its text where no id names it.
    if (j.contains("destinationName") && j["destinationName"].is_string() &&
        !(j.contains("destinationLocationId") && j["destinationLocationId"].is_number_integer() &&
          j["destinationLocationId"].get<int64_t>() != 0))
      if (const std::string name = j["destinationName"].get<std::string>(); !name.empty())
        need(namedLocationCover(look, name, "the export location the task names as its destination"));
    if (j.contains("mediaIds") && j["mediaIds"].is_array()) {
      // An export of media through media movement: the right on media
      // movement policies in general, as every path that stores one asks.
      need(one(Kind::MovementPolicy, 0, kManageOnly, "media movement policies in general (an export task)"));
      for (const auto& id : j["mediaIds"])
        if (id.is_number_integer())
          need(id.get<int64_t>() > 0 ? taskLibrary(look, kind, 0, id.get<int64_t>(), "the medium's library")
                                     : nothing("the task names medium " + id.dump()));
      // A recall takes each medium back from the location it was exported
      // to, whatever location the task names.
      if (isRecall(j))
        for (const auto& id : j["mediaIds"])
          if (id.is_number_integer())
            for (int64_t location : look.columns("MMMedia", "MediaId", id.get<int64_t>(), "ExportLocationId"))
              if (location > 0) need(exportLocationCover(location, "the location a recalled medium was exported to"));
    }
    // A container name pattern is containers the task makes: the right on
    // every container, which container control's add asks.
    if (j.contains("containerPattern") && j["containerPattern"].is_string() &&
        !j["containerPattern"].get<std::string>().empty())
      need(one(Kind::Container, 0, kManageOnly, "the containers the task's name pattern makes"));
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
  Cover byEntity = type == 9    ? taskLibrary(look, kind, id, 0, "the library of the task")
                   : type == 46 ? taskLibrary(look, kind, 0, id, "the medium's library")
                                : entityOfType(look, type, id);
  return onlyOthers(byArgs) ? byEntity : both(byEntity, byArgs);
}

namespace {

// The source a criterion of type TYPE with FLAG and PARAM names: media
// movement on a source library, manage on a source export location;
// nothing for any other criterion.
Cover sourceOf(const Lookup& look, int64_t type, int64_t flag, int64_t place) {
  constexpr int64_t kSourceType = 2;
  constexpr int64_t kLibrary = 0x1, kExportLocation = 0x2, kShelfLibrary = 0x4;
  if (type != kSourceType) return Cover{};
  if (flag & (kLibrary | kShelfLibrary)) return libraryCover(look, place, {kMovement}, "a source library of the rule");
  if (flag & kExportLocation)
    return one(Kind::ExportLocation, place, kManageOnly, "a source export location of the rule");
  return Cover{};
}

// The sources of the stored rule RULE, as the request left its criteria.
Cover storedRuleSources(const Lookup& look, int64_t rule) {
  Cover c;
  for (int64_t entry : look.columns("HMRuleToSchema", "RuleId", rule, "EntryId")) {
    const auto value = [&](const char* column) {
      return look.column("HMRuleToSchema", "EntryId", entry, column).value_or(0);
    };
    c = both(c, sourceOf(look, value("SchemaType"), value("Flag"), value("Param")));
  }
  return c;
}

}  // namespace

Cover placeCover(const Lookup& look, int64_t type, int64_t value, const std::string& why) {
  constexpr int64_t kExportLocation = 2;
  if (value == 0) return Cover{};
  if (type == kExportLocation) return exportLocationCover(value, why);
  return libraryCover(look, value, {kMovement}, why);
}

Cover locationPlaceCover(const Lookup& look, int64_t location, const std::string& why) {
  if (location == 0) return Cover{};
  const std::optional<int64_t> type = look.column("HMLocation", "LocationId", location, "Type");
  const std::optional<int64_t> value = look.column("HMLocation", "LocationId", location, "Value");
  if (!type || !value) return nothing("media movement location " + std::to_string(location) + " has no row");
  return placeCover(look, *type, *value, why);
}

Cover sourceCover(const Lookup& look, const RowChange& criterion) {
  return sourceOf(look, intOf(criterion.value("SchemaType")), intOf(criterion.value("Flag")),
                  intOf(criterion.value("Param")));
}

Cover creationCover(const Lookup& look) {
  const Cover general = one(Kind::MovementPolicy, 0, kManageOnly, "media movement policies in general");
  Cover sources;
  for (const RowChange& c : look.changes()) {
    if (c.file != DbFileKind::Main || !c.inserted()) continue;
    if (c.table == "HMRuleToSchema") sources = both(sources, sourceCover(look, c));
    // A new policy takes media from every rule it uses, a stored one too
    // (a clone links the rules of the policy it copies).
    if (c.table == "HMPolicyToRule" && look.created(Kind::MovementPolicy, intOf(c.value("PolicyId"))))
      sources = both(sources, storedRuleSources(look, intOf(c.value("RuleId"))));
  }
  if (sources.ways.empty() && sources.problem.empty()) return general;
  // The binary policy control, the rule control and the XML create ask
  // media movement policies in general besides.
  if (look.request().is("onMsgTmPolicyControl") || look.request().is("onMsgTmRuleControl") ||
      look.request().is("0x766bbc4a"))
    return both(general, sources);
  return sources;
}

namespace {

// What covers creating the storage policy POLICY (a dependent storage policy
// made for a storage pool's new store): the storage configuration, or the
// deduplication right on the storage policy of the store each new copy of
// it writes to.
Cover storagePolicyCreation(const Lookup& look, int64_t policy) {
  Cover stores;
  for (const RowChange& c : look.changes()) {
    if (c.file != DbFileKind::Main || !c.inserted() || c.table != "archGroupCopy" ||
        intOf(c.value("archGroupId")) != policy)
      continue;
    const int64_t store = intOf(c.value("SIDBStoreId"));
    if (store == 0) continue;
    // The copies that write to the store, but the new policy's own.
    for (int64_t copy : look.columns("archCopySIDBStore", "SIDBStoreId", store, "CopyId")) {
      const std::optional<int64_t> owner = look.column("archGroupCopy", "id", copy, "archGroupId");
      if (!owner || *owner == policy || look.created(Kind::StoragePolicy, *owner)) continue;
      stores = both(stores, one(Kind::StoragePolicy, *owner, {kDedup},
                                "the storage policy of the store the new policy writes to"));
    }
  }
  return stores.ways.empty() ? storage() : either(storage(), stores);
}

// Media movement on the library of each medium the export tasks through
// media movement that the request stored name (a library's export into a
// new container or location); nothing when it stored none.
Cover exportedMedia(const Lookup& look) {
  constexpr int64_t kMovementTask = 14;
  Cover c;
  for (const RowChange& row : look.changes()) {
    if (row.file != DbFileKind::Main || !row.inserted() || row.table != "Tasks" ||
        intOf(row.value("kind")) != kMovementTask)
      continue;
    const nlohmann::json args = nlohmann::json::parse(textOf(row.value("arguments")), nullptr, false);
    if (!args.is_object() || !args.contains("mediaIds") || !args["mediaIds"].is_array()) continue;
    for (const auto& id : args["mediaIds"])
      c = both(c, id.is_number_integer() && id.get<int64_t>() > 0
                      ? libraryOfMedium(look, id.get<int64_t>(), {kMovement})
                      : nothing("the export task names medium " + id.dump()));
  }
  return c;
}

// What covers creating the export location or container of NEED's kind, by
// the right the request that makes it needs: an export location, whatever
// request makes it (export location control, an export, a policy's place,
// a medium placed there), the right to add one that export location
// control asks: on every location or administering every library; a
// container made by container control or an export of media (media
// control's, the binary export through media movement), the right to add
// one that container control asks: on every container; library control's
// for an export (media movement on the library of each medium it exports
// besides), a container only so; a container a policy update makes,
// managing each policy it updates.
Cover placeCreation(const Lookup& look, const Need& need) {
  const RequestContext& request = look.request();
  const Cover add = need.kind == Kind::Container ? one(Kind::Container, 0, kManageOnly, "every container")
                                                 : addLocationCover("a new export location");
  if (request.is("onMsgLibraryControl")) {
    const Cover exported = exportedMedia(look);
    if (exported.ways.empty() && exported.problem.empty())
      return need.kind == Kind::ExportLocation ? add : nothing("library control made a container for no export");
    return both(add, exported);
  }
  if (need.kind == Kind::ExportLocation || request.is("onMsgContainerControl") || request.is("onMsgMediaControl") ||
      request.is("onMsgPerformExportViaHaulMark"))
    return add;
  Cover updated;
  for (const RowChange& row : look.changes())
    if (row.file == DbFileKind::Main && row.table == "HMPolicy" && row.before.present && row.after.present)
      updated = both(updated, one(Kind::MovementPolicy, intOf(row.value("PolicyId")), kManageOnly,
                                  "the policy that takes the new place"));
  const Cover general = one(Kind::MovementPolicy, 0, kManageOnly, "media movement policies in general");
  return updated.ways.empty() ? general : either(general, updated);
}

}  // namespace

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
      // A new entity has no right of its own yet: what covers creating it.
      const Cover made = need.kind == Kind::MovementPolicy  ? creationCover(look)
                         : need.kind == Kind::StoragePolicy ? storagePolicyCreation(look, need.id)
                                                            : placeCreation(look, need);
      expanded = both(expanded, made);
    }
    out.ways.insert(out.ways.end(), expanded.ways.begin(), expanded.ways.end());
  }
  return out;
}

}  // namespace mm::oracle::rights
