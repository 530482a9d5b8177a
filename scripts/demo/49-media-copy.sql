-- Media copy: a second tape library whose drive takes the demo's media type,
-- so that TapeLib1's media have a library to move to.
INSERT INTO MMRecFmtMedTyp (RecordingFormatId, MediaTypeId, DriveTypeId) VALUES (1, 1, 1);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryEnabled, LibraryTypeId, BarCodeReaderPresent,
                       LibraryVendor, LibraryModel, SerialNumber, DriveCount, DefaultMediaTypeId) VALUES
  (3, 'TapeLib2', 'Tape library two', 1, 1, 1, 'ACME', 'TL-2000', 'SN-TL2', 1, 1);
INSERT INTO MMMasterPool (MasterPoolId, MasterPoolName, MasterPoolEnabled, LibraryId, TotalDrives, DriveTypeId) VALUES
  (3, 'TapeLib2 pool', 1, 3, 1, 1);
INSERT INTO MMDrive (DriveId, DriveName, AliasName, DriveEnabled, MasterPoolId, DriveVendor, DriveModel,
                     SerialNumber, DriveTypeId, DriveNumber, SlotName) VALUES
  (3, 'Drive 3', 'Drive 3', 1, 3, 'ACME', 'LTO-8', 'SN-D3', 1, 1, 'slot 1');
