-- The libraries that user ?1 may see (SecVisibleLibraries) whose library type
-- t has bit t set in the mask ?2 (types 0 to 31), one row each in library id
-- order, with the figures of MMLibraryListView.
--
-- Capabilities are the user's rights on the library as bits
-- (SecLibraryCapabilities).  poolType is the type of the storage pool the
-- library belongs to (MMLibraryStoragePoolType, 0 for none) and
-- isLibraryUsedForLogCaching whether one of its mount paths is used for log
-- caching (MMLibraryLogCaching), as the pool and mount path views give
-- them.  The library's vendor id and silo data are not kept in this
-- database: 0.
WITH args(userId, typeMask) AS (SELECT ?1, ?2)
SELECT
  ml.LibraryId AS LibraryId,
  ml.AliasName AS AliasName,
  ml.LibraryTypeId AS LibraryTypeId,
  ml.VTLType AS libraryVTLType,
  ml.LibrarySoftState AS librarySoftState,
  ml.LibraryEnabled AS libraryEnabled,
  ml.LibraryBroken AS libraryBroken,
  ml.BarCodeReaderPresent AS barcodeReaderPresent,
  ml.LibraryVendor AS libraryVendor,
  ml.LibraryModel AS libraryModel,
  ml.LibraryAttribute AS libraryAttribute,
  ml.ExtendedAttributes AS libraryExtendedAttributes,
  ml.IsConvertedToSited AS isConvertedToSited,
  lv.DriveCount AS driveCount,
  lv.EmptySlotCount AS emptySlotCount,
  ml.DefaultMediaTypeId AS libraryMediaTypeId,
  ml.Descript AS description,
  0 AS libHasSiloData,
  v.Capabilities AS Capabilities,
  lv.IsOnline AS isOnline,
  lv.MediaAgents AS associatedMediaAgents,
  lv.FreeSpaceMB AS freeSpaceOnLib,
  lv.CapacityMB AS capacity,
  ml.PrivateData AS privateData,
  0 AS libraryVendorId,
  COALESCE(pt.StoragePoolType, 0) AS poolType,
  lv.MediaAgentDisplayNames AS associatedMediaAgentsDisplayName,
  COALESCE(lc.UsedForLogCaching, 0) AS isLibraryUsedForLogCaching
FROM args
JOIN SecLibraryCapabilities v ON v.UserId = args.userId
JOIN MMLibrary ml ON ml.LibraryId = v.LibraryId
JOIN MMLibraryListView lv ON lv.LibraryId = ml.LibraryId
LEFT JOIN MMLibraryStoragePoolType pt ON pt.LibraryId = ml.LibraryId
LEFT JOIN MMLibraryLogCaching lc ON lc.LibraryId = ml.LibraryId
WHERE ml.LibraryTypeId BETWEEN 0 AND 31 AND ((args.typeMask >> ml.LibraryTypeId) & 1) = 1
ORDER BY ml.LibraryId;
