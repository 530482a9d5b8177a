-- The recording formats of drive pool ?1: those that MMRecFmtMedTyp links
-- to the drive type of a drive with a controller row in the pool, once
-- each, in format id order; each with the pool's media agent (its client)
-- and the barcode-reader flag of its master pool's library (0 without one).
SELECT DISTINCT
  rf.RecordingFormatId AS recFormatId,
  fm.RecordingFormatName AS recFormatName,
  dp.ClientId AS ClientId,
  COALESCE(ml.BarCodeReaderPresent, 0) AS BarcodeReaderPresent
FROM MMDrivePool dp
JOIN MMDriveController mc ON mc.DrivePoolId = dp.DrivePoolId
JOIN MMDrive md ON md.DriveId = mc.DriveId
JOIN MMRecFmtMedTyp rf ON rf.DriveTypeId = md.DriveTypeId
JOIN MMRecordingFormats fm ON fm.RecordingFormatId = rf.RecordingFormatId
LEFT JOIN MMMasterPool mp ON mp.MasterPoolId = dp.MasterPoolId
LEFT JOIN MMLibrary ml ON ml.LibraryId = mp.LibraryId
WHERE dp.DrivePoolId = ?1
ORDER BY rf.RecordingFormatId;
