-- Retention of storage policy copies: one row per copy (archGroupCopy id)
-- that has a retention rule, in days and cycles; -1 days keeps the data
-- without limit.  A copy without a row has no retention of its own.
CREATE TABLE IF NOT EXISTS archAgingRule (
  copyId          INTEGER PRIMARY KEY,
  retentionDays   INTEGER NOT NULL DEFAULT 0,
  retentionCycles INTEGER NOT NULL DEFAULT 0
);
