-- The export locations that user ?1 may see (SecVisibleExportLocations: a
-- right on the export location or on every one, held by the user or an
-- enabled group of the user; every one for the administrator; none for user
-- 0), by name, then id, with the number of media at each (MediaLocation 3).
WITH args(userId) AS (SELECT ?1)
SELECT
  e.ExportLocationId AS LocationId,
  e.Type AS LocationType,
  COALESCE(e.ExportLocation, '') AS LocationName,
  COALESCE(e.Descript, '') AS LocationDesc,
  (SELECT COUNT(*) FROM MMMedia m
   WHERE m.ExportLocationId = e.ExportLocationId AND m.MediaLocation = 3) AS o_numMedia
FROM MMExportLocation e, args
JOIN SecVisibleExportLocations v ON v.ExportLocationId = e.ExportLocationId AND v.UserId = args.userId
WHERE e.ExportLocationId > 0
ORDER BY e.ExportLocation, e.ExportLocationId;
