-- The sides of the media of drive ?1's library (its master pool's library)
-- whose media type the drive's drive type takes (MMRecFmtMedTyp), one row
-- per side in media id, then side id order.  A medium counts as
-- deprecatable when it is in its library's deprecated media group (spare
-- group type 8); o_reservationId is the reservation (MMResource) of the
-- drive that holds the medium, 0 when none.
WITH args(driveId) AS (SELECT ?1),
  drive AS (SELECT d.DriveId, d.DriveTypeId, mp.LibraryId
            FROM args JOIN MMDrive d ON d.DriveId = args.driveId
            JOIN MMMasterPool mp ON mp.MasterPoolId = d.MasterPoolId)
SELECT
  m.MediaId AS o_mediaId,
  m.BarCode AS o_mediabarCode,
  m.MediaTypeId AS o_mediaTypeId,
  COALESCE(mt.MediaTypeName, '') AS o_mediaTypeName,
  COALESCE(mt.IsCleaningMedia, 0) AS o_isCleaningMedia,
  COALESCE(mt.IsWormMedia, 0) AS o_isWormMedia,
  m.LibraryId AS o_libraryId,
  COALESCE((SELECT MIN(r.ReservationId) FROM MMDrive holder JOIN MMResource r ON r.DriveId = holder.DriveId
            WHERE holder.MediaId = m.MediaId), 0) AS o_reservationId,
  m.IsAged AS o_isAged,
  ms.MediaSideId AS o_mediaSideId,
  ms.SideName AS o_sideName,
  CASE WHEN EXISTS (SELECT 1 FROM MMSpareGroup sg
                    WHERE sg.SpareGroupId = m.SpareGroupId AND sg.SpareGroupType = 8) THEN 1 ELSE 0 END
    AS o_isDeprecatable
FROM drive
JOIN MMMedia m ON m.LibraryId = drive.LibraryId
JOIN MMMediaSide ms ON ms.MediaId = m.MediaId
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = m.MediaTypeId
WHERE m.MediaTypeId IN (SELECT MediaTypeId FROM MMRecFmtMedTyp WHERE DriveTypeId = drive.DriveTypeId)
ORDER BY m.MediaId, ms.MediaSideId;
