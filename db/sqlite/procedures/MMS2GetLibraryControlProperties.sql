-- The library controllers of library ?1, one row each in controller id
-- order, with the name of each controller's host ("" when the client is
-- unknown).
WITH args(libraryId) AS (SELECT ?1)
SELECT
  lc.LibraryControllerId AS o_LibraryControllerId,
  lc.LibraryControllerName AS o_LibraryControllerName,
  lc.ClientId AS o_LibraryControllerHostClientId,
  COALESCE(c.name, '') AS o_LibraryControllerHostName,
  lc.LibraryControllerActive AS o_IsLibraryControllerActive,
  lc.LibraryControllerSoftState AS o_LibraryControllerSoftState,
  lc.LibraryControllerAlive AS o_IsLibraryControllerAlive,
  lc.LibraryControllerEnabled AS o_IsLibraryControllerEnabled,
  lc.SCSIId AS o_LibraryControllerSCSIId,
  lc.LibraryControllerTypeId AS o_LibraryControllerTypeId,
  lc.ConnectionTypeId AS o_connectionTypeId
FROM args
JOIN MMLibraryController lc ON lc.LibraryId = args.libraryId
LEFT JOIN APP_Client c ON c.id = lc.ClientId
ORDER BY lc.LibraryControllerId;
