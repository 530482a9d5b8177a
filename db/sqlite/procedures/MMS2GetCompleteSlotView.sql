-- The slots of library ?1 over all its bays, one row each in element
-- address order (then slot id).  The selector ?2 chooses the slots: 0 every
-- slot, another value only the slots of that slot type (1 storage slots,
-- 2 mail slots, 3 drive slots).  The barcode is that of the medium in the
-- slot; a drive slot (type 3) names the drive of the library at its element
-- address (drive number + the library's base address - 1), 0 and "" for
-- any other slot.
WITH args(libraryId, selector) AS (SELECT ?1, ?2)
SELECT
  s.SlotId AS o_slotId,
  s.SlotName AS o_slotName,
  COALESCE(mm.BarCode, '') AS o_BarCode,
  s.MediaId AS o_mediaId,
  s.IsOccupied AS o_isOccupied,
  s.ElementAddress AS o_ElementAddress,
  s.SlotType AS o_slotType,
  COALESCE(dr.DriveId, 0) AS o_driveId,
  COALESCE(dr.AliasName, '') AS o_driveName
FROM args
JOIN MMLibrary ml ON ml.LibraryId = args.libraryId
JOIN MMBay b ON b.LibraryId = ml.LibraryId
JOIN MMSlot s ON s.BayId = b.BayId
LEFT JOIN MMMedia mm ON mm.MediaId = s.MediaId AND s.MediaId <> 0
LEFT JOIN MMDrive dr ON s.SlotType = 3 AND dr.DriveId =
  (SELECT md.DriveId FROM MMDrive md JOIN MMMasterPool mmp ON mmp.MasterPoolId = md.MasterPoolId
   WHERE mmp.LibraryId = ml.LibraryId AND md.DriveNumber + ml.BaseAddress - 1 = s.ElementAddress
   ORDER BY md.DriveId LIMIT 1)
WHERE args.selector = 0 OR s.SlotType = args.selector
ORDER BY s.ElementAddress, s.SlotId;
