-- Media agent hosts: one row per media agent, keyed by its client id.
-- Column order follows the host record that MMHostDB fills (MMHost_t);
-- MMHostSoftState and MMHostEnabled both non-zero mean the media agent is
-- online; Text14 is the record's owned text (NULL when absent).
CREATE TABLE MMHost (
  ClientId          INTEGER PRIMARY KEY,
  MMHostType        INTEGER NOT NULL DEFAULT 0,
  MMHostSoftState   INTEGER NOT NULL DEFAULT 0,
  MMHostEnabled     INTEGER NOT NULL DEFAULT 0,
  OfflineReason     INTEGER NOT NULL DEFAULT 0,
  Big6              INTEGER NOT NULL DEFAULT 0,
  ScanIntervalInSec INTEGER NOT NULL DEFAULT 0,
  Text8             TEXT NOT NULL DEFAULT '',
  Text9             TEXT NOT NULL DEFAULT '',
  Text10            TEXT NOT NULL DEFAULT '',
  RolesBitMask      INTEGER NOT NULL DEFAULT 0,
  Attribute         INTEGER NOT NULL DEFAULT 0,
  Int13             INTEGER NOT NULL DEFAULT 0,
  Text14            TEXT,
  MaxReservations   INTEGER NOT NULL DEFAULT 0,
  Int16             INTEGER NOT NULL DEFAULT 0,
  Int17             INTEGER NOT NULL DEFAULT 0,
  Int18             INTEGER NOT NULL DEFAULT 0
);
