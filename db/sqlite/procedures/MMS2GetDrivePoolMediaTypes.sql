-- The media types of drive pool ?1: those that a recording format links
-- (MMRecFmtMedTyp) to the drive type of a drive with a controller row in
-- the pool, once each, in media type id order.
SELECT DISTINCT
  mt.MediaTypeId AS mediaTypeId,
  mt.MediaTypeName AS mediaTypeName,
  mt.IsWormMedia AS isWormMedia
FROM MMDriveController mc
JOIN MMDrive md ON md.DriveId = mc.DriveId
JOIN MMRecFmtMedTyp rf ON rf.DriveTypeId = md.DriveTypeId
JOIN MMMediaType mt ON mt.MediaTypeId = rf.MediaTypeId
WHERE mc.DrivePoolId = ?1
ORDER BY mt.MediaTypeId;
