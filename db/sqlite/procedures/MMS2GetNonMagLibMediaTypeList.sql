-- The media types that the drives of library ?1 take (MMLibraryMediaTypes),
-- for a library that is not a disk library (library type 3); one row each
-- in media type id order, every row listed (compatibilityType 2).
WITH args(libraryId) AS (SELECT ?1)
SELECT
  mt.MediaTypeId AS mediaTypeId,
  mt.MediaTypeName AS mediaTypeName,
  mt.IsCleaningMedia AS isCleaningMedia,
  mt.IsWormMedia AS isWormMedia,
  2 AS compatibilityType
FROM args
JOIN MMLibrary ml ON ml.LibraryId = args.libraryId AND ml.LibraryTypeId <> 3
JOIN MMLibraryMediaTypes lt ON lt.LibraryId = ml.LibraryId
JOIN MMMediaType mt ON mt.MediaTypeId = lt.MediaTypeId
ORDER BY mt.MediaTypeId;
