-- Sides of media (a disk library's mount path has one side too), in the column
-- order of the record that MMMediaSideDB fills (MMMediaSide_t); after them,
-- ErasableState, the side's erasable mark (0 not erasable; 1 or 2 as the
-- media control request sets it: the side is erasable).
CREATE TABLE MMMediaSide (
  MediaSideId    INTEGER PRIMARY KEY,
  MediaId        INTEGER NOT NULL DEFAULT 0,
  SideName       TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Int4           INTEGER NOT NULL DEFAULT 0,
  Int5           INTEGER NOT NULL DEFAULT 0,
  Int6           INTEGER NOT NULL DEFAULT 0,
  Int7           INTEGER NOT NULL DEFAULT 0,
  Int8           INTEGER NOT NULL DEFAULT 0,
  Int9           INTEGER NOT NULL DEFAULT 0,
  Int10          INTEGER NOT NULL DEFAULT 0,
  TotalSpaceMB   INTEGER NOT NULL DEFAULT 0,
  FreeBytesMB    INTEGER NOT NULL DEFAULT 0,
  LastBackupTime INTEGER NOT NULL DEFAULT 0,
  Big14          INTEGER NOT NULL DEFAULT 0,
  Int15          INTEGER NOT NULL DEFAULT 0,
  Int16          INTEGER NOT NULL DEFAULT 0,
  Int17          INTEGER NOT NULL DEFAULT 0,
  Text18         TEXT NOT NULL DEFAULT '',
  Text19         TEXT NOT NULL DEFAULT '',
  Int20          INTEGER NOT NULL DEFAULT 0,
  Int21          INTEGER NOT NULL DEFAULT 0,
  Int22          INTEGER NOT NULL DEFAULT 0,
  Int23          INTEGER NOT NULL DEFAULT 0,
  ErasableState  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMMediaSide_Media ON MMMediaSide (MediaId);
