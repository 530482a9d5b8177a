-- The software inventory's system operating systems, named by
-- APP_Client.simOperatingSystemId: one row per operating system and
-- hardware a client runs on.  OSId is the operating system type handed to
-- the media agent tools (KVSimOS::getOSId), HardwareId the hardware
-- (KVSimSystemOS::getHardwareId); the names are the ones shown to users.
-- OSType is the operating system's family: 1 Windows, 2 Unix (Linux and the
-- other Unix systems); a client of any other family has no file system agent.
CREATE TABLE IF NOT EXISTS simOperatingSystem (
  id           INTEGER PRIMARY KEY,
  OSId         INTEGER NOT NULL DEFAULT 0,
  OSName       TEXT NOT NULL DEFAULT '',
  HardwareId   INTEGER NOT NULL DEFAULT 0,
  HardwareName TEXT NOT NULL DEFAULT '',
  OSType       INTEGER NOT NULL DEFAULT 0
);
