-- The top and the bottom storage slot (slot type 1) of library ?1 over all
-- its bays: first the slot of the lowest element address, then the slot of
-- the highest (the lower SlotId breaks a tie); a library with one storage
-- slot gives it twice, one without any gives no row.  o_SlotType is the slot
-- type as text; the barcode is that of the medium in the slot.
WITH args(libraryId) AS (SELECT ?1),
slots AS (
  SELECT s.*,
         ROW_NUMBER() OVER (ORDER BY s.ElementAddress, s.SlotId) AS fromTop,
         ROW_NUMBER() OVER (ORDER BY s.ElementAddress DESC, s.SlotId) AS fromBottom
  FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId, args
  WHERE b.LibraryId = args.libraryId AND s.SlotType = 1
),
ends AS (
  SELECT 1 AS place, * FROM slots WHERE fromTop = 1
  UNION ALL
  SELECT 2 AS place, * FROM slots WHERE fromBottom = 1
)
SELECT
  e.SlotId AS o_SlotId,
  e.ElementAddress AS o_ElementAddress,
  e.SlotName AS o_SlotName,
  COALESCE(mm.BarCode, '') AS o_MediaBarCode,
  e.MediaId AS o_MediaId,
  e.IsOccupied AS o_IsOccupied,
  CAST(e.SlotType AS TEXT) AS o_SlotType
FROM ends e
LEFT JOIN MMMedia mm ON mm.MediaId = e.MediaId AND e.MediaId <> 0
ORDER BY e.place;
