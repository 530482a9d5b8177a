-- The media agents of library ?1: the clients named by the drive pools whose
-- master pool belongs to the library, once each, in client id order, with
-- their client names.
SELECT DISTINCT
  cl.id AS hostClientId,
  cl.name AS hostName
FROM MMMasterPool mp
JOIN MMDrivePool dp ON dp.MasterPoolId = mp.MasterPoolId
JOIN APP_Client cl ON cl.id = dp.ClientId
WHERE mp.LibraryId = ?1
ORDER BY cl.id;
