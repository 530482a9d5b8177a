-- The libraries of storage pool ?2 (MMStoragePoolLibraries) that user ?1 may
-- see (SecVisibleLibraries), one row each in library id order, with the
-- figures of MMLibraryListView and the user's rights on each as
-- Capabilities (SecLibraryCapabilities).  SIDBStoreId is the deduplication
-- store of the pool's copy (MMStoragePoolView).  The third input, 0 from
-- every caller, selects nothing.  isLibraryUsedForLogCaching is whether one
-- of the library's mount paths is used for log caching
-- (MMLibraryLogCaching), as the mount path views give it.  The library's
-- vendor id and silo data are not kept in this database: 0.
WITH args(userId, storagePoolId, third) AS (SELECT ?1, ?2, ?3)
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
  p.SIDBStoreId AS SIDBStoreId,
  ml.PrivateData AS privateData,
  0 AS libraryVendorId,
  lv.MediaAgentDisplayNames AS associatedMediaAgentsDisplayName,
  COALESCE(lc.UsedForLogCaching, 0) AS isLibraryUsedForLogCaching
FROM args
JOIN MMStoragePoolView p ON p.StoragePoolId = args.storagePoolId
JOIN MMStoragePoolLibraries pl ON pl.StoragePoolId = p.StoragePoolId
JOIN SecLibraryCapabilities v ON v.UserId = args.userId AND v.LibraryId = pl.LibraryId
JOIN MMLibrary ml ON ml.LibraryId = pl.LibraryId
JOIN MMLibraryListView lv ON lv.LibraryId = ml.LibraryId
LEFT JOIN MMLibraryLogCaching lc ON lc.LibraryId = ml.LibraryId
ORDER BY ml.LibraryId;
