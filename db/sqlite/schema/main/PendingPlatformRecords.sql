-- Records of the platform file (audit records, alerts, events) committed
-- with the change they tell of and not yet moved to the platform file: the
-- data-access layer's own bookkeeping (platform/db/PendingRecords.h), read
-- and written by nothing else.  One row per record: its writer's log tag,
-- its kind, its INSERT into a table of the platform file and the values
-- bound to it (encoded by the layer).  id grows with every record and is
-- never used again (AUTOINCREMENT): the platform file's MovedPlatformRecords
-- knows a moved record by it.  A row lives from the commit of its change to
-- the move right after it, or, when the move fails, until a later move.
CREATE TABLE PendingPlatformRecords (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tag TEXT NOT NULL,
  what TEXT NOT NULL,
  statement TEXT NOT NULL,
  params BLOB NOT NULL
);
