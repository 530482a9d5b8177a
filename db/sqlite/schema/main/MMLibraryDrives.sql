-- MMLibraryDriveAgents: the media agents (client ids) that control a drive
-- of each library (an MMDriveController row of a drive of one of the
-- library's master pools); one row per (library, media agent).
CREATE VIEW IF NOT EXISTS MMLibraryDriveAgents (LibraryId, ClientId) AS
  SELECT DISTINCT mp.LibraryId, dc.ClientId
  FROM MMDriveController dc
  JOIN MMDrive d ON d.DriveId = dc.DriveId
  JOIN MMMasterPool mp ON mp.MasterPoolId = d.MasterPoolId;

-- MMLibraryMediaTypes: the media types that the drives of each library take
-- (a recording format of the drive's drive type for that media type,
-- MMRecFmtMedTyp); one row per (library, media type).
CREATE VIEW IF NOT EXISTS MMLibraryMediaTypes (LibraryId, MediaTypeId) AS
  SELECT DISTINCT mp.LibraryId, r.MediaTypeId
  FROM MMDrive d
  JOIN MMMasterPool mp ON mp.MasterPoolId = d.MasterPoolId
  JOIN MMRecFmtMedTyp r ON r.DriveTypeId = d.DriveTypeId;
