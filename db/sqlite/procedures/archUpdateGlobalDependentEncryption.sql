-- Gives copy ?1 the encryption settings (encType, encKeyLen) of global
-- deduplication storage policy ?2 (archGroupDedupStore: those of the
-- policy's default copy).  One row: 0, or 1 unknown copy, 2 unknown
-- policy, 3 the policy has no store, with nothing changed.
UPDATE archGroupCopy SET
  encType = (SELECT p.encType FROM archGroupDedupStore p WHERE p.archGroupId = ?2),
  encKeyLen = (SELECT p.encKeyLen FROM archGroupDedupStore p WHERE p.archGroupId = ?2)
WHERE id = ?1 AND EXISTS (SELECT 1 FROM archGroupDedupStore p WHERE p.archGroupId = ?2);
SELECT
  CASE WHEN NOT EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = ?1) THEN 1
       WHEN NOT EXISTS (SELECT 1 FROM archGroup g WHERE g.id = ?2) THEN 2
       WHEN NOT EXISTS (SELECT 1 FROM archGroupDedupStore p WHERE p.archGroupId = ?2) THEN 3
       ELSE 0 END AS o_retcode;
