-- Makes copy ?1 write to the deduplication store of global deduplication
-- storage policy ?2 (archGroupDedupStore): the copy gets it as its active
-- store and a link in archCopySIDBStore, in the store's Domion, unless it
-- has one.  One row: 0, or 1 unknown copy, 2 unknown policy, 3 the policy
-- has no store, with nothing changed.
UPDATE archGroupCopy SET SIDBStoreId = (SELECT p.SIDBStoreId FROM archGroupDedupStore p WHERE p.archGroupId = ?2)
WHERE id = ?1 AND EXISTS (SELECT 1 FROM archGroupDedupStore p WHERE p.archGroupId = ?2);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId)
SELECT c.id, p.SIDBStoreId, p.DomionId
FROM archGroupCopy c JOIN archGroupDedupStore p ON p.archGroupId = ?2
WHERE c.id = ?1
  AND NOT EXISTS (SELECT 1 FROM archCopySIDBStore l WHERE l.CopyId = c.id AND l.SIDBStoreId = p.SIDBStoreId);
SELECT
  CASE WHEN NOT EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = ?1) THEN 1
       WHEN NOT EXISTS (SELECT 1 FROM archGroup g WHERE g.id = ?2) THEN 2
       WHEN NOT EXISTS (SELECT 1 FROM archGroupDedupStore p WHERE p.archGroupId = ?2) THEN 3
       ELSE 0 END AS o_retVal;
