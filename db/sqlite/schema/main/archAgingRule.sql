-- Retention of storage policy copies: one row per copy (archGroupCopy id)
-- that has a retention rule, in days and cycles; -1 days keeps the data
-- without limit.  A copy without a row has no retention of its own.  The
-- rule's flags and the days its weeks, months and years start on are kept
-- as the retention rule (AMAgingRule) gives them.
CREATE TABLE IF NOT EXISTS archAgingRule (
  copyId          INTEGER PRIMARY KEY,
  retentionDays   INTEGER NOT NULL DEFAULT 0,
  retentionCycles INTEGER NOT NULL DEFAULT 0,
  flags           INTEGER NOT NULL DEFAULT 0,
  weekStart       INTEGER NOT NULL DEFAULT 0,
  monthStart      INTEGER NOT NULL DEFAULT 0,
  yearStart       INTEGER NOT NULL DEFAULT 0
);

-- archCopyRetention: the retention of every copy as the views show it, one
-- row per archGroupCopy row: its archAgingRule, -1 days and -1 cycles
-- without one.  Every body that answers a copy's retention reads it here,
-- so the storage pool and the deduplication engine views of one copy agree.
CREATE VIEW IF NOT EXISTS archCopyRetention (CopyId, RetentionDays, RetentionCycles) AS
  SELECT c.id, COALESCE(r.retentionDays, -1), COALESCE(r.retentionCycles, -1)
  FROM archGroupCopy c
  LEFT JOIN archAgingRule r ON r.copyId = c.id;
