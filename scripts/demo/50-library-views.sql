-- The library views: TapeLib1's default scratch pool (spare group type 2,
-- which its properties read), its configuration string with two switches
-- on, and a data path of copy "Primary" of "Gold" into it through drive
-- pool 1.  DiskLib1's mount path has no storage device, so it reads offline.
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType, MediaTypeId) VALUES
  (50, 'Default Scratch pool', 1, 2, 1);
UPDATE MMLibrary SET ConfigParams = 'PrevIES=1;DoorOpenOnStartup=1', Descript = 'The tape library of the demo'
  WHERE LibraryId = 1;
INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, DataPathId) VALUES (7, 1, 1, 50);
