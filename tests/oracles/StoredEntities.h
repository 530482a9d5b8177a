// The stored entities of the kinds the rights layer asks about, as a
// database holds them: libraries and their parts (media, drives, spare
// groups, drive pools, mount paths, controllers), clients and media agents
// (one set of names: name and host name), index caches, deduplication
// stores, substores, storage policies and their copies, media movement
// policies and actions, containers and export locations; each with its id,
// its names and the entities whose rights cover it (SecEntityRights' entity
// code and id: a medium's library, a store's storage policy ...).  The
// corpus oracle finds the values a run read among them and points each at
// an entity of its kind the user holds no right on (ReadVariants.h).
//
// Thread-safety: a value, read once; const after that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mm::test {

enum class EntityKind {
  Library, Medium, Drive, SpareGroup, DrivePool, MountPath, Controller, Client, IndexCache, Store, SubStore, Copy,
  StoragePolicy, Policy, Action, Container, Location
};

const char* entityKindName(EntityKind kind);

struct StoredEntity {
  EntityKind kind = EntityKind::Library;
  int64_t id = 0;
  std::vector<std::string> names;  // as stored, the name first (a client's host name second)
  std::vector<std::pair<int, int64_t>> holders;  // (entity code, entity id) whose rights cover it
};

class StoredEntities {
 public:
  // Reads the entities of the main file DB (read-only); ERROR gets the
  // first failure.
  StoredEntities(const std::string& db, std::string& error);

  const std::vector<StoredEntity>& all() const { return entities_; }
  // The entities whose id is ID.
  std::vector<const StoredEntity*> withId(int64_t id) const;
  // The entities one of whose names is NAME, compared without regard to case.
  std::vector<const StoredEntity*> named(const std::string& name) const;

  // The kind a column of another table names by its name (a column
  // "LibraryId" names a library, "SIDBStoreId" a store), or nothing.
  static std::optional<EntityKind> kindOfColumn(const std::string& column);
  // True when COLUMN of TABLE is the id or a name of the kind's own rows
  // (MMLibrary.LibraryId, MMLibrary.AliasName): a row's own id or name, no
  // reference to another entity.
  static bool ownColumn(const std::string& table, const std::string& column);

 private:
  std::vector<StoredEntity> entities_;
};

}  // namespace mm::test
