-- The recording formats of the drive ?1's drive type, each once.  The batch
-- gives no order; the formats come by id.
SELECT DISTINCT mt.RecordingFormatId AS recFormatId, mt.RecordingFormatName AS recFormatName
FROM MMRecordingFormats mt
JOIN MMRecFmtMedTyp mr ON mt.RecordingFormatId = mr.RecordingFormatId
JOIN MMDrive md ON md.DriveTypeId = mr.DriveTypeId
WHERE md.DriveId = ?1
ORDER BY mt.RecordingFormatId;
