-- Which distributed storage (App_DistributedStorage) holds the data of a
-- storage policy copy (archGroupCopy), and the copy's mount path that it
-- backs: one row per (copy, distributed storage, mount path).
CREATE TABLE IF NOT EXISTS App_DistributedStorageCopy (
  copyId               INTEGER NOT NULL DEFAULT 0,
  distributedStorageId INTEGER NOT NULL DEFAULT 0,
  mountPathId          INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (copyId, distributedStorageId, mountPathId)
);
