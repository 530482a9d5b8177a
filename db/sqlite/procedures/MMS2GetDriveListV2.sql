-- The drives of drive pool ?1, one row per drive and job holding a
-- reservation of it, in drive id then job id order (so the rows of one drive
-- stay together), through the drive's controller in that pool: the active
-- one first, then the lowest controller id.  A drive without reservations
-- gives one row with job 0.  ?2 is passed through by the callers and changes
-- nothing here.
--
-- The pool's media agent is the client the pool names; the medium is the
-- one the drive holds; the element address is drive number + the library's
-- base address - 1 (0 without a master pool in a library).  As the library
-- resource view reads them: the job id is JobId_h * 2^32 + JobId_l, with the
-- reservation's bit mask, release time and logical release; the job's
-- storage policy is archGrpID and archGrpName of its JMAdminJobInfoTable row
-- (Domion 2; 0 and '' without one); the drive is reserved while one of its
-- reservations' jobs was not interrupted.
WITH args(drivePoolId, second) AS (SELECT ?1, ?2),
ctl AS (
  SELECT mc.*,
         ROW_NUMBER() OVER (PARTITION BY mc.DriveId
                            ORDER BY mc.DriveControllerActive DESC, mc.DriveControllerId) AS pick
  FROM MMDriveController mc, args
  WHERE mc.DrivePoolId = args.drivePoolId
),
jobs AS (
  SELECT r.DriveId, r.HasJobInterrupted, rj.*, (rj.JobId_h << 32) + (rj.JobId_l & 0xffffffff) AS JobId
  FROM MMResource r JOIN MMResourceToJob rj ON rj.ReservationId = r.ReservationId
  WHERE r.DriveId IN (SELECT DriveId FROM ctl WHERE pick = 1)
)
SELECT
  md.DriveId AS o_driveId,
  md.AliasName AS o_aliasName,
  md.DriveTypeId AS o_driveTypeId,
  COALESCE(mdt.DriveTypeName, '') AS o_driveTypeStr,
  md.DriveEnabled AS o_enabled,
  md.DriveBroken AS o_broken,
  md.DriveSoftState AS o_softState,
  md.CleaningRequired AS o_cleaningRequired,
  c.DriveControllerId AS o_dmsId,
  c.DriveControllerSoftState AS o_dmsSoftState,
  c.DrivePoolId AS o_dmsDrivePoolId,
  COALESCE(mp.ClientId, 0) AS o_dmsDPMAId,
  COALESCE(cl.name, '') AS o_dmsDPMAName,
  COALESCE(mdt.CanBeCleaned, 0) AS o_canBeCleaned,
  md.ExternalGUID AS o_externalGUID,
  md.OfflineReason AS o_driveOfflineReason,
  CASE WHEN EXISTS (SELECT 1 FROM jobs rj WHERE rj.DriveId = md.DriveId AND rj.HasJobInterrupted = 0)
       THEN 1 ELSE 0 END AS o_isDriveReserved,
  md.DriveNumber AS o_driveNumber,
  COALESCE((SELECT md.DriveNumber + ml.BaseAddress - 1
            FROM MMMasterPool mmp JOIN MMLibrary ml ON mmp.LibraryId = ml.LibraryId
            WHERE mmp.MasterPoolId = md.MasterPoolId), 0) AS o_driveElementAddress,
  md.NumMountsLifeTime AS o_numMountsLifeTime,
  md.MinutesUsedSinceClean AS o_numMinutesUsedSinceClean,
  md.MinutesUsedLifeTime AS o_numMinutesUsedLifeTime,
  c.HasScsiReserved AS o_usesScsi2reservation,
  md.MountStatus AS o_mountStatus,
  md.MediaId AS o_mediaId,
  COALESCE(mm.BarCode, '') AS o_barCode,
  COALESCE(j.JobId, 0) AS o_jobId,
  COALESCE(j.ReserveBitMask, 0) AS o_ReserveBitMask,
  COALESCE(j.ReleaseTime, 0) AS o_ReleaseTime,
  COALESCE(j.LogicalReleased, 0) AS o_LogicalRelease,
  md.OpPhase AS o_OpPhase,
  COALESCE(ad.archGrpCopyID, 0) AS o_CopyId,
  COALESCE(ad.archGrpID, 0) AS o_StoragePolicyId,
  COALESCE(ad.archGrpName, '') AS o_StoragePolicyName,
  md.NumSoftErrsLifeTime AS o_numSoftErrorsLifeTime,
  md.NumSoftErrsSinceClean AS o_numSoftErrorsSinceClean,
  md.NumHardErrsLifeTime AS o_numHardErrorsLifeTime,
  md.NumHardErrsSinceClean AS o_numHardErrorsSinceClean,
  c.DriveAccessible AS o_DriveAccessible,
  md.Attributes AS o_driveAttributes,
  md.SlotElementAddress AS o_slotElementAddress,
  md.DriveOccupied AS o_DriveOccupied,
  md.LSCTName AS o_LSCTName
FROM ctl c
JOIN MMDrive md ON md.DriveId = c.DriveId
LEFT JOIN MMDriveType mdt ON mdt.DriveTypeId = md.DriveTypeId
LEFT JOIN MMDrivePool mp ON mp.DrivePoolId = c.DrivePoolId
LEFT JOIN APP_Client cl ON cl.id = mp.ClientId
LEFT JOIN MMMedia mm ON mm.MediaId = md.MediaId AND md.MediaId <> 0
LEFT JOIN jobs j ON j.DriveId = md.DriveId
LEFT JOIN JMAdminJobInfoTable ad ON ad.jobId = j.JobId AND ad.domionId = 2
WHERE c.pick = 1
ORDER BY md.DriveId, COALESCE(j.JobId, 0);
