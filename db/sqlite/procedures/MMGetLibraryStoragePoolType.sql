-- The type of the storage pool that library ?2 belongs to
-- (MMLibraryStoragePoolType: the lowest pool id when several have it), 0
-- when it belongs to none: one row for a library that user ?1 may see
-- (SecVisibleLibraries), none otherwise.  User 0 is the internal callers',
-- who see every library.
WITH args(userId, libraryId) AS (SELECT ?1, ?2)
SELECT
  COALESCE((SELECT t.StoragePoolType FROM MMLibraryStoragePoolType t WHERE t.LibraryId = ml.LibraryId), 0)
    AS o_StoragePoolType
FROM args
JOIN MMLibrary ml ON ml.LibraryId = args.libraryId
WHERE args.userId = 0
   OR EXISTS (SELECT 1 FROM SecVisibleLibraries v WHERE v.UserId = args.userId AND v.LibraryId = ml.LibraryId);
