-- The CAP (cartridge access port) a library uses for each kind of action:
-- one row per (library, action), the CAP named as the library reports it.
CREATE TABLE IF NOT EXISTS MMLibraryCAPForAction (
  LibraryId INTEGER NOT NULL,
  Action    INTEGER NOT NULL,
  CAPName   TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  PRIMARY KEY (LibraryId, Action)
);
