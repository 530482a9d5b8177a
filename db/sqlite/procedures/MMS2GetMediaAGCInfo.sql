-- The storage policy copy and storage policy of medium ?1's media group
-- (the lowest MediaGroupId of its volumes; MMMediaGroup.CopyId), one row;
-- none when the medium is in no media group.  libraryId is the medium's
-- library, scratchPoolId its spare media group, drivePoolId the drive pool
-- of the copy's data path in that library (lowest DataPathId; 0 when none).
-- A copy or policy that does not exist gives id 0 and ''.
WITH args(mediaId) AS (SELECT ?1),
  mgroup AS (SELECT MIN(v.MediaGroupId) AS MediaGroupId FROM MMVolume v, args
             WHERE v.MediaId = args.mediaId AND v.MediaGroupId > 0)
SELECT
  COALESCE(c.id, 0) AS copyId,
  COALESCE(c.name, '') AS copyName,
  COALESCE(ag.id, 0) AS spId,
  COALESCE(ag.name, '') AS spName,
  m.LibraryId AS libraryId,
  COALESCE((SELECT dp.DrivePoolId FROM MMDataPath dp
            JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId
            JOIN MMMasterPool mp ON mp.MasterPoolId = p.MasterPoolId
            WHERE dp.CopyId = g.CopyId AND mp.LibraryId = m.LibraryId
            ORDER BY dp.DataPathId LIMIT 1), 0) AS drivePoolId,
  m.SpareGroupId AS scratchPoolId
FROM args
JOIN MMMedia m ON m.MediaId = args.mediaId
JOIN mgroup ON mgroup.MediaGroupId IS NOT NULL
LEFT JOIN MMMediaGroup g ON g.MediaGroupId = mgroup.MediaGroupId
LEFT JOIN archGroupCopy c ON c.id = g.CopyId
LEFT JOIN archGroup ag ON ag.id = c.archGroupId;
