-- Media being exported from a library: one row per medium of an export, from
-- the slot it leaves (SrcSlotId) to the mail slot it goes to (DestSlotId)
-- through the library controller LibCtrlId, towards the export location.
-- Export operations write the rows; ExportPhase is the phase reached and
-- ExportError the error code met, 0 when none.
CREATE TABLE IF NOT EXISTS MMExportRequest (
  MMRequestId      INTEGER PRIMARY KEY,
  LibraryId        INTEGER NOT NULL DEFAULT 0,
  MediaId          INTEGER NOT NULL DEFAULT 0,
  SrcSlotId        INTEGER NOT NULL DEFAULT 0,
  DestSlotId       INTEGER NOT NULL DEFAULT 0,
  ExportPhase      INTEGER NOT NULL DEFAULT 0,
  ExportError      INTEGER NOT NULL DEFAULT 0,
  LibCtrlId        INTEGER NOT NULL DEFAULT 0,
  ExportLocationId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS MMExportRequest_Library ON MMExportRequest (LibraryId);
