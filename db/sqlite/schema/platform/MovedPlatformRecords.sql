-- The ids of the main file's PendingPlatformRecords rows whose records this
-- file already holds: written in the transaction that writes the records, so
-- a second move of one of them writes nothing.  An id is forgotten by a later
-- move once its pending row is gone.  The data-access layer's own bookkeeping
-- (platform/db/PendingRecords.h), read and written by nothing else.
CREATE TABLE MovedPlatformRecords (
  id INTEGER PRIMARY KEY
);
