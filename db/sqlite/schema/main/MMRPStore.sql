-- RP stores of the mount paths of RP store libraries (library type 10), with
-- the least and most space per RP store in gigabytes.
CREATE TABLE MMRPStore (
  RPStoreId            INTEGER PRIMARY KEY,
  MountPathId          INTEGER NOT NULL DEFAULT 0,
  MinSpacePerRPStoreGB INTEGER NOT NULL DEFAULT 0,
  MaxSpacePerRPStoreGB INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMRPStore_MountPath ON MMRPStore (MountPathId);
