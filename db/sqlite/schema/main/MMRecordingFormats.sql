-- Recording formats of tape media (the density a drive writes a medium in).
CREATE TABLE IF NOT EXISTS MMRecordingFormats (
  RecordingFormatId   INTEGER PRIMARY KEY,
  RecordingFormatName TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
