-- Drive, mount path and deduplication store reservations: one row per
-- reservation of a drive of a master drive pool, of a mount path, or of a
-- deduplication store (SIDBStoreId, 0 when the reservation is of none);
-- HasJobInterrupted is non-zero once the reserving job was interrupted, and
-- only the other rows hold their resource.
CREATE TABLE MMResource (
  ReservationId     INTEGER PRIMARY KEY,
  MountPathId       INTEGER NOT NULL DEFAULT 0,
  MasterPoolId      INTEGER NOT NULL DEFAULT 0,
  DriveId           INTEGER NOT NULL DEFAULT 0,
  HasJobInterrupted INTEGER NOT NULL DEFAULT 0,
  SIDBStoreId       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMResource_MasterPool ON MMResource (MasterPoolId);
CREATE INDEX MMResource_Store ON MMResource (SIDBStoreId);
