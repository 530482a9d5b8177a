-- The thresholds of drive type ?1 from its row of MMDriveType; ?1 = 0 asks
-- for every drive type.  In drive type id order; usage in minutes.
WITH args(driveTypeId) AS (SELECT ?1)
SELECT
  dt.DriveTypeId AS driveTypeId,
  dt.DriveTypeName AS driveTypeName,
  dt.SoftErrsSinceCleanThreshold AS softErrsSinceCleanThreshold,
  dt.SoftErrsLifeTimeThreshold AS softErrsLifeTimeThreshold,
  dt.HardErrsSinceCleanThreshold AS hardErrsSinceCleanThreshold,
  dt.HardErrsLifeTimeThreshold AS hardErrsLifeTimeThreshold,
  dt.MtsUsedSinceCleanThreshold AS mtsUsedSinceCleanThreshold,
  dt.MtsUsedLifeTimeThreshold AS mtsUsedLifeTimeThreshold,
  dt.CleaningDurationSec AS cleaningDurationSec
FROM MMDriveType dt, args
WHERE args.driveTypeId = 0 OR dt.DriveTypeId = args.driveTypeId
ORDER BY dt.DriveTypeId;
