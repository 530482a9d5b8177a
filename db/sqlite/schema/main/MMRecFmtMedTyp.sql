-- Which recording formats a drive type writes on which media type: one row
-- per (recording format, media type, drive type).
CREATE TABLE IF NOT EXISTS MMRecFmtMedTyp (
  RecordingFormatId INTEGER NOT NULL,
  MediaTypeId       INTEGER NOT NULL DEFAULT 0,
  DriveTypeId       INTEGER NOT NULL,
  PRIMARY KEY (RecordingFormatId, MediaTypeId, DriveTypeId)
);
CREATE INDEX IF NOT EXISTS MMRecFmtMedTyp_DriveType ON MMRecFmtMedTyp (DriveTypeId);
