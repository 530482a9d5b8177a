-- The drive pools of domain ?1, one row each in drive pool id order, with
-- the library of each pool's master pool (0 and "" when none), the pool's
-- host and its number of distinct drives (drives with a controller in the
-- pool).  Every drive pool belongs to the local Domion: domain 2, or 0 that
-- names it, gives them all; any other domain none.
WITH args(domainId) AS (SELECT ?1)
SELECT
  COALESCE(ml.LibraryId, 0) AS libraryId,
  COALESCE(ml.AliasName, '') AS libraryAliasName,
  COALESCE(ml.BarCodeReaderPresent, 0) AS BarCodeReaderPresent,
  dp.DrivePoolId AS drivePoolId,
  dp.DrivePoolName AS drivePoolName,
  dp.DrivePoolSoftState AS softState,
  dp.DrivePoolEnabled AS enabled,
  dp.DrivePoolType AS drivePoolType,
  dp.MaxDrivesToSwitch AS maxDrivesToSwitch,
  (SELECT COUNT(DISTINCT dc.DriveId) FROM MMDriveController dc WHERE dc.DrivePoolId = dp.DrivePoolId) AS totalDrives,
  dp.ClientId AS hostClientId,
  COALESCE(cl.name, '') AS hostName,
  COALESCE(ml.LibraryTypeId, 0) AS LibraryType
FROM args
JOIN MMDrivePool dp ON args.domainId IN (0, 2)
LEFT JOIN MMMasterPool mmp ON mmp.MasterPoolId = dp.MasterPoolId
LEFT JOIN MMLibrary ml ON ml.LibraryId = mmp.LibraryId
LEFT JOIN APP_Client cl ON cl.id = dp.ClientId
ORDER BY dp.DrivePoolId;
