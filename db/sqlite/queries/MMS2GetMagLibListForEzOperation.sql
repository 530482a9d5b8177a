-- Every mount path of every disk library (library type 3) that its
-- library's media, their media sides and the mount path name view reach, one
-- row each (in library, then mount path id order), with the integer value of
-- the global parameter "Tavrido" (0 without one).  ?1 is passed by the
-- callers and changes nothing.
WITH args(unused) AS (SELECT ?1)
SELECT
  ml.LibraryId AS o_libraryId,
  tmp.MountPathName AS o_mountPathName,
  COALESCE((SELECT CAST(Value AS INTEGER) FROM OxGlobalParam WHERE Name = 'Tavrido'), 0) AS o_isTavrido,
  ms.TotalSpaceMB AS o_totalCapacityMB,
  ms.FreeBytesMB AS o_freeSpaceLeftMB,
  ml.LowWaterMarkMB AS o_lowWaterMarkMB
FROM args, MMLibrary ml
JOIN MMMedia mm ON mm.LibraryId = ml.LibraryId
JOIN MMMediaSide ms ON ms.MediaId = mm.MediaId
JOIN MMMountPath mp ON mp.MediaSideId = ms.MediaSideId
JOIN MMS2getMountPathNameGUIView tmp ON tmp.MountPathId = mp.MountPathId
WHERE ml.LibraryTypeId = 3
ORDER BY ml.LibraryId, mp.MountPathId;
