-- The media agents that user ?1 may see (SecVisibleMediaAgents) and that
-- mount path ?2 may still be shared with: those without a device controller
-- on the mount path's device (MMMountPathStateView; every visible media
-- agent when it has none), one row each in client id order, as
-- MMMediaAgentListView gives them; no row for an unknown mount path.
WITH args(userId, mountPathId) AS (SELECT ?1, ?2),
mountPath AS (
  SELECT s.DeviceId FROM args JOIN MMMountPathStateView s ON s.MountPathId = args.mountPathId)
SELECT r.*
FROM args
JOIN mountPath mp
JOIN SecVisibleMediaAgents v ON v.UserId = args.userId
JOIN MMMediaAgentListView r ON r.o_mediaAgentId = v.ClientId
WHERE NOT EXISTS (SELECT 1 FROM MMDeviceController dc WHERE dc.DeviceId = mp.DeviceId AND dc.ClientId = r.o_mediaAgentId)
ORDER BY r.o_mediaAgentId;
