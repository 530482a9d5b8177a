// The rights oracle's map for the rows of the main file (RightsRules.h):
// per table, and per kind of change (insert, update of which columns,
// delete), the entities that cover a changed row and the rights that may
// change each of them.
#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>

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

// A library's own row.  Its management option bits (4 and 5 of the option
// bits, 11 of the extended bits) need the manage right besides administer;
// its name, status and maintenance mode are edited with either right (the
// library control and the library's XML edit); every other column needs
// administer.  A new library: a shelf library installed (media movement on
// every library), any other every library administered.
Cover libraryRow(const Lookup& l, const RowChange& r) {
  const int64_t library = intOf(r.value("LibraryId"));
  if (r.inserted()) {
    constexpr int64_t kShelfLibraryType = 8;
    return intOf(r.value("LibraryTypeId")) == kShelfLibraryType
               ? one(Kind::Library, 0, kMovementOnly, "a new shelf library: every library of the domain")
               : one(Kind::Library, 0, kAdmin, "a new library: every library of the domain");
  }
  if (r.deleted() || l.shelf(library)) return libraryCover(l, library, kAdmin, "the library");
  Cover c;
  bool administer = false;
  for (const std::string& column : changedColumns(r)) {
    if (column == "LibraryEnabled" || column == "AliasName") {
      c = both(c, libraryCover(l, library, kAdminOrManage, "the library's " + column));
    } else if (column == "ExtendedAttributes") {
      const int64_t bits = changedBits(r, "ExtendedAttributes");
      if (bits & 0x800) c = both(c, libraryCover(l, library, kManageOnly, "the library's extended bit 11"));
      if (bits & 0x200) c = both(c, libraryCover(l, library, kAdminOrManage, "the library's maintenance mode"));
      if (bits & ~int64_t{0x200}) administer = true;
    } else if (column == "LibraryAttribute") {
      const int64_t bits = changedBits(r, "LibraryAttribute");
      if (bits & 0x30) c = both(c, libraryCover(l, library, kManageOnly, "the library's option bits 4 and 5"));
      administer = true;
    } else {
      administer = true;
    }
  }
  if (administer) c = both(c, libraryCover(l, library, kAdmin, "the library"));
  return c.ways.empty() ? libraryCover(l, library, kAdmin, "the library") : c;
}

