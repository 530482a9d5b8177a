-- The deduplication store of each storage policy that has one: the active
-- store of its default copy (archGroup.defaultCopy,
-- archGroupCopy.SIDBStoreId), when that store exists, with the store's
-- Domion and the default copy's encryption settings.  A copy that uses a
-- global deduplication storage policy takes its store and encryption from
-- here.
CREATE VIEW IF NOT EXISTS archGroupDedupStore (archGroupId, defaultCopyId, SIDBStoreId, DomionId, encType,
                                               encKeyLen) AS
  SELECT g.id, d.id, s.SIDBStoreId, s.DomionId, d.encType, d.encKeyLen
  FROM archGroup g
  JOIN archGroupCopy d ON d.id = g.defaultCopy
  JOIN IdxSIDBStore s ON s.SIDBStoreId = d.SIDBStoreId;
