-- The stand-alone drives: the drives whose master pool belongs to a library
-- of type ?1 (callers pass 2, the library type that holds stand-alone
-- drives), one row each, ordered by library then drive so that the rows of
-- one library come together (callers keep the library of the last row).
-- The medium is the one the drive holds (MMDrive.MediaId, 0 when none; its
-- barcode, attributes and flags empty or 0 when it has no MMMedia row); the
-- volume is the one mounted in the drive (MMDrive.VolumeId; its state and
-- flags 0 when it has no MMVolume row).
SELECT
  md.DriveId AS o_DriveId,
  md.DriveName AS o_DriveName,
  md.AliasName AS o_AliasName,
  md.DriveSoftState AS o_DriveSoftState,
  md.DriveEnabled AS o_DriveEnabled,
  md.DriveBroken AS o_DriveBroken,
  md.CleaningRequired AS o_CleaningRequired,
  md.DriveOccupied AS o_DriveOccupied,
  md.MediaId AS o_MediaId,
  COALESCE(mm.BarCode, '') AS o_BarCode,
  COALESCE(mm.Attributes, 0) AS o_MediaAttributes,
  COALESCE(mm.MediaFlags, 0) AS o_MediaFlags,
  md.VolumeId AS o_VolumeId,
  COALESCE(mv.VolumeState, 0) AS o_VolumeState,
  COALESCE(mv.VolumeFlags, 0) AS o_VolumeFlags,
  md.MountStatus AS o_MountStatus,
  md.Attributes AS o_DriveAttributes,
  ml.LibraryId AS o_LibraryId,
  ml.LibraryName AS o_LibraryName,
  ml.AliasName AS o_LibAliasName,
  ml.LibrarySoftState AS o_LibrarySoftState,
  ml.LibraryEnabled AS o_LibraryEnabled,
  ml.LibraryBroken AS o_LibraryBroken,
  ml.LibraryAttribute AS o_LibraryAttribute,
  ml.ExtendedAttributes AS o_LibExtendedAttr,
  ml.LibraryTypeId AS o_LibraryTypeId
FROM MMDrive md
JOIN MMMasterPool mp ON mp.MasterPoolId = md.MasterPoolId
JOIN MMLibrary ml ON ml.LibraryId = mp.LibraryId
LEFT JOIN MMMedia mm ON mm.MediaId = md.MediaId AND md.MediaId <> 0
LEFT JOIN MMVolume mv ON mv.VolumeId = md.VolumeId AND md.VolumeId <> 0
WHERE ml.LibraryTypeId = ?1
ORDER BY ml.LibraryId, md.DriveId;
