-- The CAP slots (slot type 2) of library ?1 over all its bays, one row each
-- in element address order.  Slot accessibility is not kept in this
-- database: every CAP slot is accessible.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  s.SlotId AS SlotId,
  s.SlotName AS SlotName,
  s.IsOccupied AS isOccupied,
  1 AS isAccessible
FROM args
JOIN MMBay b ON b.LibraryId = args.libraryId
JOIN MMSlot s ON s.BayId = b.BayId
WHERE s.SlotType = 2
ORDER BY s.ElementAddress, s.SlotId;
