-- The drives of drive pool ?1, one row per drive in drive id order (so the
-- rows of one drive stay together), through the drive's controller in that
-- pool: the active one first, then the lowest controller id.  ?2 is passed
-- through by the callers and changes nothing here.
--
-- The pool's media agent is the client the pool names; the medium is the
-- one the drive holds; the element address is drive number + the library's
-- base address - 1 (0 without a master pool in a library).  Reservations,
-- jobs and their storage policies are not kept in this database: each drive
-- comes with job 0, no reservation and no storage policy.
WITH args(drivePoolId, second) AS (SELECT ?1, ?2),
ctl AS (
  SELECT mc.*,
         ROW_NUMBER() OVER (PARTITION BY mc.DriveId
                            ORDER BY mc.DriveControllerActive DESC, mc.DriveControllerId) AS pick
  FROM MMDriveController mc, args
  WHERE mc.DrivePoolId = args.drivePoolId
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
  0 AS o_isDriveReserved,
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
  0 AS o_jobId,
  0 AS o_ReserveBitMask,
  0 AS o_ReleaseTime,
  0 AS o_LogicalRelease,
  md.OpPhase AS o_OpPhase,
  0 AS o_CopyId,
  0 AS o_StoragePolicyId,
  '' AS o_StoragePolicyName,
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
WHERE c.pick = 1
ORDER BY md.DriveId;
