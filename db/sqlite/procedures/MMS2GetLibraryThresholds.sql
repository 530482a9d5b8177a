-- The thresholds of library type ?1 from its row of MMLibraryType; ?1 = 0
-- asks for every library type.  In library type id order.
WITH args(libraryTypeId) AS (SELECT ?1)
SELECT
  lt.LibraryTypeId AS libraryTypeId,
  lt.LibraryTypeName AS libraryTypeName,
  lt.SoftErrsSinceFixThreshold AS softErrsSinceFixThreshold,
  lt.SoftErrsLifeTimeThreshold AS softErrsLifeTimeThreshold,
  lt.HardErrsSinceFixThreshold AS hardErrsSinceFixThreshold,
  lt.HardErrsLifeTimeThreshold AS hardErrsLifeTimeThreshold
FROM MMLibraryType lt, args
WHERE args.libraryTypeId = 0 OR lt.LibraryTypeId = args.libraryTypeId
ORDER BY lt.LibraryTypeId;
