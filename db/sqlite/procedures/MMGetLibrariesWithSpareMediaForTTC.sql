-- The libraries that user ?2 may see (SecVisibleLibraries) holding a spare
-- medium (IsInMediaGroup 0) of medium ?1's media type other than medium ?1
-- itself, its own library included; one row each in library id order with
-- the library's display name.  An unknown medium gives no row.
WITH args(mediaId, userId) AS (SELECT ?1, ?2),
  source AS (SELECT m.MediaId, m.MediaTypeId FROM MMMedia m, args WHERE m.MediaId = args.mediaId)
SELECT
  ml.LibraryId AS o_libraryId,
  ml.AliasName AS o_libraryName
FROM MMLibrary ml, args, source
WHERE ml.LibraryId IN (SELECT LibraryId FROM SecVisibleLibraries WHERE UserId = args.userId)
  AND EXISTS (SELECT 1 FROM MMMedia spare
              WHERE spare.LibraryId = ml.LibraryId AND spare.IsInMediaGroup = 0
                AND spare.MediaTypeId = source.MediaTypeId AND spare.MediaId <> source.MediaId)
ORDER BY ml.LibraryId;
