-- Drive and mount path reservations: one row per reservation of a drive of a
-- master drive pool, or of a mount path; HasJobInterrupted is non-zero once
-- the reserving job was interrupted.
CREATE TABLE MMResource (
  ReservationId     INTEGER PRIMARY KEY,
  MountPathId       INTEGER NOT NULL DEFAULT 0,
  MasterPoolId      INTEGER NOT NULL DEFAULT 0,
  DriveId           INTEGER NOT NULL DEFAULT 0,
  HasJobInterrupted INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMResource_MasterPool ON MMResource (MasterPoolId);
