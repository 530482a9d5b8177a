-- The libraries of media agent ?1: those it controls (a library controller)
-- or holds a drive pool in (MMLibraryMediaAgents), one row each in library
-- id order, with the figures of MMLibraryListView.  o_isControllingArm is 1
-- when the media agent has an active library controller of the library.
-- Silo data is not kept in this database: 0.
WITH args(mediaAgentId) AS (SELECT ?1)
SELECT
  ml.LibraryId AS o_LibraryId,
  ml.AliasName AS o_AliasName,
  ml.LibraryTypeId AS o_LibraryTypeId,
  ml.VTLType AS o_libraryVTLType,
  ml.LibrarySoftState AS o_librarySoftState,
  ml.LibraryEnabled AS o_libraryEnabled,
  ml.LibraryBroken AS o_libraryBroken,
  ml.BarCodeReaderPresent AS o_barcodeReaderPresent,
  ml.LibraryVendor AS o_libraryVendor,
  ml.LibraryModel AS o_libraryModel,
  ml.LibraryAttribute AS o_libraryAttribute,
  ml.ExtendedAttributes AS o_libraryExtendedAttributes,
  ml.IsConvertedToSited AS o_isConvertedToSited,
  lv.DriveCount AS o_driveCount,
  EXISTS (SELECT 1 FROM MMLibraryController lc
          WHERE lc.LibraryId = ml.LibraryId AND lc.ClientId = args.mediaAgentId
            AND lc.LibraryControllerActive = 1) AS o_isControllingArm,
  lv.EmptySlotCount AS o_emptySlotCount,
  ml.DefaultMediaTypeId AS o_libraryMediaTypeId,
  0 AS o_libHasSiloData,
  lv.MediaAgents AS o_associatedMediaAgents,
  lv.FreeSpaceMB AS o_freeSpaceOnLib,
  lv.CapacityMB AS o_capacity,
  ml.PrivateData AS o_PrivateData,
  lv.MediaAgentDisplayNames AS o_associatedMediaAgentsDisplayName
FROM args
JOIN MMLibraryMediaAgents a ON a.ClientId = args.mediaAgentId
JOIN MMLibrary ml ON ml.LibraryId = a.LibraryId
JOIN MMLibraryListView lv ON lv.LibraryId = ml.LibraryId
ORDER BY ml.LibraryId;
