-- Disks of scale-out nodes, in the column order of the record that
-- MMDiskHWInfoDB fills (MMDiskHWInfo_t).  HostId is the node's client id;
-- Text16 is the record's owned text (NULL when absent).
CREATE TABLE MMDiskHWInfo (
  DiskId           INTEGER PRIMARY KEY,
  DeviceId         INTEGER NOT NULL DEFAULT 0,
  SerialNumber     TEXT NOT NULL DEFAULT '',
  HostId           INTEGER NOT NULL DEFAULT 0,
  Int5             INTEGER NOT NULL DEFAULT 0,
  Int6             INTEGER NOT NULL DEFAULT 0,
  Big7             INTEGER NOT NULL DEFAULT 0,
  StateFlags       INTEGER NOT NULL DEFAULT 0,
  Text9            TEXT NOT NULL DEFAULT '',
  DiskPath         TEXT NOT NULL DEFAULT '',
  Text11           TEXT NOT NULL DEFAULT '',
  Text12           TEXT NOT NULL DEFAULT '',
  Size13           INTEGER NOT NULL DEFAULT 0,
  Size14           INTEGER NOT NULL DEFAULT 0,
  ReplaceErrorCode INTEGER NOT NULL DEFAULT 0,
  Text16           TEXT,
  Int17            INTEGER NOT NULL DEFAULT 0,
  Text18           TEXT NOT NULL DEFAULT '',
  Text19           TEXT NOT NULL DEFAULT '',
  Text20           TEXT NOT NULL DEFAULT '',
  Text21           TEXT NOT NULL DEFAULT '',
  Text22           TEXT NOT NULL DEFAULT '',
  Text23           TEXT NOT NULL DEFAULT '',
  DiskStatusFlags  INTEGER NOT NULL DEFAULT 0,
  SmartFlags       INTEGER NOT NULL DEFAULT 0,
  CountsAsDrive    INTEGER NOT NULL DEFAULT 0,
  Text27           TEXT NOT NULL DEFAULT ''
);
CREATE INDEX MMDiskHWInfo_Host ON MMDiskHWInfo (HostId);
CREATE INDEX MMDiskHWInfo_Device ON MMDiskHWInfo (DeviceId);
