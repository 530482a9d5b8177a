-- The drives of library ?1 (those of its master pools), one row each in
-- drive id order, through the controller of MMDrivePrimaryController (its
-- drive pool, that pool's media agent, accessibility).  o_jobIdList is the
-- ids of the jobs holding a reservation of the drive (JobId_h * 2^32 +
-- JobId_l) in increasing order joined by ",", NULL when there is none;
-- o_isReserved is 1 while the drive has a reservation whose job was not
-- interrupted; o_isOnline is 1 for soft state 1.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  md.DriveId AS o_driveId,
  md.AliasName AS o_aliasName,
  md.DriveTypeId AS o_driveTypeId,
  COALESCE(mdt.DriveTypeName, '') AS o_driveTypeName,
  COALESCE(c.DrivePoolId, 0) AS o_dmsDrivePoolId,
  COALESCE(dp.DrivePoolName, '') AS o_dmsDrivePoolName,
  COALESCE(dp.ClientId, 0) AS o_dmsDPMAId,
  COALESCE(cl.name, '') AS o_dmsDPMAName,
  COALESCE(c.DriveAccessible, 0) AS o_isAccessible,
  md.DriveSoftState = 1 AS o_isOnline,
  EXISTS (SELECT 1 FROM MMResource r WHERE r.DriveId = md.DriveId AND r.HasJobInterrupted = 0) AS o_isReserved,
  md.MediaId AS o_mediaId,
  COALESCE(mm.BarCode, '') AS o_barCode,
  (SELECT group_concat(j.JobId, ',') FROM
     (SELECT DISTINCT (rj.JobId_h << 32) + (rj.JobId_l & 0xffffffff) AS JobId
      FROM MMResource r JOIN MMResourceToJob rj ON rj.ReservationId = r.ReservationId
      WHERE r.DriveId = md.DriveId ORDER BY 1) j) AS o_jobIdList,
  md.MountStatus AS o_mountStatus,
  md.DriveEnabled AS o_isEnabled,
  md.Attributes AS o_attribute,
  md.CleaningRequired AS o_cleaningRequired,
  COALESCE(mdt.CanBeCleaned, 0) AS o_canBeCleaned,
  md.ExternalGUID AS o_externalGUID
FROM args
JOIN MMMasterPool mmp ON mmp.LibraryId = args.libraryId
JOIN MMDrive md ON md.MasterPoolId = mmp.MasterPoolId
LEFT JOIN MMDriveType mdt ON mdt.DriveTypeId = md.DriveTypeId
LEFT JOIN MMDrivePrimaryController c ON c.DriveId = md.DriveId
LEFT JOIN MMDrivePool dp ON dp.DrivePoolId = c.DrivePoolId
LEFT JOIN APP_Client cl ON cl.id = dp.ClientId
LEFT JOIN MMMedia mm ON mm.MediaId = md.MediaId AND md.MediaId <> 0
ORDER BY md.DriveId;
