-- The mount paths of library ?1, one row each in mount path id order, with
-- the device that holds each (the lowest DeviceId tied to it; 0 and "" when
-- none) and the physical size of the volumes on its media side.  The dates
-- and figures of fragmentation analysis and volume recon runs are not kept
-- in this database: 0.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  COALESCE(d.DeviceId, 0) AS o_deviceId,
  COALESCE(d.DeviceName, '') AS o_deviceName,
  mp.MountPathId AS o_mountPathID,
  mp.MountPathName AS o_mountPathName,
  (SELECT COALESCE(SUM(mv.PhysicalBytesMB), 0) FROM MMVolume mv
   WHERE mv.MediaSideId = mp.MediaSideId) AS o_cummulateiveSizeMB,
  0 AS o_DateLastFragAnalysis,
  0 AS o_DateLastVolRecon,
  0 AS o_LastAnalyzedFrag
FROM args
JOIN MMMountPath mp ON mp.LibraryId = args.libraryId
LEFT JOIN MMDevice d ON d.DeviceId = (SELECT MIN(sd.DeviceId) FROM MMMountPathToStorageDevice sd
                                      WHERE sd.MountPathId = mp.MountPathId)
ORDER BY mp.MountPathId;