// A medium.  Moved to another library (the library change of media, the
// move operations) or to another group: administer or manage both libraries;
// exported or placed (its location, export location, container): administer
// or media movement on its library, or, for the container alone, the
// containers it leaves and enters; every other column: administer.
Cover mediumRow(const Lookup& l, const RowChange& r) {
  if (r.inserted() || r.deleted()) return librariesOfRow(l, r, kAdmin, "medium");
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
Cover policyCopyRow(const Lookup&, const RowChange& r) {
  return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the media movement policy");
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
  for (const char* column : {"name", "net_hostname"}) {
    if (!columns.count(column)) continue;
    if (const std::optional<int64_t> holder = l.otherClientWith(column, textOf(r.value(column)), client))
      c = both(c, clientCover(*holder, std::string("the client whose ") + column + " it takes"));
  }
  return c;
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
      {"MMExportRequest",
       [](const Lookup& l, const RowChange& r) {
         return libraryCover(l, intOf(r.value("LibraryId")), kAdminOrMovement, "the exporting library");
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
      {"MMEntityProp",
       [](const Lookup& l, const RowChange& r) {
         return entityOfType(l, intOf(r.value("EntityType")), intOf(r.value("EntityId")));
       }},
      {"MMEntityAction",
       [](const Lookup& l, const RowChange& r) {
         return entityOfType(l, intOf(r.value("EntityType")), intOf(r.value("EntityId")));
       }},
      {"APP_CredentialAssoc",
       [](const Lookup& l, const RowChange& r) {
         return entityOfType(l, intOf(r.value("entityType")), intOf(r.value("entityId")));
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
      {"ClientProperty", [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("ClientId")), "the client"); }},
      {"ClientRegistryKeys", [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("ClientId")), "the client"); }},
      // The status of an update cache agent whose clients a request changed:
      // it follows the change of the client's own row.
      {"UpdateAgentCacheStatus", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"MMNFSCache", [](const Lookup&, const RowChange& r) { return mediaAgentCover(intOf(r.value("ClientId")), "the media agent"); }},
      // A media agent's power management as a cloud virtual machine: manage
      // the media agent.
      {"MMPowerMgmtHost", [](const Lookup&, const RowChange& r) { return mediaAgentCover(intOf(r.value("HostId")), "the media agent's power management"); }},
      {"APP_Application",
       [](const Lookup&, const RowChange& r) { return clientCover(intOf(r.value("clientId")), "the application's client"); }},
      {"APP_BackupSetName", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"APP_WexType", [](const Lookup&, const RowChange&) { return byOthers(); }},
      // A property of a subclient (a deduplication database's backup
      // subclient) comes with the rows of the store or media agent it serves.
      {"APP_SubClientProp", [](const Lookup&, const RowChange&) { return byOthers(); }},
      {"archPipeline",
       [](const Lookup&, const RowChange& r) {
         Cover ends;
         for (const char* end : {"srcClientId", "destClientId"})
           if (const int64_t client = intOf(r.value(end))) ends = both(ends, clientCover(client, "a pair end's client"));
         return either(storage(), ends);
       }},
      // Index caches: storage, or the media agents they are on.
      {"IdxAccessPath", accessPathRow},
      {"IdxCache", [](const Lookup& l, const RowChange& r) {
         Cover c = indexCacheRow(l, intOf(r.value("IdxCacheId")));
         // A cache made with a new access path comes with the path's rows.
         return r.inserted() ? either(c, byOthers()) : c;
       }},
      {"IdxPool",
       [](const Lookup& l, const RowChange& r) {
         Cover c = storage();
         Cover agents;
         for (int64_t cache : l.columns("IdxCache", "IdxPoolId", intOf(r.value("IdxPoolId")), "IdxCacheId"))
           for (int64_t client : l.columns("IdxAccessPath", "IdxCacheId", cache, "ClientId"))
             agents = both(agents, mediaAgentCover(client, "the media agent of the pool's index cache"));
         c = agents.ways.empty() ? c : either(c, agents);
         // A pool made for a new index cache comes with the cache's rows.
         return r.inserted() ? either(c, byOthers()) : c;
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
      {"archGroupCopy",
       [](const Lookup&, const RowChange& r) {
         Cover c = either(storage(), one(Kind::StoragePolicy, intOf(r.value("archGroupId")), kDedupOnly,
                                          "the copy's storage policy"));
         // The copy of a dependent storage policy made for a store comes with the store.
         return r.inserted() ? either(c, byOthers()) : c;
       }},
      {"archGroup",
       [](const Lookup&, const RowChange& r) {
         Cover c = either(storage(), one(Kind::StoragePolicy, intOf(r.value("id")), kDedupOnly, "the storage policy"));
         return r.inserted() ? either(c, byOthers()) : c;
       }},
      {"archAgingRule",
       [](const Lookup& l, const RowChange& r) {
         Cover c = storage();
         if (const std::optional<int64_t> policy = l.column("archGroupCopy", "id", intOf(r.value("copyId")), "archGroupId"))
           c = either(c, one(Kind::StoragePolicy, *policy, kDedupOnly, "the copy's storage policy"));
         return r.inserted() ? either(c, byOthers()) : c;
       }},
      {"MMDataPath",
       [](const Lookup& l, const RowChange& r) {
         Cover c = storage();
         if (const std::optional<int64_t> policy = l.column("archGroupCopy", "id", intOf(r.value("CopyId")), "archGroupId"))
           c = either(c, one(Kind::StoragePolicy, *policy, kDedupOnly, "the copy's storage policy"));
         return r.inserted() ? either(c, byOthers()) : c;
       }},
      // A right given to the requesting user on an entity the request
      // created (the creator's rights): covered by the rows that created it.
      {"SecEntityRights", [](const Lookup& l, const RowChange& r) {
         const int64_t code = intOf(r.value("EntityCode"));
         const int64_t id = intOf(r.value("EntityId"));
         const bool createdHere =
             r.inserted() && std::any_of(l.changes().begin(), l.changes().end(), [&](const RowChange& c) {
               return c.inserted() && ((code == entityCode(Kind::StoragePolicy) && c.table == "archGroup" &&
                                        intOf(c.value("id")) == id) ||
                                       (code == entityCode(Kind::MovementPolicy) && c.table == "HMPolicy" &&
                                        intOf(c.value("PolicyId")) == id));
             });
         return createdHere ? byOthers() : nothing("a right was given or taken");
       }},
      // Media movement.
      {"HMPolicy",
       [](const Lookup&, const RowChange& r) {
         return one(Kind::MovementPolicy, intOf(r.value("PolicyId")), kManageOnly, "the media movement policy");
       }},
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
         // general, or manage every policy that uses it, and media movement
         // on a source library the rule now takes media from.
         Cover users;
         for (int64_t policy : l.columns("HMPolicyToRule", "RuleId", rule, "PolicyId"))
           users = both(users, one(Kind::MovementPolicy, policy, kManageOnly, "a policy that uses the rule"));
         if (!r.deleted() && intOf(r.value("SchemaType")) == 2 && (intOf(r.value("Flag")) & 5) != 0)
           users = both(users, libraryCover(l, intOf(r.value("Param")), kMovementOnly, "a source library of the rule"));
         const Cover general = one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general");
         return users.ways.empty() && users.problem.empty() ? general : either(general, users);
       }},
      {"HMLocation",
       [](const Lookup& l, const RowChange& r) {
         return r.inserted() ? creationCover(l) : one(Kind::MovementPolicy, 0, kManageOnly, "media movement in general");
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
      // one comes with the export or policy that asks for it.
      {"MMExportLocation",
       [](const Lookup&, const RowChange& r) {
         Cover c = either(one(Kind::ExportLocation, intOf(r.value("ExportLocationId")), kManageOnly, "the export location"),
                          one(Kind::Library, 0, kAdmin, "every library"));
         return r.inserted() ? either(c, byOthers()) : c;
       }},
      // A container: manage it; a new one comes with the export or policy
      // that asks for it.
      {"MMContainer",
       [](const Lookup&, const RowChange& r) {
         Cover c = one(Kind::Container, intOf(r.value("ContainerId")), kManageOnly, "the container");
         return r.inserted() ? either(c, byOthers()) : c;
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

}  // namespace

Cover mainRowCover(const Lookup& look, const RowChange& row) {
  const auto& rules = tables();
  const auto rule = rules.find(row.table);
  if (rule == rules.end()) {
    Cover c = nothing("the oracle does not list table " + row.table);
    c.unknown = true;
    return c;
  }
  return rule->second(look, row);
}

}  // namespace mm::oracle::rights
