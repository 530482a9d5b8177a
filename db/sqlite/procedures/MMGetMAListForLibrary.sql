-- The media agents of library ?2 that user ?1 may see (SecVisibleMediaAgents),
-- one row each in client id order, as MMMediaAgentListView gives them.  A
-- library's media agents are those of MMLibraryMediaAgents (library
-- controllers and drive pools) and the device controllers of its mount
-- paths' devices (MMMountPathStateView).
WITH args(userId, libraryId) AS (SELECT ?1, ?2),
libraryAgents(ClientId) AS (
  SELECT la.ClientId FROM args JOIN MMLibraryMediaAgents la ON la.LibraryId = args.libraryId
  UNION
  SELECT dc.ClientId
  FROM args
  JOIN MMMountPathStateView s ON s.LibraryId = args.libraryId
  JOIN MMDeviceController dc ON dc.DeviceId = s.DeviceId)
SELECT r.*
FROM args
JOIN libraryAgents la
JOIN SecVisibleMediaAgents v ON v.ClientId = la.ClientId AND v.UserId = args.userId
JOIN MMMediaAgentListView r ON r.o_mediaAgentId = la.ClientId
ORDER BY r.o_mediaAgentId;
