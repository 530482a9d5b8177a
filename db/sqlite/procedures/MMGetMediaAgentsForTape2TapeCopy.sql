-- The media agents that control a drive of library ?1 and a drive of
-- library ?2 (MMLibraryDriveAgents), once each in client id order.
WITH args(sourceLibraryId, targetLibraryId) AS (SELECT ?1, ?2)
SELECT s.ClientId AS o_clientId
FROM args
JOIN MMLibraryDriveAgents s ON s.LibraryId = args.sourceLibraryId
JOIN MMLibraryDriveAgents t ON t.LibraryId = args.targetLibraryId AND t.ClientId = s.ClientId
ORDER BY s.ClientId;
