// The row guard's declaration of the main file's tables (RowGuard.h): per
// table, and per kind of change, the entities a changed row belongs to and
// the rights any handler asks for such a change (so a user who holds the
// right a handler asks is never refused here), or that the table's rows
// are the request's own or belong to no entity.
//   - a library's rows: administer it (its management option bits, manage
//     besides; its name, enabled state and maintenance mode, manage alone;
//     a medium moved between libraries or groups, administer or manage; an
//     export, administer or media movement); a shelf library's, media
//     movement on it (its stored type decides); a new library, administer
//     every library (a shelf library, media movement on every library);
//   - a media agent's rows: manage it; a client's: manage the client or it
//     as a media agent, and any other client that answers to a name it
//     takes;
//   - export locations and containers: manage them; a new one, the add
//     right of its kind;
//   - a storage policy, its copies and deduplication stores: the storage
//     configuration, or the deduplication right on the storage policy (while
//     the media agent rule is on, managing a media agent of its data paths);
//   - a media movement policy, its rules and links: manage the policies
//     that hold them (a new one, or a rule no policy holds yet, every
//     policy); a place a policy names: the library (administer or media
//     movement) or export location it is;
//   - a data interface pair: the storage configuration, or manage both its
//     ends' clients (a change of one end's interface, that end's);
//   - a right granted: the entity the request made, or the same right held;
//   - settings of the whole central server: the storage configuration;
//   - a job's administrative row: the storage policy of the copy it works
//     on, or the storage configuration (without a copy, the job's other
//     rows, which its own question covers).
//   - a stored task: the entity it concerns (a library, with any of its
//     rights), and the places its document names (export locations,
//     containers), as a request that stores such a task asks them.
#include <strings.h>

#include <nlohmann/json.hpp>

#include "platform/movement/ExportLocationNames.h"
#include "platform/security/GuardEntities.h"
#include "platform/security/RowGuard.h"
#include "platform/security/SecurityRights.h"

