-- Disk library ?1 (library type 3) as one row; no row for another library.
--
-- Its master pool is the one with the lowest MasterPoolId, its drive pool
-- and host media agent those of the lowest DrivePoolId in that master pool.
-- The maximum writers are the master pool's MaxSwitchForHost, the total
-- writers the sum of its mount paths' MaxConcurrentWriters; the space is
-- that of MMLibraryListView, and data counts as written once a volume on one
-- of its mount paths' media sides holds a physical byte.  Time-outs are in
-- seconds.  The hybrid cloud link is not kept in this database: 0 and "".
WITH args(libraryId) AS (SELECT ?1),
lib AS (SELECT ml.* FROM MMLibrary ml, args WHERE ml.LibraryId = args.libraryId AND ml.LibraryTypeId = 3),
master AS (SELECT mmp.* FROM MMMasterPool mmp, lib WHERE mmp.LibraryId = lib.LibraryId
           ORDER BY mmp.MasterPoolId LIMIT 1),
pool AS (SELECT dp.* FROM MMDrivePool dp, master WHERE dp.MasterPoolId = master.MasterPoolId
         ORDER BY dp.DrivePoolId LIMIT 1)
SELECT
  lib.LibraryVendor AS o_vendor,
  lib.LibraryModel AS o_model,
  lib.LibrarySoftState AS o_softState,
  lib.LibraryEnabled AS o_enabled,
  COALESCE(pool.ClientId, 0) AS o_hostClientId,
  COALESCE(host.name, '') AS o_hostName,
  lib.LibraryAttribute AS o_attribute,
  lib.ExtendedAttributes AS o_ExtendedAttributes,
  lib.LowWaterMarkMB AS o_lowWaterMark,
  lib.WarningWaterMark AS o_warningWaterMark,
  lib.LibraryStatusReason AS o_StatusReason,
  COALESCE(pool.DrivePoolId, 0) AS o_DrivePoolId,
  COALESCE(pool.DrivePoolName, '') AS o_DrivePoolName,
  COALESCE(master.MasterPoolId, 0) AS o_MasterPoolId,
  COALESCE(master.MasterPoolName, '') AS o_MasterPoolName,
  lib.AliasName AS o_libraryAliasName,
  COALESCE(master.MaxSwitchForHost, 0) AS o_maxWritersForLib,
  (SELECT COALESCE(SUM(mp.MaxConcurrentWriters), 0) FROM MMMountPath mp
   WHERE mp.LibraryId = lib.LibraryId) AS o_totalWritersAllowed,
  lib.ThresholdPercentage AS o_thresholdPercentage,
  lib.ThresholdVariation AS o_thresholdVariation,
  lib.MountTimeoutSec AS o_mountTimeoutSec,
  lib.UnmountTimeoutSec AS o_unmountTimeoutSec,
  lib.CacheMountPeriodInSec AS o_cacheMountPeriodInSec,
  lib.Descript AS o_libraryDescription,
  lv.FreeSpaceMB AS o_totalFreeSpaceMB,
  lv.CapacityMB AS o_totalSpaceMB,
  EXISTS (SELECT 1 FROM MMMountPath mp JOIN MMVolume mv ON mv.MediaSideId = mp.MediaSideId
          WHERE mp.LibraryId = lib.LibraryId AND mv.PhysicalBytesMB > 0) AS o_isAnyDataWritten,
  lib.OutOfSpaceAlertInDays AS o_outOfSpaceAlertInDays,
  0 AS o_hybridCloudDiskLibId,
  COALESCE(host.displayName, '') AS o_mediaAgentDisplayName,
  '' AS o_hybridCloudDiskLibAliasName
FROM lib
JOIN MMLibraryListView lv ON lv.LibraryId = lib.LibraryId
LEFT JOIN master ON 1
LEFT JOIN pool ON 1
LEFT JOIN APP_Client host ON host.id = pool.ClientId;
