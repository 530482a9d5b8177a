-- Devices (the storage behind mount paths and drives), in the column order of
-- the record that MMDeviceDB fills (MMDevice_t).  DeviceName is the device's
-- path; DeviceBroken non-zero marks it broken; VendorId 400 is the cloud
-- storage service.
CREATE TABLE MMDevice (
  DeviceId      INTEGER PRIMARY KEY,
  DeviceName    TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  DeviceEnabled INTEGER NOT NULL DEFAULT 0,
  DeviceBroken  INTEGER NOT NULL DEFAULT 0,
  Int5          INTEGER NOT NULL DEFAULT 0,
  DeviceTypeId  INTEGER NOT NULL DEFAULT 0,
  OfflineReason INTEGER NOT NULL DEFAULT 0,
  UniqueIdType  INTEGER NOT NULL DEFAULT 0,
  LUN           INTEGER NOT NULL DEFAULT 0,
  Attributes    INTEGER NOT NULL DEFAULT 0,
  Int11         INTEGER NOT NULL DEFAULT 0,
  Int12         INTEGER NOT NULL DEFAULT 0,
  Int13         INTEGER NOT NULL DEFAULT 0,
  Int14         INTEGER NOT NULL DEFAULT 0,
  Int15         INTEGER NOT NULL DEFAULT 0,
  UniqueId      TEXT NOT NULL DEFAULT '',
  Int17         INTEGER NOT NULL DEFAULT 0,
  Int18         INTEGER NOT NULL DEFAULT 0,
  Int19         INTEGER NOT NULL DEFAULT 0,
  Int20         INTEGER NOT NULL DEFAULT 0,
  VendorId      INTEGER NOT NULL DEFAULT 0
);
