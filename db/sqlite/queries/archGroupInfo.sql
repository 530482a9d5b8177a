-- One row of storage policy ?1's properties, none for an unknown policy:
--   default copy: archGroup.defaultCopy;
--   default data path: the default copy's MMDataPath row with flag bit 1,
--       its host and drive pool (NULL as 0, 0 and 0 without one); of several,
--       the highest DataPathId, the last one the batch's assignment sees;
--   drive pool type and library: of that drive pool and its master pool,
--       only when the drive pool is not 0 (else 0);
--   domionId: always 2;
--   counts: the policy's copies with dedupeFlags bit 0x40000, the default
--       copy's streams, the subclients whose data or log policy it is, and
--       the policies whose log policy it is;
--   timeZoneId: the SchedTimeZone of the policy's TimeZone name, the lowest
--       TimeZoneID when several carry it.
WITH args(archGroupId) AS (SELECT ?1),
policy AS (
  SELECT ag.* FROM args JOIN archGroup ag ON ag.id = args.archGroupId),
defaultPath AS (
  SELECT COALESCE(dp.HostClientId, 0) AS hostClientId, COALESCE(dp.DrivePoolId, 0) AS drivePoolId
  FROM policy
  JOIN MMDataPath dp ON dp.CopyId = policy.defaultCopy AND (dp.Flag & 1) > 0
  ORDER BY dp.DataPathId DESC
  LIMIT 1),
pool AS (
  SELECT a.DrivePoolType, c.LibraryId
  FROM defaultPath d
  JOIN MMDrivePool a ON a.DrivePoolId = d.drivePoolId
  JOIN MMMasterPool c ON c.MasterPoolId = a.MasterPoolId
  WHERE d.drivePoolId <> 0)
SELECT
  ag.id AS archGroupId,
  2 AS domionId,
  ag.defaultCopy AS defaultCopyId,
  ag.maxStreams AS maxStreams,
  ag.type AS type,
  ag.incrSP AS incrSP,
  ag.SIBlockSizeKB AS SIBlockSizeKB,
  ag.AuxCopyAlertGB AS AuxCopyAlertGB,
  ag.AuxCopyAlertDays AS AuxCopyAlertDays,
  ag.flags AS flags,
  (SELECT c.name FROM archGroupCopy c WHERE c.id = ag.defaultCopy) AS defaultCopyName,
  (SELECT COUNT(*) FROM archGroupCopy c WHERE c.archGroupId = ag.id AND (c.dedupeFlags & 262144) > 0)
    AS numDeDupCopies,
  (SELECT COUNT(*) FROM archStream s WHERE s.archGroupCopyId = ag.defaultCopy) AS numAllStreams,
  (SELECT COUNT(*) FROM APP_Application a WHERE a.dataArchGrpID = ag.id OR a.logArchGrpID = ag.id)
    AS numApplications,
  COALESCE(defaultPath.hostClientId, 0) AS hostClientId,
  COALESCE(pool.LibraryId, 0) AS libraryId,
  COALESCE(defaultPath.drivePoolId, 0) AS drivePoolId,
  COALESCE(pool.DrivePoolType, 0) AS drivePoolType,
  ag.TimeZoneType AS timeZoneType,
  (SELECT z.TimeZoneID FROM SchedTimeZone z WHERE z.TimeZoneStdName = ag.TimeZone ORDER BY z.TimeZoneID LIMIT 1)
    AS timeZoneId,
  ag.TimeZone AS timeZone,
  ag.name AS archGroupName,
  ag.description AS archGroupDescript,
  ag.SubclientExtensionTimeStamp AS SubclientExtensionTimeStamp,
  ag.logSP AS logSP,
  (SELECT l.name FROM archGroup l WHERE l.id = ag.logSP) AS logSPName,
  (SELECT COUNT(*) FROM archGroup l WHERE l.logSP = ag.id) AS SPCountIsLogSPFor
FROM policy ag
LEFT JOIN defaultPath ON 1
LEFT JOIN pool ON 1;
