-- Cloud storage behind mount paths: what the storage service reports per
-- mount path, UsedSpaceInBytes the bytes it holds for the mount path.  A
-- row may name its storage device (DeviceId) and carries the storage's cloud
-- settings: licence type, region, storage class, replication, the
-- APP_Credentials row of its account (CredentialId; no secret is kept here),
-- container, storage account and application id.
CREATE TABLE IF NOT EXISTS MMFerroluxStorage (
  FerroluxStorageId INTEGER PRIMARY KEY,
  MountPathId       INTEGER NOT NULL DEFAULT 0,
  UsedSpaceInBytes  INTEGER NOT NULL DEFAULT 0,
  DeviceId          INTEGER NOT NULL DEFAULT 0,
  LicenseType       INTEGER NOT NULL DEFAULT 0,
  RegionName        TEXT NOT NULL DEFAULT '',
  RegionDisplayName TEXT NOT NULL DEFAULT '',
  StorageClass      INTEGER NOT NULL DEFAULT 0,
  Replication       INTEGER NOT NULL DEFAULT 0,
  CredentialId      INTEGER NOT NULL DEFAULT 0,
  Container         TEXT NOT NULL DEFAULT '',
  StorageAccount    TEXT NOT NULL DEFAULT '',
  ApplicationId     TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS MMFerroluxStorage_MountPath ON MMFerroluxStorage (MountPathId);
CREATE INDEX IF NOT EXISTS MMFerroluxStorage_Device ON MMFerroluxStorage (DeviceId);
