// The rights oracle's map for the rows of the main file (RightsRules.h):
// per table, and per kind of change (insert, update of which columns,
// delete), the entities that cover a changed row and the rights that may
// change each of them.
#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle::rights {
namespace {

const std::vector<int> kAdmin = {kAdminister};
const std::vector<int> kManageOnly = {kManage};
const std::vector<int> kAdminOrManage = {kAdminister, kManage};
const std::vector<int> kAdminOrMovement = {kAdminister, kMovement};
const std::vector<int> kMovementOnly = {kMovement};
const std::vector<int> kAnyLibraryRight = {kAdminister, kManage, kMovement};
const std::vector<int> kDedupOnly = {kDedup};
const std::vector<int> kDedupOrRecovery = {kDedup, kRecovery};

// The columns of an updated row whose values differ.
std::set<std::string> changedColumns(const RowChange& r) {
  std::set<std::string> out;
  if (!r.before.present || !r.after.present) return out;
  for (size_t i = 0; i < r.columns.size() && i < r.before.values.size() && i < r.after.values.size(); ++i)
    if (!(r.before.values[i] == r.after.values[i])) out.insert(r.columns[i]);
  return out;
}

// The bits of COLUMN that differ between before and after.
int64_t changedBits(const RowChange& r, const char* column) {
  return intOf(r.valueBefore(column)) ^ intOf(r.value(column));
}

// Both libraries of a row that moved from one library to another (or the
// one it stays in), each with one of RIGHTS.
Cover librariesOfRow(const Lookup& l, const RowChange& r, const std::vector<int>& rights, const char* what) {
  const int64_t now = intOf(r.value("LibraryId"));
  Cover c = libraryCover(l, now, rights, std::string("the ") + what + "'s library");
  if (r.before.present && r.after.present && intOf(r.valueBefore("LibraryId")) != now)
    c = both(c, libraryCover(l, intOf(r.valueBefore("LibraryId")), rights, std::string("the library the ") + what +
                                                                                " left"));
  return c;
}

// A library's own row, as library control changes it: administer it; its
// management option bits (4 and 5 of the option bits, 11 of the extended
// bits) need the manage right besides.  A new library: a shelf library
// installed (media movement on every library), any other every library
// administered.  (The library's XML edit has a rule of its own.)
Cover libraryRow(const Lookup& l, const RowChange& r) {
  const int64_t library = intOf(r.value("LibraryId"));
  if (r.inserted()) {
    constexpr int64_t kShelfLibraryType = 8;
    return intOf(r.value("LibraryTypeId")) == kShelfLibraryType
               ? one(Kind::Library, 0, kMovementOnly, "a new shelf library: every library of the domain")
               : one(Kind::Library, 0, kAdmin, "a new library: every library of the domain");
  }
  if (r.deleted() || l.shelf(library)) return libraryCover(l, library, kAdmin, "the library");
  Cover c = libraryCover(l, library, kAdmin, "the library");
  const std::set<std::string> columns = changedColumns(r);
  if (columns.count("ExtendedAttributes") && (changedBits(r, "ExtendedAttributes") & 0x800))
    c = both(c, libraryCover(l, library, kManageOnly, "the library's extended bit 11"));
  if (columns.count("LibraryAttribute") && (changedBits(r, "LibraryAttribute") & 0x30))
    c = both(c, libraryCover(l, library, kManageOnly, "the library's option bits 4 and 5"));
  return c;
}

// A library's row as its XML edit changes it: its enabled state, its
// maintenance mode (bit 9 of the extended bits) and its name, under the
// manage right alone; the edit changes nothing else.
Cover libraryXmlEditRow(const Lookup& l, const RowChange& r) {
  const int64_t library = intOf(r.value("LibraryId"));
  if (r.inserted() || r.deleted()) return nothing("the library's XML edit neither makes nor removes a library");
  for (const std::string& column : changedColumns(r)) {
    const bool edited = column == "LibraryEnabled" || column == "AliasName" ||
                        (column == "ExtendedAttributes" && (changedBits(r, "ExtendedAttributes") & ~int64_t{0x200}) == 0);
    if (!edited) return nothing("the library's XML edit changes only the enabled state, maintenance mode and name, not " + column);
  }
  return libraryCover(l, library, kManageOnly, "the library the XML edit changes");
}

// The export location and the container a medium is placed at when it is
// made: manage each.
Cover placedAt(const RowChange& r) {
  Cover c = exportLocationCover(intOf(r.value("ExportLocationId")), "the export location the new medium is at");
  if (const int64_t container = intOf(r.value("ContainerId")); container > 0)
    c = both(c, one(Kind::Container, container, kManageOnly, "the container the new medium is in"));
  return c;
}

// A medium.  Moved to another library (the library change of media, the
// move operations) or to another group: administer or manage both libraries;
// exported or placed (its location, export location, container): administer
// or media movement on its library, or, for the container alone, the
// containers it leaves and enters; an export location it is placed at,
// managing that location too; every other column: administer.  A new
// medium: its library, and the location and container it is placed at.
Cover mediumRow(const Lookup& l, const RowChange& r) {
  if (r.inserted()) return both(librariesOfRow(l, r, kAdmin, "medium"), placedAt(r));
  if (r.deleted()) return librariesOfRow(l, r, kAdmin, "medium");
  const std::set<std::string> columns = changedColumns(r);
  if (columns.count("LibraryId")) return librariesOfRow(l, r, kAdminOrManage, "medium");
  const int64_t library = intOf(r.value("LibraryId"));
  Cover c;
  bool administer = false;
  for (const std::string& column : columns) {
    if (column == "SpareGroupId") {
      c = both(c, libraryCover(l, library, kAdminOrManage, "the medium's library (its group)"));
    } else if (column == "ExportLocationId" || column == "MediaLocation" || column == "LastExportTime") {
      c = both(c, libraryCover(l, library, kAdminOrMovement, "the medium's library (an export)"));
      if (column == "ExportLocationId")
        c = both(c, exportLocationCover(intOf(r.value("ExportLocationId")), "the export location the medium is placed at"));
    } else if (column == "ContainerId") {
      // Into a container: the medium's library with the container entered
      // (an export, a placement), or both containers (a move between them).
      const int64_t left = intOf(r.valueBefore("ContainerId")), entered = intOf(r.value("ContainerId"));
      Cover byLibrary = libraryCover(l, library, kAdminOrMovement, "the medium's library (its container)");
      Cover byContainers;
      if (entered != 0) {
        const Cover target = one(Kind::Container, entered, kManageOnly, "the container the medium enters");
        byLibrary = both(byLibrary, target);
        byContainers = target;
      }
      if (left != 0) byContainers = both(byContainers, one(Kind::Container, left, kManageOnly, "the container the medium leaves"));
      c = both(c, either(byLibrary, byContainers));
    } else {
      administer = true;
    }
  }
  if (administer) c = both(c, libraryCover(l, library, kAdmin, "the medium's library"));
  return c;
}

// A barcode pattern (or its conditions): the storage configuration, or
// administer every library whose spare groups use it.
Cover patternRow(const Lookup& l, int64_t pattern) {
  Cover groups;
  for (int64_t group : l.columns("MMSpareGroupToPatterns", "PatternId", pattern, "spareGroupId"))
    groups = both(groups, libraryOf(l, "MMSpareGroup", "SpareGroupId", group, kAdmin, "spare group using the pattern"));
  return groups.ways.empty() ? storage() : either(storage(), groups);
}

// A link of a spare group to a barcode pattern: administer the group's
// library and every library whose groups use the pattern (a pattern that
// another library labels with is that library's too).
Cover patternLinkRow(const Lookup& l, const RowChange& r) {
  Cover c = libraryOf(l, "MMSpareGroup", "SpareGroupId", intOf(r.value("spareGroupId")), kAdmin, "spare group");
  for (int64_t group : l.columns("MMSpareGroupToPatterns", "PatternId", intOf(r.value("PatternId")), "spareGroupId"))
    if (group != intOf(r.value("spareGroupId")))
      c = both(c, libraryOf(l, "MMSpareGroup", "SpareGroupId", group, kAdmin, "another spare group using the pattern"));
  return c;
}

// A link of a media movement policy to a storage policy copy: manage the
// policy.  (A new policy is linked to every storage policy's copies unless
// the request names some, so the rows cannot tell an asked link from the
// default one: the copy's own right is the area's to check.)
// A copy linked to a media movement policy: manage the policy, and see the
// copy's storage policy (any right on it lets a user see it, as
// SecVisibleStoragePolicies has it), as an association naming the copy
// asks; a link taken away, the policy alone.
Cover policyCopyRow(const Lookup&, const RowChange& r) {
  static const std::vector<int> kAnyStoragePolicyRight = {kAdminister, kRecovery, kManage, kMovement, kDedup};
  const Cover policy = one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the media movement policy");
  if (r.deleted()) return policy;
  return both(policy, one(Kind::StoragePolicy, intOf(r.value("ArchGroupId")), kAnyStoragePolicyRight,
                          "the storage policy of the copy linked"));
}

// A media movement policy: manage it; and each place it is given (its
// destination, in-transit location and container, on a new policy or where
// the change sets them), the right on that place, whatever right on
// policies the user holds.
Cover movementPolicyRow(const Lookup& l, const RowChange& r) {
  Cover c = one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the media movement policy");
  if (r.deleted()) return c;
  const std::set<std::string> columns = changedColumns(r);
  auto given = [&](const char* column) { return r.inserted() || columns.count(column) > 0; };
  if (given("DestinationId"))
    c = both(c, locationPlaceCover(l, intOf(r.value("DestinationId")), "the policy's destination"));
  if (given("InTransitId"))
    c = both(c, locationPlaceCover(l, intOf(r.value("InTransitId")), "the policy's in-transit location"));
  if (given("ContainerId") && intOf(r.value("ContainerId")) > 0)
    c = both(c, one(Kind::Container, intOf(r.value("ContainerId")), kManageOnly, "the policy's container"));
  return c;
}

// The media agent and the client of an index cache access path; for a
// deduplication partition's path also the store's storage policy.
Cover accessPathRow(const Lookup& l, const RowChange& r) {
  const int64_t path = intOf(r.value("IdxAccessPathId"));
  Cover agents;
  for (int64_t client : {intOf(r.valueBefore("ClientId")), intOf(r.value("ClientId"))})
    if (client != 0) agents = both(agents, mediaAgentCover(client, "the media agent of the access path"));
  const std::vector<int64_t> stores = l.columns("IdxSIDBSubStore", "IdxAccessPathId", path, "SIDBStoreId");
  if (stores.empty()) return either(storage(), agents);
  Cover c = agents;
  for (int64_t store : stores) c = both(c, storeCover(l, store, kDedupOnly));
  return either(storage(), c);
}

// An index cache or pool: the storage configuration, or manage the media
// agents of its access paths.
Cover indexCacheRow(const Lookup& l, int64_t cache) {
  Cover c = storage();
  Cover agents;
  for (int64_t client : l.columns("IdxAccessPath", "IdxCacheId", cache, "ClientId"))
    agents = both(agents, mediaAgentCover(client, "the index cache's media agent"));
  for (int64_t store : l.columns("IdxSIDBSubStore", "IdxCacheId", cache, "SIDBStoreId"))
    agents = both(agents, storeCover(l, store, kDedupOnly));
  return agents.ways.empty() ? c : either(c, agents);
}

// A client: manage it (or it as a media agent); a name or host name it takes
// that another client holds names that client too.
Cover clientRow(const Lookup& l, const RowChange& r) {
  const int64_t client = intOf(r.value("id"));
  Cover c = clientCover(client, "the client");
  const std::set<std::string> columns = changedColumns(r);
  // A client's name and host name are one set of names: every other client
  // that answers to the new one, in either column, is reached.
  for (const char* column : {"name", "net_hostname"}) {
    if (!columns.count(column)) continue;
    for (const int64_t holder : l.otherClientsAnswering(textOf(r.value(column)), client))
      c = both(c, clientCover(holder, std::string("a client that answers to the ") + column + " it takes"));
  }
  return c;
}

// The settings of the entity an entity property or credential names by its
// entity type (the console's numbering) and id: a library's, a medium's or
// a mount path's need administering the library; any other entity's what
// its records need (entityOfType).
Cover settingsOf(const Lookup& l, int64_t type, int64_t id) {
  switch (type) {
    case 9: return libraryCover(l, id, kAdmin, "the library whose settings change");
    case 46: return libraryOfMedium(l, id, kAdmin);
    default: return entityOfType(l, type, id);
  }
}

// The storage policy of the copy COPY: the storage configuration, or its
// deduplication right.
Cover copyPolicyCover(const Lookup& l, int64_t copy) {
  const std::optional<int64_t> policy = l.column("archGroupCopy", "id", copy, "archGroupId");
  if (!policy) return nothing("copy " + std::to_string(copy) + " has no row");
  return either(storage(), one(Kind::StoragePolicy, *policy, kDedupOnly, "the copy's storage policy"));
}

using Rule = std::function<Cover(const Lookup&, const RowChange&)>;

Cover libraryColumn(const Lookup& l, const RowChange& r, const char* what) { return librariesOfRow(l, r, kAdmin, what); }

// Rules that name the entity by one column of the row itself.
Rule byLibraryColumn(const char* what) {
  return [what](const Lookup& l, const RowChange& r) { return libraryColumn(l, r, what); };
}

const std::map<std::string, Rule, std::less<>>& tables() {
  static const std::map<std::string, Rule, std::less<>> rules = {
      // A library and its parts: administer it.
      {"MMLibrary", libraryRow},
      {"MMMedia", mediumRow},
      {"MMSpareGroup", byLibraryColumn("spare group")},
      {"MMSpareGroupToPatterns", patternLinkRow},
      {"MMDrive", [](const Lookup& l, const RowChange& r) {
         return libraryOf(l, "MMMasterPool", "MasterPoolId", intOf(r.value("MasterPoolId")), kAdmin, "the drive's master pool");
       }},
      {"MMDrivePool", [](const Lookup& l, const RowChange& r) {
         return libraryOf(l, "MMMasterPool", "MasterPoolId", intOf(r.value("MasterPoolId")), kAdmin,
                          "the drive pool's master pool");
       }},
      {"MMMasterPool", byLibraryColumn("master pool")},
      {"MMDriveController", [](const Lookup& l, const RowChange& r) { return libraryOfDrive(l, intOf(r.value("DriveId")), kAdmin); }},
      {"MMLibraryController", byLibraryColumn("library controller")},
      {"MMMountPath", byLibraryColumn("mount path")},
      {"MMDeviceController",
       [](const Lookup& l, const RowChange& r) {
         Cover c;
         for (int64_t path : l.columns("MMMountPathToStorageDevice", "DeviceId", intOf(r.value("DeviceId")), "MountPathId"))
           c = both(c, librariesOfMountPath(l, path, kAdmin));
         return c.ways.empty() && c.problem.empty() ? nothing("the device is under no mount path") : c;
       }},
      {"MMDevice",
       [](const Lookup& l, const RowChange& r) {
         Cover c;
         for (int64_t path : l.columns("MMMountPathToStorageDevice", "DeviceId", intOf(r.value("DeviceId")), "MountPathId"))
           c = both(c, librariesOfMountPath(l, path, kAdmin));
         return c.ways.empty() && c.problem.empty() ? nothing("the device is under no mount path") : c;
       }},
      {"MMBay", byLibraryColumn("bay")},
      // A slot is emptied when its medium moves to another library.
      {"MMSlot",
       [](const Lookup& l, const RowChange& r) {
         return libraryOf(l, "MMBay", "BayId", intOf(r.value("BayId")), kAdminOrManage, "the slot's bay");
       }},
      {"MMLibraryCAPForAction", byLibraryColumn("library's CAP")},
      // An export: its library, and the export location it sends the media to.
      {"MMExportRequest",
       [](const Lookup& l, const RowChange& r) {
         return both(libraryCover(l, intOf(r.value("LibraryId")), kAdminOrMovement, "the exporting library"),
                     exportLocationCover(intOf(r.value("ExportLocationId")), "the export location of the export"));
       }},
      {"MMMediaRefreshing",
       [](const Lookup& l, const RowChange& r) { return libraryOfMedium(l, intOf(r.value("MediaId")), kAdmin); }},
      {"MMMediaSide",
       [](const Lookup& l, const RowChange& r) { return libraryOfMedium(l, intOf(r.value("MediaId")), kAdmin); }},
      {"MMVolume",
       [](const Lookup& l, const RowChange& r) {
         if (const int64_t medium = intOf(r.value("MediaId"))) return libraryOfMedium(l, medium, kAdmin);
         if (const int64_t path = intOf(r.value("CurrMountPathId"))) return librariesOfMountPath(l, path, kAdmin);
         return nothing("the volume names no medium or mount path");
       }},
      {"archChunk",
       [](const Lookup& l, const RowChange& r) {
         const std::optional<int64_t> medium = l.column("MMVolume", "VolumeId", intOf(r.value("volumeId")), "MediaId");
         if (!medium) return nothing("the chunk's volume has no row");
         return libraryOfMedium(l, *medium, kAdmin);
       }},
      {"archChunkMapping",
       [](const Lookup& l, const RowChange& r) {
         const std::optional<int64_t> volume = l.column("archChunk", "id", intOf(r.value("archChunkId")), "volumeId");
         const std::optional<int64_t> medium = volume ? l.column("MMVolume", "VolumeId", *volume, "MediaId") : std::nullopt;
         if (!medium) return nothing("the mapped chunk's volume has no row");
         return libraryOfMedium(l, *medium, kAdmin);
       }},
      // The validity of a file's copy follows the chunks of the medium changed.
      {"archFileCopy", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"MMResourceToJob",
       [](const Lookup& l, const RowChange& r) {
         const std::optional<int64_t> drive = l.column("MMResource", "ReservationId", intOf(r.value("ReservationId")), "DriveId");
         if (!drive || *drive == 0) return nothing("the reservation names no drive");
         return libraryOfDrive(l, *drive, kAdmin);
       }},
      // An entity's stored properties (a library's property subtypes, a
      // mount path's extended properties) and credentials: what changing
      // that entity's settings needs, administer for a library part.
      {"MMEntityProp",
       [](const Lookup& l, const RowChange& r) {
         return settingsOf(l, intOf(r.value("EntityType")), intOf(r.value("EntityId")));
       }},
      {"APP_CredentialAssoc",
       [](const Lookup& l, const RowChange& r) {
         return settingsOf(l, intOf(r.value("entityType")), intOf(r.value("entityId")));
       }},
      // A delayed action, in the table's own numbering of entities: the end
      // of a media agent's maintenance (10) needs managing the media agent;
      // the pruning of a deduplication store enabled again (3), the
      // deduplication right on its storage policy.
      {"MMEntityAction",
       [](const Lookup& l, const RowChange& r) -> Cover {
         const int64_t type = intOf(r.value("EntityType")), id = intOf(r.value("EntityId"));
         if (type == 10 || type == 11) return mediaAgentCover(id, "the media agent of the delayed action");
         if (type == 3) return storeCover(l, id, kDedupOnly);
         return nothing("a delayed action on entity type " + std::to_string(type) + " the oracle does not know");
       }},
      // Settings of the whole central server.
      {"MMConfigs", [](const Lookup&, const RowChange&) { return storage(); }},
      {"MMDriveType", [](const Lookup&, const RowChange&) { return storage(); }},
      {"MMMediaType", [](const Lookup&, const RowChange&) { return storage(); }},
      {"MMLibraryType", [](const Lookup&, const RowChange&) { return storage(); }},
      {"MMSanSwitch", [](const Lookup&, const RowChange&) { return storage(); }},
      // A document fetched from another domain's central server and kept
      // as a property of that domain: the storage configuration.
      {"APP_DomionProp", [](const Lookup&, const RowChange&) { return storage(); }},
      // The pipeline configuration value of an application: the storage
      // configuration.
      {"archPipelineConfig", [](const Lookup&, const RowChange&) { return storage(); }},
      {"archFile", [](const Lookup&, const RowChange&) { return storage(); }},
      {"MMBarCodePatterns", [](const Lookup& l, const RowChange& r) { return patternRow(l, intOf(r.value("PatternId"))); }},
      {"MMBarCodePatternConditions",
       [](const Lookup& l, const RowChange& r) { return patternRow(l, intOf(r.value("PatternId"))); }},
      // Media agents and clients: manage them.
      {"MMHost", [](const Lookup&, const RowChange& r) { return mediaAgentCover(intOf(r.value("ClientId")), "the media agent"); }},
      {"APP_Client", clientRow},
      {"APP_ClientProp",
       [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("componentNameId")), "the client"); }},
      // A client's property; the update cache agent it names (an agent
      // other than 0 and 1, which name none) is a media agent it takes its
      // updates from: manage that one too.
      {"ClientProperty",
       [](const Lookup&, const RowChange& r) {
         Cover c = clientCover(intOf(r.value("ClientId")), "the client");
         if (r.after.present && textOf(r.value("Name")) == "UpdateCacheAgentId") {
           const int64_t agent = intOf(r.value("Value"));
           if (agent != 0 && agent != 1) c = both(c, mediaAgentCover(agent, "the update cache agent it names"));
         }
         return c;
       }},
      {"ClientRegistryKeys", [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("ClientId")), "the client"); }},
      // The status of an update cache agent whose clients a request changed:
      // it follows the change of the client's own row.
      {"UpdateAgentCacheStatus", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"MMNFSCache", [](const Lookup&, const RowChange& r) { return mediaAgentCover(intOf(r.value("ClientId")), "the media agent"); }},
      // A media agent's power management as a cloud virtual machine: manage
      // the media agent.
      {"MMPowerMgmtHost", [](const Lookup&, const RowChange& r) { return mediaAgentCover(intOf(r.value("HostId")), "the media agent's power management"); }},
      // A media agent's file-system agent: manage the media agent.
      {"APP_Application",
       [](const Lookup&, const RowChange& r) {
         return mediaAgentCover(intOf(r.value("clientId")), "the media agent of the file-system agent");
       }},
      {"APP_BackupSetName", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"APP_WexType", [](const Lookup&, const RowChange&) { return byOthers(); }},
      // A property of a subclient (a deduplication database's backup
      // subclient) comes with the rows of the store or media agent it serves.
      {"APP_SubClientProp", [](const Lookup&, const RowChange&) { return byOthers(); }},
      // A data interface pair: the storage configuration, or each end: its
      // client, and for an end of a client group the right on every client
      // (a client right on the whole domain).  An update of one end alone (a
      // client's rename carried to the interface names of its pairs) needs
      // that end's.
      {"archPipeline",
       [](const Lookup&, const RowChange& r) {
         const std::set<std::string> columns = changedColumns(r);
         Cover ends;
         for (const char* side : {"src", "dest"}) {
           const std::string client = std::string(side) + "ClientId", group = std::string(side) + "ClientGroupId";
           const bool changed = columns.empty() || columns.count(client) || columns.count(group) ||
                                columns.count(std::string(side) + "Interface") || columns.count("status");
           if (!changed) continue;
           // The end as it was and as it is.
           for (const mm::db::SqlValue* id : {r.valueBefore(client), r.value(client)})
             if (intOf(id) != 0) ends = both(ends, clientCover(intOf(id), "a pair end's client"));
           if (intOf(r.valueBefore(group)) != 0 || intOf(r.value(group)) != 0)
             ends = both(ends, one(Kind::Client, 0, kManageOnly, "a pair end's client group: every client"));
         }
         if (ends.ways.empty()) return nothing("a pair whose ends name no client or client group");
         return either(storage(), ends);
       }},
      // Index caches: storage, or the media agents they are on.
      {"IdxAccessPath", accessPathRow},
      // A new one too: by the media agents of its access paths (those the
      // request made with it among them).
      {"IdxCache", [](const Lookup& l, const RowChange& r) { return indexCacheRow(l, intOf(r.value("IdxCacheId"))); }},
      {"IdxPool",
       [](const Lookup& l, const RowChange& r) {
         Cover c = storage();
         Cover agents;
         for (int64_t cache : l.columns("IdxCache", "IdxPoolId", intOf(r.value("IdxPoolId")), "IdxCacheId"))
           for (int64_t client : l.columns("IdxAccessPath", "IdxCacheId", cache, "ClientId"))
             agents = both(agents, mediaAgentCover(client, "the media agent of the pool's index cache"));
         return agents.ways.empty() ? c : either(c, agents);
       }},
      // Deduplication stores: the deduplication right on the copy's
      // storage policy; a partition marked for recovery: the recovery
      // right; an engine marked for resynchronisation: storage.
      {"IdxSIDBStore", [](const Lookup& l, const RowChange& r) { return storeCover(l, intOf(r.value("SIDBStoreId")), kDedupOnly); }},
      {"IdxSIDBSubStore",
       [](const Lookup& l, const RowChange& r) {
         const std::set<std::string> columns = changedColumns(r);
         const bool recovery = columns.size() == 1 && columns.count("Status");
         Cover c = storeCover(l, intOf(r.value("SIDBStoreId")), recovery ? kDedupOrRecovery : kDedupOnly);
         // A partition is on a media agent: manage it too when it is placed there.
         if (r.inserted() || columns.count("ClientId"))
           for (int64_t client : {intOf(r.valueBefore("ClientId")), intOf(r.value("ClientId"))})
             if (client != 0)
               c = either(storage(), both(c, mediaAgentCover(client, "the media agent of the partition")));
         return c;
       }},
      {"IdxSIDBStoreState", [](const Lookup&, const RowChange&) { return storage(); }},
      {"archCopySIDBStore",
       [](const Lookup& l, const RowChange& r) {
         Cover c = storage();
         if (const std::optional<int64_t> policy = l.column("archGroupCopy", "id", intOf(r.value("CopyId")), "archGroupId"))
           c = either(c, one(Kind::StoragePolicy, *policy, kDedupOnly, "the copy's storage policy"));
         return c;
       }},
      // A storage policy and its copies, their retention rules and data
      // paths: the storage configuration, or the deduplication right on the
      // storage policy; a new storage policy has no right of its own yet,
      // and is covered by what covers creating it (expandCreated).
      {"archGroupCopy",
       [](const Lookup&, const RowChange& r) {
         return either(storage(),
                       one(Kind::StoragePolicy, intOf(r.value("archGroupId")), kDedupOnly, "the copy's storage policy"));
       }},
      {"archGroup",
       [](const Lookup&, const RowChange& r) {
         return either(storage(), one(Kind::StoragePolicy, intOf(r.value("id")), kDedupOnly, "the storage policy"));
       }},
      {"archAgingRule", [](const Lookup& l, const RowChange& r) { return copyPolicyCover(l, intOf(r.value("copyId"))); }},
      {"MMDataPath", [](const Lookup& l, const RowChange& r) { return copyPolicyCover(l, intOf(r.value("CopyId"))); }},
      // A right given to the requesting user on an entity the request
      // created (the creator's rights): what covers creating that entity.
      // Any other right given or taken is no request's to change.
      {"SecEntityRights", [](const Lookup& l, const RowChange& r) {
         const int64_t code = intOf(r.value("EntityCode"));
         const int64_t id = intOf(r.value("EntityId"));
         for (const Kind kind : {Kind::StoragePolicy, Kind::MovementPolicy})
           if (r.inserted() && code == entityCode(kind) && l.created(kind, id))
             return one(kind, id, {}, "the entity the request created");
         return nothing("a right was given or taken");
       }},
      // Media movement.
      {"HMPolicy", movementPolicyRow},
      {"HMPolicyToRule",
       [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the media movement policy");
       }},
      {"HMPolicyToCopy", policyCopyRow},
      // Rules and locations are shared by policies: a new one is covered by
      // what covers creating a policy; a change of one by media movement in
      // general, or by managing every policy that uses it.
      {"HMRule",
       [](const Lookup& l, const RowChange& r) {
         if (r.inserted()) return creationCover(l);
         Cover users;
         for (int64_t policy : l.columns("HMPolicyToRule", "RuleId", intOf(r.value("RuleId")), "PolicyId"))
           users = both(users, one(Kind::MovementPolicy, policy, kManageOnly, "a policy that uses the rule"));
         Cover c = one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general");
         return users.ways.empty() ? c : either(c, users);
       }},
      {"HMRuleToSchema",
       [](const Lookup& l, const RowChange& r) {
         const int64_t rule = intOf(r.value("RuleId"));
         // A criterion of a rule the request created: what covers creating it.
         const bool newRule = std::any_of(l.changes().begin(), l.changes().end(), [&](const RowChange& c) {
           return c.inserted() && c.table == "HMRule" && intOf(c.value("RuleId")) == rule;
         });
         if (newRule) return creationCover(l);
         // A criterion of a rule that policies use: media movement in
         // general, or manage every policy that uses it; and a source the
         // rule now takes media from needs its own right whatever right on
         // policies the user holds.
         Cover users;
         for (int64_t policy : l.columns("HMPolicyToRule", "RuleId", rule, "PolicyId"))
           users = both(users, one(Kind::MovementPolicy, policy, kManageOnly, "a policy that uses the rule"));
         const Cover general = one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general");
         const Cover policies = users.ways.empty() && users.problem.empty() ? general : either(general, users);
         return r.deleted() ? policies : both(policies, sourceCover(l, r));
       }},
      // A new location row names a place a policy is given: the right on
      // that place, as the policy's own row asks it.
      {"HMLocation",
       [](const Lookup& l, const RowChange& r) {
         if (!r.inserted()) return one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general");
         return placeCover(l, intOf(r.value("Type")), intOf(r.value("Value")), "the place of the new location");
       }},
      {"HMIronMountainCustomerId",
       [](const Lookup&, const RowChange&) { return one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general"); }},
      {"HMAction", [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the action's policy");
       }},
      {"HMHistory", [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the history's policy");
       }},
      // An export location: manage it, or administer every library; a new
      // one needs the add right of export location control, whatever
      // request makes it (expandCreated).
      {"MMExportLocation",
       [](const Lookup&, const RowChange& r) {
         const Cover own =
             one(Kind::ExportLocation, intOf(r.value("ExportLocationId")), kManageOnly, "the export location");
         // A new one: what covers creating it (expandCreated).
         return r.inserted() ? own : either(own, one(Kind::Library, 0, kAdmin, "every library"));
       }},
      // A container: manage it; a new one: what covers creating it
      // (expandCreated).
      {"MMContainer",
       [](const Lookup&, const RowChange& r) {
         return one(Kind::Container, intOf(r.value("ContainerId")), kManageOnly, "the container");
       }},
      // Rows that record or schedule work: the entities they name.
      {"Tasks", workRow},
      {"Schedules",
       [](const Lookup& l, const RowChange& r) {
         // A schedule whose task is gone marked deleted (status -2) by the
         // schedule view: the schedules' own upkeep, which any user's view
         // does and which names no live entity.
         const nlohmann::json stored = nlohmann::json::parse(textOf(r.value("arguments")), nullptr, false);
         if (!r.inserted() && !r.deleted() && changedColumns(r) == std::set<std::string>{"status"} && intOf(r.value("status")) == -2 &&
             stored.is_object() && stored.contains("taskId") && stored["taskId"].is_number_integer() &&
             !l.column("Tasks", "id", stored["taskId"].get<int64_t>(), "id")) {
           Cover upkeep;
           upkeep.refusal = true;  // allowed whoever asks, as a request's own record is
           return upkeep;
         }
         Cover c = workRow(l, r);
         // The task stored beside it names what it runs.
         const nlohmann::json args = nlohmann::json::parse(textOf(r.value("arguments")), nullptr, false);
         if (args.is_object() && args.contains("taskId") && args["taskId"].is_number_integer()) {
           for (const RowChange& other : l.changes())
             if (other.table == "Tasks" && other.rowid == args["taskId"].get<int64_t>()) {
               const Cover task = workRow(l, other);
               c = onlyOthers(c) ? task : (onlyOthers(task) ? c : both(c, task));
             }
         }
         return c;
       }},
      {"WorkQueue", workRow},
      {"JMJobInfo", [](const Lookup&, const RowChange&) { return byOthers(); }},
      // A job's administrative row: the storage policy of the copy it works
      // on (the deduplication or recovery right), or the storage
      // configuration; without a copy, the request's other rows.
      {"JMAdminJobInfoTable",
       [](const Lookup& l, const RowChange& r) {
         const int64_t copy = intOf(r.value("archGrpCopyID"));
         if (copy == 0) return byOthers();
         Cover c = storage();
         if (const std::optional<int64_t> policy = l.column("archGroupCopy", "id", copy, "archGroupId"))
           c = either(c, one(Kind::StoragePolicy, *policy, kDedupOrRecovery, "the storage policy of the job's copy"));
         return c;
       }},
      // The options of a job: as the job's other rows.
      {"TM_JobOptions", [](const Lookup&, const RowChange&) { return byOthers(); }},
  };
  return rules;
}

