-- One drive's properties, from its controller rows (?1 drive pool id, 0 for
-- none; ?2 drive id), as the batch gives them:
--   props:  one row per controller of the drive whose host, pool and drive
--           type exist; the element address is drive number + the library's
--           base address - 1, or 0 without a master pool in a library;
--   kept:   with a pool given, the controllers of that pool; else, when any
--           controller is active (1), those that are not inactive (0),
--           a NULL flag included, as the batch's "= 0" delete keeps it; else
--           those of one host: the batch takes "top 1" of rows inserted in
--           ascending client id, so the lowest client id;
--   result: several rows left give "Multiple" for the SCSI id, access path
--           and controller name and 0 for the controller id; of the rows
--           left, the batch returns "top 1" with no order: here the lowest
--           client id, then the lowest controller id.
-- Fixed-width texts come back without trailing blanks; the serial number and
-- the description as stored.
WITH args(drivePoolId, driveId) AS (SELECT ?1, ?2),
props AS (
  SELECT cl.id AS clientId, cl.displayName AS clientName, md.DriveNumber AS driveNumber,
         md.DriveEnabled AS driveEnabled, md.DriveBroken AS driveBroken, md.DriveSoftState AS driveSoftState,
         mc.DriveControllerSoftState AS driveCtrlSoftState, 0 AS driveCtrlAlive,
         mc.DriveControllerActive AS driveCtrlActive, md.DriveVendor AS driveVendor,
         md.SerialNumber AS serialNumber, md.DriveModel AS driveModel, mp.DrivePoolId AS drivePoolId,
         mp.DrivePoolType AS drivePoolType, mc.SCSIId AS scsiId, mc.AccessPath AS accessPath,
         mdt.HardErrsLifeTimeThreshold, md.NumHardErrsLifeTime, mdt.HardErrsSinceCleanThreshold,
         md.NumHardErrsSinceClean, mdt.SoftErrsLifeTimeThreshold, md.NumSoftErrsLifeTime,
         mdt.SoftErrsSinceCleanThreshold, md.NumSoftErrsSinceClean, mdt.MtsUsedLifeTimeThreshold,
         md.MinutesUsedLifeTime, mdt.MtsUsedSinceCleanThreshold, md.MinutesUsedSinceClean,
         md.CleaningRequired, md.LastCleantime, md.FirmwareRevision, mdt.CanBeCleaned, md.ExternalGUID,
         md.DriveTypeId, mc.DriveControllerId AS driveControllerId,
         mc.DriveControllerName AS driveControllerName, md.OfflineReason,
         mdt.RatedThroughputInMBPerSec,
         COALESCE((SELECT md.DriveNumber + ml.BaseAddress - 1
                   FROM MMMasterPool mmp JOIN MMLibrary ml ON mmp.LibraryId = ml.LibraryId
                   WHERE mmp.MasterPoolId = md.MasterPoolId), 0) AS driveElementAddress,
         md.Attributes, md.Descript
  FROM args
  JOIN MMDriveController mc ON mc.DriveId = args.driveId
  JOIN MMDrive md ON md.DriveId = mc.DriveId
  JOIN APP_Client cl ON cl.id = mc.ClientId
  JOIN MMDrivePool mp ON mp.DrivePoolId = mc.DrivePoolId
  JOIN MMDriveType mdt ON mdt.DriveTypeId = md.DriveTypeId
),
kept AS (
  SELECT props.* FROM props, args
  WHERE CASE
          WHEN args.drivePoolId <> 0 THEN props.drivePoolId = args.drivePoolId
          WHEN EXISTS (SELECT 1 FROM props WHERE driveCtrlActive = 1) THEN props.driveCtrlActive IS NOT 0
          ELSE props.clientId = (SELECT clientId FROM props ORDER BY clientId LIMIT 1)
        END
),
shared AS (SELECT COUNT(*) > 1 AS multiple FROM kept)
SELECT
  k.clientId AS o_hostClientId,
  RTRIM(k.clientName) AS o_hostName,
  k.driveNumber AS o_driveNumber,
  k.driveEnabled AS o_enabled,
  k.driveBroken AS o_broken,
  k.driveSoftState AS o_softState,
  k.driveCtrlSoftState AS o_dmsSoftState,
  k.driveCtrlAlive AS o_dmsAlive,
  k.driveCtrlActive AS o_dmsActive,
  RTRIM(k.driveVendor) AS o_vendor,
  k.serialNumber AS o_serialNumber,
  RTRIM(k.driveModel) AS o_model,
  k.drivePoolType AS o_drivePoolType,
  CASE WHEN s.multiple THEN 'Multiple' ELSE RTRIM(k.scsiId) END AS o_SCSIID,
  CASE WHEN s.multiple THEN 'Multiple' ELSE RTRIM(k.accessPath) END AS o_accessPath,
  k.HardErrsLifeTimeThreshold AS o_hardErrsLifeTimeThreshold,
  k.NumHardErrsLifeTime AS o_numHardErrsLifeTime,
  k.HardErrsSinceCleanThreshold AS o_hardErrsSinceCleanThreshold,
  k.NumHardErrsSinceClean AS o_numHardErrsSinceClean,
  k.SoftErrsLifeTimeThreshold AS o_softErrsLifeTimeThreshold,
  k.NumSoftErrsLifeTime AS o_numSoftErrsLifeTime,
  k.SoftErrsSinceCleanThreshold AS o_softErrsSinceCleanThreshold,
  k.NumSoftErrsSinceClean AS o_numSoftErrsSinceClean,
  k.MtsUsedLifeTimeThreshold AS o_mtsUsedLifeTimeThresold,
  k.MinutesUsedLifeTime AS o_mtsUsedLifeTime,
  k.MtsUsedSinceCleanThreshold AS o_mtsUsedSinceCleanThresold,
  k.MinutesUsedSinceClean AS o_mtsUsedSinceClean,
  k.CleaningRequired AS o_cleaningRequired,
  k.LastCleantime AS o_lastCleanTime,
  RTRIM(k.FirmwareRevision) AS o_firmwareRevision,
  k.CanBeCleaned AS o_canBeCleaned,
  RTRIM(k.ExternalGUID) AS o_externalGUID,
  k.DriveTypeId AS o_driveTypeId,
  CASE WHEN s.multiple THEN 0 ELSE k.driveControllerId END AS o_dmsId,
  CASE WHEN s.multiple THEN 'Multiple' ELSE RTRIM(k.driveControllerName) END AS o_dmsName,
  k.OfflineReason AS o_driveOfflineReason,
  k.RatedThroughputInMBPerSec AS o_ratedThroughPutInMBPerSec,
  k.driveElementAddress AS o_driveElementAddress,
  k.Attributes AS o_driveAttributes,
  k.Descript AS o_description
FROM kept k, shared s
ORDER BY k.clientId, k.driveControllerId
LIMIT 1;
