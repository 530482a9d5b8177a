-- Drive pool ?1 in one row (none when it does not exist).
--   library:     the library of the pool's master pool (0 and '' without
--                one), with its type and barcode-reader flag;
--   media agent: the client the pool names: o_hostClientName the name it is
--                shown under, o_hostName its client name, and its release;
--   drives:      distinct drives with a controller row in the pool;
--   cost:        the pool's cost category id; no table here holds the
--                category's display name, description, unit type or unit
--                cost, so they are '' and 0;
--   NDMP host:   the client NDMPHostId names, '' when there is none.
SELECT
  COALESCE(ml.LibraryId, 0) AS o_libraryId,
  COALESCE(ml.LibraryName, '') AS o_libraryName,
  COALESCE(ml.AliasName, '') AS o_libraryAliasName,
  dp.DrivePoolName AS o_drivePoolName,
  dp.DrivePoolSoftState AS o_softState,
  dp.DrivePoolEnabled AS o_enabled,
  dp.DrivePoolType AS o_drivePoolType,
  dp.MaxDrivesToSwitch AS o_maxDrivesToSwitch,
  (SELECT COUNT(DISTINCT mc.DriveId) FROM MMDriveController mc
   WHERE mc.DrivePoolId = dp.DrivePoolId) AS o_totalDrives,
  dp.ClientId AS o_hostClientId,
  COALESCE(ma.displayName, '') AS o_hostClientName,
  COALESCE(ma.name, '') AS o_hostName,
  COALESCE(ma.releaseId, 0) AS o_hostClientReleaseId,
  COALESCE(ml.LibraryTypeId, 0) AS o_libraryType,
  COALESCE(ml.BarCodeReaderPresent, 0) AS o_BarCodeReaderPresent,
  dp.CostCategoryId AS o_costCategoryId,
  '' AS o_DisplayName,
  '' AS o_Description,
  0 AS o_UnitType,
  0 AS o_UnitCost,
  dp.NDMPHostId AS o_ndmpHostClientId,
  COALESCE(nh.name, '') AS o_ndmpHostName,
  COALESCE(dp.Descript, '') AS o_DrivePoolDescription
FROM MMDrivePool dp
LEFT JOIN MMMasterPool mp ON mp.MasterPoolId = dp.MasterPoolId
LEFT JOIN MMLibrary ml ON ml.LibraryId = mp.LibraryId
LEFT JOIN APP_Client ma ON ma.id = dp.ClientId
LEFT JOIN APP_Client nh ON nh.id = dp.NDMPHostId AND dp.NDMPHostId <> 0
WHERE dp.DrivePoolId = ?1;
