-- The media agents that control a library: one row per (library, media
-- agent client).  LibraryControllerId orders a library's controllers.
CREATE TABLE IF NOT EXISTS MMLibraryController (
  LibraryControllerId     INTEGER PRIMARY KEY,
  LibraryId               INTEGER NOT NULL,
  ClientId                INTEGER NOT NULL,
  LibraryControllerActive INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS MMLibraryController_Library ON MMLibraryController (LibraryId);
CREATE INDEX IF NOT EXISTS MMLibraryController_Client ON MMLibraryController (ClientId);