// The rules of a table for one request (and the operations of it named:
// RequestContext::madeBy, an empty set naming every one), chosen before the
// table's own rule where requests or operations change the same columns
// under different rights.
struct RequestRule {
  const char* name;
  const char* table;
  const char* handler;  // mmhost's word for the request (RequestContext::is)
  Rule cover;
  std::set<int64_t> operations = {};
  std::set<int64_t> operationTypes = {};
};

const std::vector<RequestRule>& requestRules() {
  static const std::vector<RequestRule> rules = {
      {"MMLibrary by the library XML edit", "MMLibrary", "0x0df0eb05", libraryXmlEditRow},
      // An export through media movement stores its task under media
      // movement policies in general besides the media's libraries.
      {"Tasks by an export through media movement", "Tasks", "onMsgPerformExportViaHaulMark",
       [](const Lookup& l, const RowChange& r) {
         return both(workRow(l, r), one(Kind::MovementPolicy, 0, kManageOnly,
                                        "media movement policies in general (an export through media movement)"));
       }},
      // The deduplication configuration puts a store into maintenance (a
      // partition add) and takes it out: the store's own state, under the
      // deduplication right on its storage policy (the engines'
      // resynchronisation mark of other requests needs the storage
      // configuration).
      {"IdxSIDBStoreState by the deduplication configuration", "IdxSIDBStoreState", "0x0dd827c5",
       [](const Lookup& l, const RowChange& r) { return storeCover(l, intOf(r.value("SIDBStoreId")), kDedupOnly); }},
      // The library's XML export: media movement policies in general, and
      // the export location it sends the media to.
      {"MMExportRequest by the library's XML export", "MMExportRequest", "ExportMediaOperation",
       [](const Lookup&, const RowChange& r) {
         return both(one(Kind::MovementPolicy, 0, kManageOnly, "media movement policies in general (the library's export)"),
                     exportLocationCover(intOf(r.value("ExportLocationId")), "the export location of the export"));
       }},
  };
  return rules;
}

}  // namespace

Cover mainRowCover(const Lookup& look, const RowChange& row) {
  for (const RequestRule& byRequest : requestRules()) {
    if (row.table != byRequest.table ||
        !look.request().madeBy(byRequest.handler, byRequest.operations, byRequest.operationTypes, row.operation))
      continue;
    Cover c = byRequest.cover(look, row);
    c.rule = byRequest.name;
    return c;
  }
  const auto& rules = tables();
  const auto rule = rules.find(row.table);
  if (rule == rules.end()) {
    Cover c = nothing("the oracle does not list table " + row.table);
    c.unknown = true;
    c.rule = "unknown table";
    return c;
  }
  Cover c = rule->second(look, row);
  c.rule = rule->first;
  return c;
}

std::vector<std::string> mainRuleNames() {
  std::vector<std::string> names;
  for (const auto& [name, rule] : tables()) names.push_back(name);
  for (const RequestRule& rule : requestRules()) names.push_back(rule.name);
  return names;
}

}  // namespace mm::oracle::rights
