-- The drives of library ?1 (those of its master pools), one row per drive
-- and job holding a reservation of it, in drive id then job id order, so
-- the rows of a drive come together; a drive without reservations gives one
-- row with job 0.  The job id is JobId_h * 2^32 + JobId_l; the client is the
-- reservation's application client.  The drive's host and drive pool come
-- from its controller in MMDrivePrimaryController.  The job's storage
-- policy is archGrpID and archGrpName of its JMAdminJobInfoTable row (the
-- reservations are this library's own jobs: Domion 2); a job without that
-- row, and a drive without a job, give 0 and ''.
WITH args(libraryId) AS (SELECT ?1),
drives AS (
  SELECT md.* FROM MMDrive md JOIN MMMasterPool mmp ON mmp.MasterPoolId = md.MasterPoolId, args
  WHERE mmp.LibraryId = args.libraryId
),
jobs AS (
  SELECT r.DriveId, rj.*, (rj.JobId_h << 32) + (rj.JobId_l & 0xffffffff) AS JobId
  FROM MMResource r JOIN MMResourceToJob rj ON rj.ReservationId = r.ReservationId
  WHERE r.DriveId IN (SELECT DriveId FROM drives)
)
SELECT
  d.MediaId AS o_mediaId,
  COALESCE(mm.BarCode, '') AS o_MediaBarCode,
  COALESCE(mm.UniqueId, '') AS o_UniqueId,
  d.DriveId AS o_driveId,
  d.AliasName AS o_driveName,
  d.DriveSoftState AS o_driveStatus,
  COALESCE(c.ClientId, 0) AS o_MMHostId,
  COALESCE(j.AppClientId, 0) AS o_clientId,
  COALESCE(cl.name, '') AS o_clientName,
  COALESCE(cl.net_hostname, '') AS o_netHostName,
  COALESCE(c.DrivePoolId, 0) AS o_drivePoolId,
  d.MasterPoolId AS o_masterPoolId,
  COALESCE(j.JobId, 0) AS o_JobId,
  COALESCE(j.Priority, 0) AS o_Priority,
  COALESCE(j.InUse, 0) AS o_InUse,
  d.MountStatus AS o_DriveMountStatus,
  COALESCE(j.ReserveBitMask, 0) AS o_ReserveBitMask,
  COALESCE(j.ReleaseTime, 0) AS o_ReleaseTime,
  d.DriveNumber AS o_DriveNumber,
  COALESCE(j.LogicalReleased, 0) AS o_LogicalRelease,
  d.OpPhase AS o_OpPhase,
  COALESCE(ad.archGrpID, 0) AS o_StoragePolicyId,
  COALESCE(ad.archGrpName, '') AS o_StoragePolicyName
FROM drives d
LEFT JOIN MMDrivePrimaryController c ON c.DriveId = d.DriveId
LEFT JOIN jobs j ON j.DriveId = d.DriveId
LEFT JOIN MMMedia mm ON mm.MediaId = d.MediaId AND d.MediaId <> 0
LEFT JOIN APP_Client cl ON cl.id = j.AppClientId
LEFT JOIN JMAdminJobInfoTable ad ON ad.jobId = j.JobId AND ad.domionId = 2
ORDER BY d.DriveId, COALESCE(j.JobId, 0);
