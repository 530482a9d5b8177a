-- The media agents of library ?1's drive pools: one row per drive pool of
-- the library's master pools whose ClientId names a client, with that
-- client, the drive pool and its master pool, in client id and then drive
-- pool id order.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  cl.id AS o_ClientId,
  cl.name AS o_ClientName,
  dp.DrivePoolId AS o_DrivePoolId,
  dp.DrivePoolName AS o_DrivePoolName,
  mp.MasterPoolId AS o_MasterPoolId,
  mp.MasterPoolName AS o_MasterPoolName
FROM args
JOIN MMMasterPool mp ON mp.LibraryId = args.libraryId
JOIN MMDrivePool dp ON dp.MasterPoolId = mp.MasterPoolId
JOIN APP_Client cl ON cl.id = dp.ClientId
ORDER BY cl.id, dp.DrivePoolId;
