-- The media agents that control a library: one row per (library, media
-- agent client).  LibraryControllerId orders a library's controllers.  The
-- name, states and flags describe the controller; SCSIId is its device's
-- SCSI id and ConnectionTypeId 2 a controller that reaches the library's CAP.
CREATE TABLE IF NOT EXISTS MMLibraryController (
  LibraryControllerId     INTEGER PRIMARY KEY,
  LibraryId               INTEGER NOT NULL,
  ClientId                INTEGER NOT NULL,
  LibraryControllerActive INTEGER NOT NULL DEFAULT 1,
  LibraryControllerName   TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  LibraryControllerSoftState INTEGER NOT NULL DEFAULT 0,
  LibraryControllerAlive  INTEGER NOT NULL DEFAULT 0,
  LibraryControllerEnabled INTEGER NOT NULL DEFAULT 0,
  SCSIId                  TEXT NOT NULL DEFAULT '',
  LibraryControllerTypeId INTEGER NOT NULL DEFAULT 0,
  ConnectionTypeId        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS MMLibraryController_Library ON MMLibraryController (LibraryId);
CREATE INDEX IF NOT EXISTS MMLibraryController_Client ON MMLibraryController (ClientId);
