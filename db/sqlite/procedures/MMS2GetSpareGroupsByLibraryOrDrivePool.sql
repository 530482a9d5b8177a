-- Spare media groups (MMSpareMediaGroups) chosen by three selectors, 0
-- meaning "not given":
--   ?1  a library: its groups;
--   ?2  a drive pool: the groups of the library of its master pool (with ?1
--       as well, that library must be ?1);
--   ?3  a media type: only the groups whose default media type it is.
-- Neither a library nor a drive pool given (or a drive pool that does not
-- exist): no row.  One row per group in group id order.
WITH args(libraryId, drivePoolId, mediaTypeId) AS (SELECT ?1, ?2, ?3),
  poolLibrary(LibraryId) AS (
    SELECT mp.LibraryId FROM args
    JOIN MMDrivePool dp ON dp.DrivePoolId = args.drivePoolId
    JOIN MMMasterPool mp ON mp.MasterPoolId = dp.MasterPoolId)
SELECT
  sg.SpareGroupId AS o_spareGroupId,
  sg.SpareGroupName AS o_spareGroupName,
  sg.LowWaterMark AS o_LowWaterMark,
  sg.SpareGroupType AS o_SpareGroupType,
  sg.IsLowWaterMark AS o_IsLowWaterMark,
  sg.HighWaterMark AS o_HighWaterMark,
  sg.Attributes AS o_Attributes,
  sg.MediaTypeId AS o_MediaTypeId,
  sg.LibraryId AS o_LibraryId
FROM args
JOIN MMSpareMediaGroups sg
WHERE (args.libraryId <> 0 OR args.drivePoolId <> 0)
  AND (args.libraryId = 0 OR sg.LibraryId = args.libraryId)
  AND (args.drivePoolId = 0 OR sg.LibraryId IN (SELECT LibraryId FROM poolLibrary))
  AND (args.mediaTypeId = 0 OR sg.MediaTypeId = args.mediaTypeId)
ORDER BY sg.SpareGroupId;
