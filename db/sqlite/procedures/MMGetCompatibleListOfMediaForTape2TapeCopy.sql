-- The spare media (IsInMediaGroup 0) of library ?2 of medium ?1's media
-- type, medium ?1 itself left out, one row each with its spare media group
-- (id 0 and '' when it names none that exists) and library, grouped by spare
-- media group: in spare group id order, then media id order.  An unknown
-- medium gives no row.
WITH args(mediaId, targetLibraryId) AS (SELECT ?1, ?2),
  source AS (SELECT m.MediaId, m.MediaTypeId FROM MMMedia m, args WHERE m.MediaId = args.mediaId)
SELECT
  spare.MediaId AS o_mediaId,
  spare.BarCode AS o_barcode,
  COALESCE(sg.SpareGroupId, 0) AS o_spareGroupId,
  COALESCE(sg.SpareGroupName, '') AS o_spareGroupName,
  ml.LibraryId AS o_libraryId,
  ml.AliasName AS o_libraryName
FROM args
JOIN source
JOIN MMMedia spare ON spare.LibraryId = args.targetLibraryId AND spare.IsInMediaGroup = 0
                  AND spare.MediaTypeId = source.MediaTypeId AND spare.MediaId <> source.MediaId
JOIN MMLibrary ml ON ml.LibraryId = spare.LibraryId
LEFT JOIN MMSpareGroup sg ON sg.SpareGroupId = spare.SpareGroupId
ORDER BY o_spareGroupId, spare.MediaId;
