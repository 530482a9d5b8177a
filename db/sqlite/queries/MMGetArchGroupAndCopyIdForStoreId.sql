-- The storage policy and copy that own deduplication store ?1, always one
-- row, over the distinct (policy, copy, dedupeFlags) of the copies linked to
-- the store in archCopySIDBStore:
--   copies of several policies: the copy whose dedupeFlags has 0x10000000,
--       of several the highest copy id (the last one the batch's assignment
--       sees); none flagged gives (0, NULL);
--   copies of one policy: its lowest copy id (the batch's top 1 has no
--       order);
--   no copy: (0, 0).
WITH args(storeId) AS (SELECT ?1),
copies AS (
  SELECT DISTINCT agc.archGroupId, acs.CopyId, agc.dedupeFlags
  FROM args
  JOIN archCopySIDBStore acs ON acs.SIDBStoreId = args.storeId
  JOIN archGroupCopy agc ON agc.id = acs.CopyId),
policies AS (
  SELECT COUNT(DISTINCT archGroupId) AS n FROM copies),
chosen AS (
  SELECT c.archGroupId, c.CopyId
  FROM copies c, policies p
  WHERE p.n = 1 OR (c.dedupeFlags & 268435456) = 268435456
  ORDER BY CASE WHEN p.n = 1 THEN c.CopyId ELSE -c.CopyId END
  LIMIT 1)
SELECT
  COALESCE((SELECT archGroupId FROM chosen), 0) AS arhchGroupId,
  CASE WHEN p.n = 0 THEN 0 ELSE (SELECT CopyId FROM chosen) END AS copyId
FROM policies p;
