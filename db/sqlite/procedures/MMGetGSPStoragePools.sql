-- The storage pools (MMStoragePools: the pools of global storage policies)
-- that user ?1 may see (SecVisibleStoragePools), one row each in pool id
-- order: every such pool when ?2 is 0, else only pool ?2.
--   o_StoragePoolType:  the pool's type flags, the extended flags of its copy
--                       (archGroupCopy.extendedFlags; 0 without a copy), of
--                       which the views read 0x100 and 0x800000 (retention
--                       kept by the dependent copies) and 0x4000 (retention
--                       kept by the pool).  The policy's own flags are not
--                       used: every global storage policy has bit 0x100.
--   o_RetentionDays, o_RetentionCycles: the retention of its copy
--                       (MMStoragePoolView: -1 and -1 without one);
--   o_NumberOfDependentCopies: the copies of other storage policies that
--                       write through the pool: with a data path on a drive
--                       pool that a data path of one of the pool's copies
--                       uses;
--   o_libraryTypeId:    the type of its library (MMStoragePoolView).
WITH args(userId, storagePoolId) AS (SELECT ?1, ?2)
SELECT
  p.StoragePoolId AS o_StoragePoolId,
  p.StoragePoolName AS o_StoragePoolName,
  COALESCE(c.extendedFlags, 0) AS o_StoragePoolType,
  p.RetentionDays AS o_RetentionDays,
  p.RetentionCycles AS o_RetentionCycles,
  (SELECT COUNT(DISTINCT dc.id)
   FROM archGroupCopy pc
   JOIN MMDataPath pdp ON pdp.CopyId = pc.id
   JOIN MMDataPath ddp ON ddp.DrivePoolId = pdp.DrivePoolId
   JOIN archGroupCopy dc ON dc.id = ddp.CopyId
   WHERE pc.archGroupId = p.StoragePoolId AND dc.archGroupId <> p.StoragePoolId) AS o_NumberOfDependentCopies,
  p.LibraryType AS o_libraryTypeId
FROM args
JOIN SecVisibleStoragePools v ON v.UserId = args.userId
JOIN MMStoragePoolView p ON p.StoragePoolId = v.StoragePoolId
LEFT JOIN archGroupCopy c ON c.id = p.CopyId
WHERE args.storagePoolId = 0 OR p.StoragePoolId = args.storagePoolId
ORDER BY p.StoragePoolId;
