-- The master drive pools of library ?2 in master pool id order; with a media
-- agent ?1 other than 0, only those where that client has a drive pool.
-- o_numHosts counts the distinct media agents (non-zero clients) of the
-- master pool's drive pools.
WITH args(mediaAgentId, libraryId) AS (SELECT ?1, ?2)
SELECT
  mp.MasterPoolId AS o_masterPoolId,
  mp.MasterPoolName AS o_masterPoolName,
  mp.MasterPoolSoftState AS o_masterPoolSoftState,
  mp.MasterPoolEnabled AS o_masterPoolEnabled,
  (SELECT COUNT(DISTINCT dp.ClientId) FROM MMDrivePool dp
   WHERE dp.MasterPoolId = mp.MasterPoolId AND dp.ClientId <> 0) AS o_numHosts
FROM args
JOIN MMMasterPool mp ON mp.LibraryId = args.libraryId
WHERE args.mediaAgentId = 0
   OR EXISTS (SELECT 1 FROM MMDrivePool dp
              WHERE dp.MasterPoolId = mp.MasterPoolId AND dp.ClientId = args.mediaAgentId)
ORDER BY mp.MasterPoolId;