namespace mm::security::rowguard {
namespace {

using mm::db::ChangedRow;

int64_t col(const ChangedRow& r, std::string_view column) { return intOf(r.value(column)); }
int64_t colBefore(const ChangedRow& r, std::string_view column) { return intOf(r.valueBefore(column)); }

// The libraries of every mount path a storage device is under.
Cover librariesOfDevice(int64_t device) {
  Cover c;
  for (int64_t path : columnsIn("MMMountPathToStorageDevice", "DeviceId", device, "MountPathId"))
    c = both(c, librariesOfMountPath(path, kAdmin));
  return c.ways.empty() && c.problem.empty() ? nothing("the device is under no mount path") : c;
}

// The library the row names in its LibraryId column.
Cover byLibraryColumn(const ChangedRow& r) { return library(col(r, "LibraryId"), kAdmin); }

Cover addExportLocation() {
  return either(entity(kEntityExportLocation, 0, kManageOnly), entity(kEntityLibrary, 0, kAdmin));
}

// The storage policy of the copy COPY: the storage configuration, or its
// deduplication right.
Cover copyPolicy(int64_t copy) {
  const std::optional<int64_t> policy = columnIn("archGroupCopy", "id", copy, "archGroupId");
  if (!policy) return nothing("copy " + std::to_string(copy) + " has no row");
  return either(storage(), storagePolicy(*policy, kDedupOnly));
}

// The settings of an entity by type and id: a library's, a medium's need
// administering the library.
Cover settingsOf(int64_t type, int64_t id) {
  if (type == 9) return library(id, kAdmin);
  if (type == 46) return libraryOfMedium(id, kAdmin);
  return entityOfType(type, id);
}

int64_t changedBits(const ChangedRow& r, std::string_view column) { return colBefore(r, column) ^ col(r, column); }

// A library's own row: administer it; its management option bits need
// manage besides; its name, enabled state and maintenance mode alone may be
// edited under manage.  A new library: administer every library (a shelf
// library: media movement on every library).
Cover libraryRow(const ChangedRow& r) {
  const int64_t id = col(r, "LibraryId");
  if (r.inserted())
    return col(r, "LibraryTypeId") == kShelfLibraryType ? entity(kEntityLibrary, 0, {kRightMediaMovement})
                                                        : entity(kEntityLibrary, 0, kAdmin);
  if (r.deleted()) return library(id, kAdmin);
  const std::set<std::string> columns = r.changedColumns();
  bool editOnly = true;
  for (const std::string& column : columns)
    editOnly = editOnly && (column == "LibraryEnabled" || column == "AliasName" ||
                            (column == "ExtendedAttributes" && (changedBits(r, "ExtendedAttributes") & ~int64_t{0x200}) == 0));
  Cover c = library(id, kAdmin);
  if (columns.count("ExtendedAttributes") && (changedBits(r, "ExtendedAttributes") & 0x800))
    c = both(c, library(id, kManageOnly));
  if (columns.count("LibraryAttribute") && (changedBits(r, "LibraryAttribute") & 0x30))
    c = both(c, library(id, kManageOnly));
  return editOnly ? either(c, library(id, kManageOnly)) : c;
}

// A medium: moved to another library, administer or manage it; placed or
// exported (its location, export location, container), administer or media
// movement on its library, or for the container alone the containers it
// leaves and enters, and managing an export location it is placed at;
// every other column, administer.  A new medium: its library and the
// location and container it is placed at.
Cover mediumRow(const ChangedRow& r) {
  const int64_t id = col(r, "LibraryId");
  if (r.inserted()) {
    Cover c = both(library(id, kAdmin), exportLocation(col(r, "ExportLocationId")));
    if (col(r, "ContainerId") > 0) c = both(c, entity(kEntityContainer, col(r, "ContainerId"), kManageOnly));
    return c;
  }
  if (r.deleted()) return library(id, kAdmin);
  const std::set<std::string> columns = r.changedColumns();
  if (columns.count("LibraryId")) return library(id, kAdminOrManage);
  Cover c;
  bool administer = false;
  for (const std::string& column : columns) {
    if (column == "SpareGroupId") {
      c = both(c, library(id, kAdminOrManage));
    } else if (column == "ExportLocationId" || column == "MediaLocation" || column == "LastExportTime") {
      c = both(c, library(id, kAdminOrMovement));
      if (column == "ExportLocationId") c = both(c, exportLocation(col(r, "ExportLocationId")));
    } else if (column == "ContainerId") {
      const int64_t left = colBefore(r, "ContainerId"), entered = col(r, "ContainerId");
      Cover byLibrary = library(id, kAdminOrMovement);
      Cover byContainers;
      if (entered != 0) {
        const Cover target = entity(kEntityContainer, entered, kManageOnly);
        byLibrary = both(byLibrary, target);
        byContainers = target;
      }
      if (left != 0) byContainers = both(byContainers, entity(kEntityContainer, left, kManageOnly));
      c = both(c, byContainers.ways.empty() ? byLibrary : either(byLibrary, byContainers));
    } else {
      administer = true;
    }
  }
  if (administer) c = both(c, library(id, kAdmin));
  return c;
}

// A barcode pattern: the storage configuration, or administer every
// library whose spare groups use it.
Cover patternRow(int64_t pattern) {
  Cover groups;
  for (int64_t group : columnsIn("MMSpareGroupToPatterns", "PatternId", pattern, "spareGroupId"))
    groups = both(groups, libraryOf("MMSpareGroup", "SpareGroupId", group, kAdmin));
  return groups.ways.empty() ? storage() : either(storage(), groups);
}

// A client: manage it (or it as a media agent); a name or host name it
// takes that another client answers to names that client too.
Cover clientRow(const ChangedRow& r) {
  const int64_t id = col(r, "id");
  Cover c = client(id);
  // A name given up needs no right on the clients that answer to it.
  if (r.seenAsItWas) return c;
  const std::set<std::string> columns = r.changedColumns();
  for (const char* column : {"name", "net_hostname"}) {
    if (!columns.count(column)) continue;
    const mm::db::SqlValue* taken = r.value(column);
    const auto* name = taken ? std::get_if<std::string>(taken) : nullptr;
    if (name == nullptr || name->empty()) continue;
    const mm::db::SqlResult others = mm::db::readInTurn(
        "SELECT id FROM APP_Client WHERE id <> ?1 AND (name = ?2 COLLATE NOCASE OR net_hostname = ?2 COLLATE NOCASE)",
        {id, *name});
    for (const mm::db::SqlRow& other : others.rows) c = both(c, client(intOf(&other.front())));
  }
  return c;
}

Cover accessPathRow(const ChangedRow& r) {
  const int64_t path = col(r, "IdxAccessPathId");
  Cover agents;
  for (int64_t id : {colBefore(r, "ClientId"), col(r, "ClientId")})
    if (id != 0) agents = both(agents, mediaAgent(id));
  const std::vector<int64_t> stores = columnsIn("IdxSIDBSubStore", "IdxAccessPathId", path, "SIDBStoreId");
  if (stores.empty()) return agents.ways.empty() ? storage() : either(storage(), agents);
  Cover c = agents;
  for (int64_t s : stores) c = both(c, store(s, kDedupOnly));
  return either(storage(), c);
}

Cover indexCache(int64_t cache) {
  Cover agents;
  for (int64_t id : columnsIn("IdxAccessPath", "IdxCacheId", cache, "ClientId")) agents = both(agents, mediaAgent(id));
  for (int64_t s : columnsIn("IdxSIDBSubStore", "IdxCacheId", cache, "SIDBStoreId")) agents = both(agents, store(s, kDedupOnly));
  return agents.ways.empty() ? storage() : either(storage(), agents);
}

Cover subStoreRow(const ChangedRow& r) {
  const std::set<std::string> columns = r.changedColumns();
  const bool recovery = columns.size() == 1 && columns.count("Status");
  Cover c = store(col(r, "SIDBStoreId"), recovery ? kDedupOrRecovery : kDedupOnly);
  if (r.inserted() || columns.count("ClientId"))
    for (int64_t id : {colBefore(r, "ClientId"), col(r, "ClientId")})
      if (id != 0) c = either(storage(), both(c, mediaAgent(id)));
  return c;
}

// A client's property: manage the client.  A "proxy host name" that takes
// a media agent's new host name follows that media agent's rename: managing
// the media agent that answers to it covers it too.
Cover clientPropRow(const ChangedRow& r) {
  Cover c = client(col(r, "componentNameId"));
  const mm::db::SqlValue* name = r.value("attrName");
  const auto* text = name ? std::get_if<std::string>(name) : nullptr;
  if (!r.wasPresent || !r.isPresent || text == nullptr || *text != "proxy host name" ||
      !r.changedColumns().count("attrVal"))
    return c;
  // The host name it takes, and the one it held (the same change seen from
  // the row as it was).
  for (const mm::db::SqlValue* value : {r.value("attrVal"), r.valueBefore("attrVal")}) {
    const auto* host = value ? std::get_if<std::string>(value) : nullptr;
    if (host == nullptr || host->empty()) continue;
    const mm::db::SqlResult agents =
        mm::db::readInTurn("SELECT id FROM APP_Client WHERE net_hostname = ?1 COLLATE NOCASE", {*host});
    for (const mm::db::SqlRow& agent : agents.rows) c = either(c, mediaAgent(intOf(&agent.front())));
  }
  return c;
}

Cover clientPropertyRow(const ChangedRow& r) {
  Cover c = client(col(r, "ClientId"));
  const mm::db::SqlValue* name = r.value("Name");
  const auto* text = name ? std::get_if<std::string>(name) : nullptr;
  if (r.isPresent && text && *text == "UpdateCacheAgentId") {
    const int64_t agent = col(r, "Value");
    if (agent != 0 && agent != 1) c = both(c, mediaAgent(agent));
  }
  return c;
}

Cover exportRequestRow(const ChangedRow& r) {
  return both(either(library(col(r, "LibraryId"), kAdminOrMovement), entity(kEntityMovementPolicy, 0, kManageOnly)),
              exportLocation(col(r, "ExportLocationId")));
}

Cover serverWide(const ChangedRow&) { return storage(); }

Cover movementPolicyRow(const ChangedRow& r) {
  return movementPolicy(r.inserted() ? 0 : col(r, "PolicyId"));
}

// A rule of media movement: every policy that holds it; one no policy holds
// yet, every policy.
Cover movementRule(int64_t rule) {
  Cover c;
  for (int64_t policy : columnsIn("HMPolicyToRule", "RuleId", rule, "PolicyId")) c = both(c, movementPolicy(policy));
  return c.ways.empty() && c.problem.empty() ? movementPolicy(0) : c;
}

// A place a media movement policy names: a library (type 1) or shelf
// library (4) with the media movement right, an export location (2).
Cover movementLocationRow(const ChangedRow& r) {
  const int64_t type = col(r, "Type");
  const int64_t place = col(r, "Value");
  if (type == 1 || type == 4) return library(place, kAdminOrMovement);
  if (type == 2) return exportLocation(place);
  return nothing("media movement location of type " + std::to_string(type));
}

// One end of a data interface pair: manage its client (every client for a
// group end); an end that names a group beside a client, every client too.
Cover pairEnd(int64_t clientId, int64_t groupId) {
  Cover c = client(clientId);
  if (groupId != 0 && clientId != 0) c = both(c, client(0));
  return c;
}

// A data interface pair: the storage configuration, or both its ends.  A
// change of one end's interface alone (a client's host name renamed in its
// pairs) asks that end.
Cover pipelineRow(const ChangedRow& r) {
  const Cover source = pairEnd(col(r, "srcClientId"), col(r, "srcClientGroupId"));
  const Cover destination = pairEnd(col(r, "destClientId"), col(r, "destClientGroupId"));
  const std::set<std::string> changed = r.changedColumns();
  if (!changed.empty() && changed == std::set<std::string>{"srcInterface"}) return either(storage(), source);
  if (!changed.empty() && changed == std::set<std::string>{"destInterface"}) return either(storage(), destination);
  return either(storage(), both(source, destination));
}

// A storage policy: the storage configuration, or the deduplication right
// on it.  A new one: the storage configuration, or the deduplication right
// on each policy whose store its copies write to (a storage pool's
// dependent policy, made with the pool's store).
Cover storagePolicyRow(const ChangedRow& r) {
  const int64_t id = col(r, "id");
  if (!r.inserted()) return either(storage(), storagePolicy(id, kDedupOnly));
  Cover hosts;
  for (int64_t copy : columnsIn("archGroupCopy", "archGroupId", id, "id"))
    for (int64_t store : columnsIn("archCopySIDBStore", "CopyId", copy, "SIDBStoreId"))
      for (int64_t other : columnsIn("archCopySIDBStore", "SIDBStoreId", store, "CopyId")) {
        const std::optional<int64_t> host = columnIn("archGroupCopy", "id", other, "archGroupId");
        if (host && *host != id) hosts = both(hosts, storagePolicy(*host, kDedupOnly));
      }
  return hosts.ways.empty() ? storage() : either(storage(), hosts);
}

// A right granted on an entity: the entity the request made (its insertion
// asked), or the same right held on it (no one grants what he does not
// hold).
Cover grantedRightRow(const ChangedRow& r) {
  return entity(static_cast<int>(col(r, "EntityCode")), col(r, "EntityId"), {static_cast<int>(col(r, "RightId"))});
}

int64_t numberIn(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string textIn(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The places a stored task's document (JSON, walked whole) names for its
// work, as the task service will read them: the export locations it sends
// media to (by id, by the name a library operation's entry keeps, by a
// scheduled operation's location element 4118, by a destination's name
// where no id names it), the location a recalled medium was exported to,
// and the containers media are put into (by id; a name pattern makes
// containers, which needs the right on every container).
Cover documentPlaces(const nlohmann::json& j) {
  constexpr int kLocationElement = 4118;
  constexpr int64_t kRecallOperation = 142;
  Cover c;
  if (j.is_array()) {
    for (const nlohmann::json& item : j) c = both(c, documentPlaces(item));
    return c;
  }
  if (!j.is_object()) return c;
  for (const char* key : {"destinationLocationId", "exportLocationId"})
    if (const int64_t location = numberIn(j, key); location > 0) c = both(c, exportLocation(location));
  c = both(c, locationNamed(textIn(j, "exportLocation")));
  if (numberIn(j, "element") == kLocationElement) c = both(c, locationNamed(textIn(j, "value")));
  if (numberIn(j, "destinationLocationId") == 0) c = both(c, locationNamed(textIn(j, "destinationName")));
  if (const auto media = j.find("mediaIds"); media != j.end() && media->is_array() &&
                                             numberIn(j, "operation") == kRecallOperation)
    for (const nlohmann::json& medium : *media)
      if (medium.is_number_integer())
        for (int64_t location : columnsIn("MMMedia", "MediaId", medium.get<int64_t>(), "ExportLocationId"))
          c = both(c, exportLocation(location));
  if (const int64_t container = numberIn(j, "containerId"); container > 0)
    c = both(c, entity(kEntityContainer, container, kManageOnly));
  if (!textIn(j, "containerPattern").empty()) c = both(c, entity(kEntityContainer, 0, kManageOnly));
  for (const auto& [key, value] : j.items())
    if (value.is_structured()) c = both(c, documentPlaces(value));
  return c;
}

// A stored task: the entity it concerns, with the weakest right any request
// that stores such a task asks of it, and the places its document names.
// Work withdrawn or moved on by its service (a row deleted, its state
// changed) acts on nothing new: not asked.  A document that is not JSON (a
// task service request kept as the service's own text) names no place the
// guard reads.
Cover taskRow(const ChangedRow& r) {
  const std::set<std::string> columns = r.changedColumns();
  if (r.deleted() || (!r.inserted() && !columns.count("arguments") && !columns.count("entityType") &&
                      !columns.count("entityId")))
    return unasked();
  Cover c;
  if (const int64_t type = col(r, "entityType"); type != 0) c = entityOfType(type, col(r, "entityId"));
  const mm::db::SqlValue* arguments = r.value("arguments");
  const auto* text = arguments ? std::get_if<std::string>(arguments) : nullptr;
  if (text != nullptr) {
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_discarded()) c = both(c, documentPlaces(document));
  }
  return c.ways.empty() && c.problem.empty() ? unasked() : c;
}

// A job's reservation of a resource: released with the job's link to it,
// whose own row is asked; noted so that a look-up finds it as it was.
Cover reservationRow(const ChangedRow&) { return unasked(); }

}  // namespace

const std::map<std::string, TableRule, std::less<>>& entityTables() {
  static const std::map<std::string, TableRule, std::less<>> rules = {
      {"MMLibrary", libraryRow},
      {"MMMedia", mediumRow},
      {"MMSpareGroup", byLibraryColumn},
      // A link of a spare group to a barcode pattern: the storage
      // configuration (the pattern's own control), or administer the group's
      // library and every library whose groups use the pattern.
      {"MMSpareGroupToPatterns",
       [](const ChangedRow& r) {
         Cover c = libraryOf("MMSpareGroup", "SpareGroupId", col(r, "spareGroupId"), kAdmin);
         for (int64_t group : columnsIn("MMSpareGroupToPatterns", "PatternId", col(r, "PatternId"), "spareGroupId"))
           if (group != col(r, "spareGroupId")) c = both(c, libraryOf("MMSpareGroup", "SpareGroupId", group, kAdmin));
         return either(storage(), c);
       }},
      {"MMDrive", [](const ChangedRow& r) { return libraryOf("MMMasterPool", "MasterPoolId", col(r, "MasterPoolId"), kAdmin); }},
      {"MMDrivePool",
       [](const ChangedRow& r) { return libraryOf("MMMasterPool", "MasterPoolId", col(r, "MasterPoolId"), kAdmin); }},
      {"MMMasterPool", byLibraryColumn},
      {"MMDriveController", [](const ChangedRow& r) { return libraryOfDrive(col(r, "DriveId"), kAdmin); }},
      {"MMLibraryController", byLibraryColumn},
      {"MMMountPath", byLibraryColumn},
      {"MMBay", byLibraryColumn},
      {"MMSlot", [](const ChangedRow& r) { return libraryOf("MMBay", "BayId", col(r, "BayId"), kAdminOrManage); }},
      {"MMLibraryCAPForAction", byLibraryColumn},
      {"MMExportRequest", exportRequestRow},
      {"MMMediaRefreshing", [](const ChangedRow& r) { return libraryOfMedium(col(r, "MediaId"), kAdmin); }},
      {"MMMediaSide", [](const ChangedRow& r) { return libraryOfMedium(col(r, "MediaId"), kAdmin); }},
      {"MMVolume",
       [](const ChangedRow& r) {
         if (const int64_t medium = col(r, "MediaId")) return libraryOfMedium(medium, kAdmin);
         if (const int64_t path = col(r, "CurrMountPathId")) return librariesOfMountPath(path, kAdmin);
         return nothing("the volume names no medium or mount path");
       }},
      {"MMDeviceController", [](const ChangedRow& r) { return librariesOfDevice(col(r, "DeviceId")); }},
      {"MMDevice", [](const ChangedRow& r) { return librariesOfDevice(col(r, "DeviceId")); }},
      {"archChunk",
       [](const ChangedRow& r) {
         const std::optional<int64_t> medium = columnIn("MMVolume", "VolumeId", col(r, "volumeId"), "MediaId");
         if (!medium) return nothing("the chunk's volume has no row");
         return libraryOfMedium(*medium, kAdmin);
       }},
      {"archChunkMapping",
       [](const ChangedRow& r) {
         const std::optional<int64_t> volume = columnIn("archChunk", "id", col(r, "archChunkId"), "volumeId");
         const std::optional<int64_t> medium = volume ? columnIn("MMVolume", "VolumeId", *volume, "MediaId") : std::nullopt;
         if (!medium) return nothing("the mapped chunk's volume has no row");
         return libraryOfMedium(*medium, kAdmin);
       }},
      {"MMResourceToJob",
       [](const ChangedRow& r) {
         const std::optional<int64_t> drive = columnIn("MMResource", "ReservationId", col(r, "ReservationId"), "DriveId");
         if (!drive || *drive == 0) return nothing("the reservation names no drive");
         return libraryOfDrive(*drive, kAdmin);
       }},
      {"IdxPool",
       [](const ChangedRow& r) {
         Cover agents;
         for (int64_t cache : columnsIn("IdxCache", "IdxPoolId", col(r, "IdxPoolId"), "IdxCacheId"))
           for (int64_t id : columnsIn("IdxAccessPath", "IdxCacheId", cache, "ClientId")) agents = both(agents, mediaAgent(id));
         return agents.ways.empty() ? storage() : either(storage(), agents);
       }},
      {"JMAdminJobInfoTable",
       [](const ChangedRow& r) {
         const int64_t copy = col(r, "archGrpCopyID");
         if (copy == 0) return unasked();
         const std::optional<int64_t> policy = columnIn("archGroupCopy", "id", copy, "archGroupId");
         return policy ? either(storage(), storagePolicy(*policy, kDedupOrRecovery)) : storage();
       }},
      {"MMEntityProp", [](const ChangedRow& r) { return settingsOf(col(r, "EntityType"), col(r, "EntityId")); }},
      {"APP_CredentialAssoc", [](const ChangedRow& r) { return settingsOf(col(r, "entityType"), col(r, "entityId")); }},
      {"MMEntityAction",
       [](const ChangedRow& r) {
         const int64_t type = col(r, "EntityType"), id = col(r, "EntityId");
         if (type == 10 || type == 11) return mediaAgent(id);
         if (type == 3) return store(id, kDedupOnly);
         return nothing("a delayed action on entity type " + std::to_string(type));
       }},
      {"MMConfigs", serverWide},
      {"MMDriveType", serverWide},
      {"MMMediaType", serverWide},
      {"MMLibraryType", serverWide},
      {"MMSanSwitch", serverWide},
      {"APP_DomionProp", serverWide},
      {"archPipelineConfig", serverWide},
      {"archPipeline", pipelineRow},
      {"archGroup", storagePolicyRow},
      {"Registry", serverWide},
      {"SecEntityRights", grantedRightRow},
      {"MMResource", reservationRow},
      {"HMPolicy", movementPolicyRow},
      {"HMPolicyToRule", [](const ChangedRow& r) { return movementPolicy(col(r, "PolicyId")); }},
      {"HMPolicyToCopy", [](const ChangedRow& r) { return movementPolicy(col(r, "PolicyId")); }},
      {"HMRule", [](const ChangedRow& r) { return movementRule(col(r, "RuleId")); }},
      {"HMRuleToSchema", [](const ChangedRow& r) { return movementRule(col(r, "RuleId")); }},
      {"HMLocation", movementLocationRow},
      {"archFile", serverWide},
      {"MMBarCodePatterns", [](const ChangedRow& r) { return patternRow(col(r, "PatternId")); }},
      {"MMBarCodePatternConditions", [](const ChangedRow& r) { return patternRow(col(r, "PatternId")); }},
      {"MMHost", [](const ChangedRow& r) { return mediaAgent(col(r, "ClientId")); }},
      {"APP_Client", clientRow},
      {"APP_ClientProp", clientPropRow},
      {"ClientProperty", clientPropertyRow},
      {"ClientRegistryKeys", [](const ChangedRow& r) { return client(col(r, "ClientId")); }},
      {"MMNFSCache", [](const ChangedRow& r) { return mediaAgent(col(r, "ClientId")); }},
      {"MMPowerMgmtHost", [](const ChangedRow& r) { return mediaAgent(col(r, "HostId")); }},
      {"APP_Application", [](const ChangedRow& r) { return mediaAgent(col(r, "clientId")); }},
      {"IdxAccessPath", accessPathRow},
      {"IdxCache", [](const ChangedRow& r) { return indexCache(col(r, "IdxCacheId")); }},
      {"IdxSIDBStore", [](const ChangedRow& r) { return store(col(r, "SIDBStoreId"), kDedupOnly); }},
      {"IdxSIDBSubStore", subStoreRow},
      {"IdxSIDBStoreState",
       [](const ChangedRow& r) { return either(storage(), store(col(r, "SIDBStoreId"), kDedupOnly)); }},
      {"archCopySIDBStore", [](const ChangedRow& r) { return copyPolicy(col(r, "CopyId")); }},
      {"archGroupCopy",
       [](const ChangedRow& r) { return either(storage(), storagePolicy(col(r, "archGroupId"), kDedupOnly)); }},
      {"archAgingRule", [](const ChangedRow& r) { return copyPolicy(col(r, "copyId")); }},
      {"MMDataPath", [](const ChangedRow& r) { return copyPolicy(col(r, "CopyId")); }},
      {"MMExportLocation",
       [](const ChangedRow& r) {
         if (r.inserted()) return addExportLocation();
         return either(exportLocation(col(r, "ExportLocationId")), entity(kEntityLibrary, 0, kAdmin));
       }},
      // A container: manage it.  A new one is asked through the media placed
      // in it (their libraries), as the request that makes it asks.
      {"MMContainer",
       [](const ChangedRow& r) {
         if (r.inserted()) return unasked();
         return entity(kEntityContainer, col(r, "ContainerId"), kManageOnly);
       }},
      {"Tasks", taskRow},
      {"HMIronMountainCustomerId", [](const ChangedRow&) { return entity(kEntityMovementPolicy, 0, kManageOnly); }},
  };
  return rules;
}

const std::set<std::string, std::less<>>& ownTables() {
  static const std::set<std::string, std::less<>> own = {
      // The data layer's bookkeeping: records held until they move to the
      // platform file.
      "PendingPlatformRecords",
      // Rows that follow the request's other rows, which name the entity:
      // the validity of a file's copy follows the chunks changed, an update
      // agent's status its clients' rows, a subclient's property and names
      // the store or media agent it serves, a job's rows the job's own
      // question.
      "archFileCopy",
      "UpdateAgentCacheStatus",
      "APP_BackupSetName",
      "APP_WexType",
      "APP_SubClientProp",
      "JMJobInfo",
      "TM_JobOptions",
      // The console's browser sessions: the user's own.
      "BrowserSessions",
      // A schedule (its document keeps when a task runs, the task being
      // its own row) and a queued item of the work queue (a client's work,
      // which the request that queues it asks): no entity's.
      "Schedules",
      "WorkQueue",
  };
  return own;
}

std::optional<std::pair<int, int64_t>> entityMade(const ChangedRow& row) {
  if (row.table == "MMLibrary") return std::make_pair(kEntityLibrary, col(row, "LibraryId"));
  if (row.table == "MMExportLocation") return std::make_pair(kEntityExportLocation, col(row, "ExportLocationId"));
  if (row.table == "MMContainer") return std::make_pair(kEntityContainer, col(row, "ContainerId"));
  if (row.table == "HMPolicy") return std::make_pair(kEntityMovementPolicy, col(row, "PolicyId"));
  if (row.table == "archGroup") return std::make_pair(kEntityStoragePolicy, col(row, "id"));
  return std::nullopt;
}

}  // namespace mm::security::rowguard
