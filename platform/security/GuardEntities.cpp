// The entities the guards find through stored rows (GuardEntities.h): the
// look-ups read the rows as the calling thread's turn has them.
#include "platform/security/GuardEntities.h"

#include <algorithm>

#include "platform/db/RowChangeHook.h"
#include "platform/movement/ExportLocationNames.h"

namespace mm::security::rowguard {

// Turns an id found in a row into the Cover of rights that allow a change there, by following
// stored columns to the library, storage policy or client behind it. entity and capability build
// the single questions; either adds an alternative and both adds a further demand. Drives, media
// and mount paths all end in library, so they share its shelf and media agent rules. A missing row
// that the look-up depends on gives nothing with a text naming it, while a missing optional link
// just leaves its alternative out. entityOfType chooses among these look-ups by type number.
Cover storage() { return capability(kCapabilityManageStorage); }

namespace {

// Whether the media agent rule ("MMS2_CONFIG_CHECK_USER_MA_RIGHT") is on.
bool mediaAgentRuleOn() {
  // A missing setting row and a value of 0 both mean off. The table is read at each call, so
  // nothing here keeps an old setting.
  return !mm::db::readInTurn("SELECT 1 FROM MMConfigs WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT' AND value <> 0", {})
              .rows.empty();
}

}  // namespace

Cover library(int64_t id, const std::vector<int>& rights) {
  // A shelf library replaces RIGHTS instead of adding to them: asked for administer, it still
  // demands media movement alone, and it returns before the media agent rule. A library without a
  // row has no type to compare, so it goes on as an ordinary library.
  if (id != 0 && columnIn("MMLibrary", "LibraryId", id, "LibraryTypeId") == kShelfLibraryType)
    return entity(kEntityLibrary, id, {kRightMediaMovement});
  Cover c = entity(kEntityLibrary, id, rights);
  const bool administerOrManage = std::any_of(rights.begin(), rights.end(), [](int right) {
    return right == kRightAdminister || right == kRightManage;
  });
  // The setting is tested last, so it is read only when it can matter: a request for media
  // movement alone, or for id 0, returns first.
  if (id == 0 || !administerOrManage || !mediaAgentRuleOn()) return c;
  // Manage is added even when RIGHTS held administer alone. With {administer} and one controlling
  // agent, the Cover accepts administer on the library, manage on the library, or manage on the
  // agent.
  c = either(c, entity(kEntityLibrary, id, kManageOnly));
  for (int64_t agent : columnsIn("MMLibraryController", "LibraryId", id, "ClientId")) c = either(c, mediaAgent(agent));
  return c;
}

Cover libraryOf(const std::string& table, const std::string& key, int64_t id, const std::vector<int>& rights) {
  const std::optional<int64_t> found = columnIn(table, key, id, "LibraryId");
  if (!found) return nothing(table + " " + std::to_string(id) + " has no row");
  return library(*found, rights);
}

Cover libraryOfDrive(int64_t drive, const std::vector<int>& rights) {
  // Two steps, since the library is stored on the drive's master pool. A missing drive is reported
  // here, a missing pool by libraryOf as "MMMasterPool" with the pool's id.
  const std::optional<int64_t> pool = columnIn("MMDrive", "DriveId", drive, "MasterPoolId");
  if (!pool) return nothing("drive " + std::to_string(drive) + " has no row");
  return libraryOf("MMMasterPool", "MasterPoolId", *pool, rights);
}

Cover libraryOfMedium(int64_t medium, const std::vector<int>& rights) {
  return libraryOf("MMMedia", "MediaId", medium, rights);
}

Cover librariesOfMountPath(int64_t path, const std::vector<int>& rights) {
  Cover c = libraryOf("MMMountPath", "MountPathId", path, rights);
  // both makes the other libraries demands, not alternatives. If path 4 lies on device 9 and path
  // 6 does too, the rights must hold on the library of 4 and on that of 6. The path itself is
  // skipped, as its library is already in the Cover.
  for (int64_t device : columnsIn("MMMountPathToStorageDevice", "MountPathId", path, "DeviceId"))
    for (int64_t other : columnsIn("MMMountPathToStorageDevice", "DeviceId", device, "MountPathId"))
      if (other != path) c = both(c, libraryOf("MMMountPath", "MountPathId", other, rights));
  return c;
}

Cover client(int64_t id) {
  return either(entity(kEntityClient, id, kManageOnly), entity(kEntityMediaAgent, id, kManageOnly));
}

Cover mediaAgent(int64_t id) { return entity(kEntityMediaAgent, id, kManageOnly); }

Cover exportLocation(int64_t id) {
  if (id == 0) return Cover{};
  return entity(kEntityExportLocation, id, kManageOnly);
}

Cover storagePolicy(int64_t policy, const std::vector<int>& rights) {
  Cover c = entity(kEntityStoragePolicy, policy, rights);
  if (!mediaAgentRuleOn()) return c;
  // The agents come from the data paths of all the policy's copies. DISTINCT gives one alternative
  // per agent however many paths it serves, and ids of 0 or less name no host.
  const mm::db::SqlResult agents = mm::db::readInTurn(
      "SELECT DISTINCT d.HostClientId FROM MMDataPath d JOIN archGroupCopy c ON c.id = d.CopyId"
      " WHERE c.archGroupId = ?1 AND d.HostClientId > 0 ORDER BY d.HostClientId",
      {policy});
  for (const mm::db::SqlRow& agent : agents.rows) c = either(c, mediaAgent(intOf(&agent.front())));
  return c;
}

Cover store(int64_t id, const std::vector<int>& rights) {
  // The storage configuration right stands on its own, so a store whose row or copy is missing can
  // still be covered by it.
  Cover c = storage();
  const std::optional<int64_t> copy = columnIn("archCopySIDBStore", "SIDBStoreId", id, "CopyId");
  if (!copy) return c;
  if (const std::optional<int64_t> policy = columnIn("archGroupCopy", "id", *copy, "archGroupId"))
    c = either(c, storagePolicy(*policy, rights));
  return c;
}

Cover entityOfType(int64_t type, int64_t id) {
  switch (type) {
    case 9: return library(id, kAnyLibraryRight);
    case 10:
    case 11: return either(storage(), mediaAgent(id));
    case 3: return client(id);
    case 46: return libraryOfMedium(id, kAnyLibraryRight);
    case 51: return libraryOfDrive(id, kAdmin);
    case 17:
    case 52: return librariesOfMountPath(id, kAdmin);
    case 115: return store(id, kDedupOrRecovery);
    // Unlike store, a copy without a row gives nothing here, and the storage configuration is not
    // offered.
    case 18: {
      const std::optional<int64_t> policy = columnIn("archGroupCopy", "id", id, "archGroupId");
      if (!policy) return nothing("copy " + std::to_string(id) + " has no row");
      return either(storage(), storagePolicy(*policy, kDedupOrRecovery));
    }
    // The second alternative asks on library 0. entityRightHeld matches id 0 only with rights rows
    // stored for EntityId 0, so administering one single library is not enough.
    case 53: return either(entity(kEntityExportLocation, id, kManageOnly), entity(kEntityLibrary, 0, kAdmin));
    case 67: return libraryOf("MMSpareGroup", "SpareGroupId", id, kAdminOrManage);
    case 21: return entity(kEntityMovementPolicy, id, kManageOnly);
    case 130: return entity(kEntityContainer, id, kManageOnly);
    // An unknown type must not give an empty Cover, which means there is nothing to ask.
    default: return nothing("entity type " + std::to_string(type) + " is not one the guard knows");
  }
}

Cover movementPolicy(int64_t policy) { return entity(kEntityMovementPolicy, policy, kManageOnly); }

Cover locationNamed(const std::string& name) {
  if (name.empty()) return Cover{};
  // When several rows match the name, the first one the query returns decides.
  const mm::db::SqlResult found = mm::db::readInTurn(mm::movement::kExportLocationIdByName, {name});
  if (found.rows.empty()) return Cover{};
  return exportLocation(intOf(&found.rows.front().front()));
}

}  // namespace mm::security::rowguard
