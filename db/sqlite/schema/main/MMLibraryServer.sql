-- The library servers of libraries of sub-type 3 (MMLibrary.LibrarySubType):
-- the client that runs the library for the media agents and the library's
-- number on that server.  One row per such library.
CREATE TABLE IF NOT EXISTS MMLibraryServer (
  LibraryId     INTEGER PRIMARY KEY,
  ClientId      INTEGER NOT NULL DEFAULT 0,
  LibraryNumber INTEGER NOT NULL DEFAULT 0
);
