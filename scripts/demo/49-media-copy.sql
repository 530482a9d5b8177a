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

-- Tape-to-tape copies: medium 1 holds data (job 1001); TapeLib2 holds the
-- spare medium 4 in its default spare group, and ma1 (online) controls a
-- drive of each library.
UPDATE MMMedia SET IsInMediaGroup = 1 WHERE MediaId = 1;
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType, MediaTypeId) VALUES
  (3, 'TapeLib2 scratch', 3, 2, 1);
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) VALUES
  (4, 'UID-000004', '000004L8', 1, 3, 3, 1);
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES (1, 1, 1);
INSERT OR IGNORE INTO MMDriveController (DriveControllerId, DriveControllerName, ClientId, DriveControllerActive,
                                         DriveControllerSoftState, DriveControllerEnabled, DriveAccessible,
                                         DriveId) VALUES
  (3, 'ma1 drive 3', 1, 1, 1, 1, 1, 3);
