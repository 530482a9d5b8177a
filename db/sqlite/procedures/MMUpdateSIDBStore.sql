-- Writes store ?1 and the deduplication settings of its copy ?5, each where
-- MMGetSIDBStoreByCopy reads it back, when the store exists and is linked
-- to copy ?5 (archCopySIDBStore); otherwise nothing.  Store id 0 writes the
-- copy's settings alone.  One row (the store id, 0 for store id 0) when
-- that was done; no row for a store not linked to the copy, or a copy that
-- does not exist.
--   store (IdxSIDBStore):  name ?2 and alias ?3 (an empty text keeps the
--                          stored one: callers pass '' when the request
--                          names none), Domion ?4, index cache ?12, access
--                          path ?13, client ?14, first backup time ?15,
--                          minimum object size ?16, oldest eligible archive
--                          time ?17, signature type ?18, flags ?19,
--                          extended flags ?26;
--   thresholds ?22, ?23:   MinFreeSpaceMB and FreeSpaceWarningMB of the
--                          store's own index cache (none when it has none);
--   copy (archGroupCopy):  data instances ?6, silos in cache ?7, silo
--                          restore media agent ?8 and client ?9, block cache
--                          days ?10, snapshot interval ?11, DDB limit
--                          extension time ?25.
-- Not written: the sizes ?20 and ?21 (callers pass the size of store in
-- whole megabytes times 1,048,576, which would cut the stored byte count),
-- and the number of retries ?24, which no table holds.
UPDATE IdxSIDBStore SET
  SIDBStoreName = CASE WHEN ?2 <> '' THEN ?2 ELSE SIDBStoreName END,
  SIDBStoreAliasName = CASE WHEN ?3 <> '' THEN ?3 ELSE SIDBStoreAliasName END,
  DomionId = ?4, IdxCacheId = ?12, IdxAccessPathId = ?13, ClientId = ?14, FirstBackupTime = ?15,
  MinObjSizeKB = ?16, oldestEligibleObjArchiveTime = ?17, SignatureType = ?18, flags = ?19, ExtendedFlags = ?26
WHERE SIDBStoreId = ?1 AND ?1 <> 0
  AND EXISTS (SELECT 1 FROM archCopySIDBStore l WHERE l.CopyId = ?5 AND l.SIDBStoreId = ?1);
UPDATE IdxCache SET MinFreeSpaceMB = ?22, FreeSpaceWarningMB = ?23
WHERE IdxCacheId <> 0
  AND IdxCacheId = (SELECT s.IdxCacheId FROM IdxSIDBStore s
                    JOIN archCopySIDBStore l ON l.SIDBStoreId = s.SIDBStoreId AND l.CopyId = ?5
                    WHERE s.SIDBStoreId = ?1 AND ?1 <> 0);
UPDATE archGroupCopy SET
  nDataInstance = ?6, silosInCache = ?7, siloRestoreMAClientId = ?8, siloRestoreClientId = ?9,
  blockCacheValidDays = ?10, SIDBSnapIntervalHours = ?11, DDBLimitExtensionTimeStamp = ?25
WHERE id = ?5
  AND (?1 = 0 OR EXISTS (SELECT 1 FROM archCopySIDBStore l WHERE l.CopyId = ?5 AND l.SIDBStoreId = ?1
                         AND EXISTS (SELECT 1 FROM IdxSIDBStore s WHERE s.SIDBStoreId = ?1)));
SELECT ?1 AS o_SIDBStoreId
FROM archGroupCopy c
WHERE c.id = ?5
  AND (?1 = 0 OR EXISTS (SELECT 1 FROM archCopySIDBStore l JOIN IdxSIDBStore s ON s.SIDBStoreId = l.SIDBStoreId
                         WHERE l.CopyId = ?5 AND l.SIDBStoreId = ?1));
