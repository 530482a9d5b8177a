-- Libraries, their drives and media: one tape library with two drives in
-- one master pool and three media, and one disk library with a mount path.
INSERT INTO MMLibraryType (LibraryTypeId, LibraryTypeName) VALUES
  (1, 'Tape library'), (3, 'Disk library');
INSERT INTO MMDriveType (DriveTypeId, DriveTypeName, TypeOfDrive, DefaultMediaTypeId) VALUES
  (1, 'ULTRIUM-TD8', 1, 1);
INSERT INTO MMMediaType (MediaTypeId, MediaTypeName, IsCleaningMedia, NumberOfSides, MaxUncompressCapacityMB) VALUES
  (1, 'Ultrium V8', 0, 1, 12000000),
  (2, 'Ultrium cleaning', 1, 1, 0);

INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryEnabled, LibraryTypeId, BarCodeReaderPresent,
                       LibraryVendor, LibraryModel, SerialNumber, DriveCount, DefaultMediaTypeId) VALUES
  (1, 'TapeLib1', 'Tape library one', 1, 1, 1, 'ACME', 'TL-2000', 'SN-TL1', 2, 1),
  (2, 'DiskLib1', 'Disk library one', 1, 3, 0, '', '', '', 0, 0);

INSERT INTO MMMasterPool (MasterPoolId, MasterPoolName, MasterPoolEnabled, LibraryId, TotalDrives, DriveTypeId) VALUES
  (1, 'TapeLib1 pool', 1, 1, 2, 1),
  (2, 'DiskLib1 pool', 1, 2, 0, 0);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolEnabled, ClientId, MasterPoolId) VALUES
  (1, 'TapeLib1 pool on ma1', 1, 1, 1);

INSERT INTO MMDrive (DriveId, DriveName, AliasName, DriveEnabled, MasterPoolId, DriveVendor, DriveModel,
                     SerialNumber, DriveTypeId, DriveNumber, SlotName) VALUES
  (1, 'Drive 1', 'Drive 1', 1, 1, 'ACME', 'LTO-8', 'SN-D1', 1, 1, 'slot 1'),
  (2, 'Drive 2', 'Drive 2', 1, 1, 'ACME', 'LTO-8', 'SN-D2', 1, 2, 'slot 2');

INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType, MediaTypeId) VALUES
  (1, 'Default Scratch', 1, 1, 1);
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) VALUES
  (1, 'UID-000001', '000001L8', 1, 1, 1, 1),
  (2, 'UID-000002', '000002L8', 1, 1, 1, 1),
  (3, 'UID-CLN001', 'CLN001L1', 2, 1, 0, 1);

-- The disk library's mount path on ma2; it needs no credentials, so none is stored.
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, UserName, UserPassword, IsEnabled,
                         MaxConcurrentWriters, IsOffline, MasterPoolId, LibraryId) VALUES
  (1, '/srv/backup/disk1', 1, '', '', 1, 10, 0, 2, 2);
