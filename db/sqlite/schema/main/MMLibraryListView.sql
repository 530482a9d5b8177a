-- What the library lists work out per library, in one place.
--
-- MMLibraryMediaAgents: the media agents (client ids) of each library: those
-- that control it (library controllers) and those that hold a drive pool in
-- one of its master pools; one row per (library, media agent).
CREATE VIEW IF NOT EXISTS MMLibraryMediaAgents (LibraryId, ClientId) AS
  SELECT LibraryId, ClientId FROM MMLibraryController
  UNION
  SELECT mmp.LibraryId, dp.ClientId
  FROM MMDrivePool dp JOIN MMMasterPool mmp ON mmp.MasterPoolId = dp.MasterPoolId;

-- MMLibraryListView, one row per library:
--   DriveCount      the drives of its master pools;
--   EmptySlotCount  its storage slots (slot type 1) holding no medium;
--   FreeSpaceMB, CapacityMB  the free and total space of its mount paths'
--                   media sides (0 for a library without mount paths);
--   MediaAgents, MediaAgentDisplayNames  the names and display names of its
--                   media agents in client id order, joined by ","; NULL
--                   when it has none;
--   IsOnline        1 when it is enabled, its soft state is above 0 and it
--                   is not broken.
CREATE VIEW IF NOT EXISTS MMLibraryListView
  (LibraryId, DriveCount, EmptySlotCount, FreeSpaceMB, CapacityMB, MediaAgents, MediaAgentDisplayNames, IsOnline) AS
  SELECT ml.LibraryId,
         (SELECT COUNT(*) FROM MMDrive md JOIN MMMasterPool mmp ON mmp.MasterPoolId = md.MasterPoolId
          WHERE mmp.LibraryId = ml.LibraryId),
         (SELECT COUNT(*) FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId
          WHERE b.LibraryId = ml.LibraryId AND s.SlotType = 1 AND s.IsOccupied = 0),
         (SELECT COALESCE(SUM(ms.FreeBytesMB), 0)
          FROM MMMountPath mp JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId
          WHERE mp.LibraryId = ml.LibraryId),
         (SELECT COALESCE(SUM(ms.TotalSpaceMB), 0)
          FROM MMMountPath mp JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId
          WHERE mp.LibraryId = ml.LibraryId),
         (SELECT group_concat(ma.name, ',') FROM
            (SELECT c.name FROM MMLibraryMediaAgents a JOIN APP_Client c ON c.id = a.ClientId
             WHERE a.LibraryId = ml.LibraryId ORDER BY c.id) ma),
         (SELECT group_concat(ma.displayName, ',') FROM
            (SELECT c.displayName FROM MMLibraryMediaAgents a JOIN APP_Client c ON c.id = a.ClientId
             WHERE a.LibraryId = ml.LibraryId ORDER BY c.id) ma),
         CASE WHEN ml.LibraryEnabled > 0 AND ml.LibrarySoftState > 0 AND ml.LibraryBroken = 0 THEN 1 ELSE 0 END
  FROM MMLibrary ml;
