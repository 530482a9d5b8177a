-- The cloud storage settings of device ?1 or mount path ?4 (the other id 0)
-- from MMFerroluxStorage, in one row; none when neither id is given or no
-- such storage is recorded.  When both ids are given the row must match
-- both.  The second, third and fifth inputs select nothing (callers pass 0).
-- Among several matching rows the one of the lowest MountPathId, then
-- DeviceId, is taken.
WITH args(deviceId, second, third, mountPathId, fifth) AS (SELECT ?1, ?2, ?3, ?4, ?5)
SELECT
  fs.DeviceId AS o_deviceId,
  fs.LicenseType AS o_licenseType,
  fs.RegionName AS o_regionName,
  fs.RegionDisplayName AS o_regionDisplayName,
  fs.StorageClass AS o_storageClass,
  fs.Replication AS o_replication,
  fs.CredentialId AS o_credentialId,
  fs.Container AS o_container,
  fs.StorageAccount AS o_storageAccount,
  fs.ApplicationId AS o_applicationId
FROM args
JOIN MMFerroluxStorage fs
  ON (args.deviceId = 0 OR fs.DeviceId = args.deviceId)
 AND (args.mountPathId = 0 OR fs.MountPathId = args.mountPathId)
WHERE args.deviceId <> 0 OR args.mountPathId <> 0
ORDER BY fs.MountPathId, fs.DeviceId
LIMIT 1;
