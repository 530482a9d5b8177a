-- The libraries of types 1 and 2 with an id above 0, one row each in library
-- id order, with their tape rotation counts (?1 is passed by the callers and
-- changes nothing, as in the batch):
--   spares: media of the library at location 1 or 2, not in a media group,
--           in a spare group of type 2 of that library;
--   mark:   the low-water mark of the library's spare group of type 2 with
--           the lowest id; NULL when the library has none;
--   slots:  slots of the library's bays;
--   tapes:  media of the library at location 1 or 2, grouped or not.
WITH args(unused) AS (SELECT ?1)
SELECT
  ml.LibraryId AS o_libraryId,
  ml.LibraryAttribute AS o_libraryAttribute,
  ml.ExtendedAttributes AS o_extendedAttributes,
  ml.LibraryTypeId AS o_libraryTypeId,
  ml.LibrarySoftState AS o_librarySoftState,
  ml.LibraryEnabled AS o_LibraryEnalbed,
  ml.LibraryBroken AS o_LibraryBroken,
  ml.BarCodeReaderPresent AS o_BarCodeReaderPresent,
  ml.DriveCount AS o_DriveCount,
  ml.LibraryStatusReason AS o_LibraryStatusReason,
  (SELECT COUNT(*) FROM MMMedia mm
   WHERE mm.LibraryId = ml.LibraryId AND mm.IsInMediaGroup = 0 AND mm.MediaLocation IN (1, 2)
     AND mm.SpareGroupId IN (SELECT ms.SpareGroupId FROM MMSpareGroup ms
                             WHERE ms.LibraryId = mm.LibraryId AND ms.SpareGroupType = 2)) AS o_numSpares,
  (SELECT ms.LowWaterMark FROM MMSpareGroup ms
   WHERE ms.LibraryId = ml.LibraryId AND ms.SpareGroupType = 2
   ORDER BY ms.SpareGroupId LIMIT 1) AS o_DefSGlowWaterMark,
  (SELECT COUNT(*) FROM MMSlot sl JOIN MMBay mb ON mb.BayId = sl.BayId
   WHERE mb.LibraryId = ml.LibraryId) AS o_numTotalSlots,
  (SELECT COUNT(*) FROM MMMedia mm
   WHERE mm.LibraryId = ml.LibraryId AND mm.MediaLocation IN (1, 2)) AS o_numTapes,
  ml.AliasName AS o_libraryName,
  ml.Descript AS o_description
FROM MMLibrary ml, args
WHERE ml.LibraryId > 0 AND ml.LibraryTypeId IN (1, 2)
ORDER BY ml.LibraryId;
