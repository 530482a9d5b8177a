-- What the storage pool procedures work out per storage pool, in one place.
--
-- A storage pool is a global storage policy: an archGroup row with bit 0x100
-- of flags.  Its copy is the policy's default copy.  It is a scale-out pool
-- when an MMSDSStoragePool row names it (GDSPId; the lowest StoragePoolId
-- when several do); that row's StoragePoolName is also the name of the
-- client group of the pool's nodes (MMSDSStoragePoolNode).
--
-- MMStoragePools: one row per pool.
CREATE VIEW IF NOT EXISTS MMStoragePools (StoragePoolId, StoragePoolName, CopyId, SDSStoragePoolId) AS
  SELECT g.id, g.name, g.defaultCopy,
         COALESCE((SELECT MIN(s.StoragePoolId) FROM MMSDSStoragePool s WHERE s.GDSPId = g.id), 0)
  FROM archGroup g
  WHERE (g.flags & 256) <> 0;

-- MMStoragePoolLibraries: the libraries of each pool, one row per (pool,
-- library): those that the data paths of the pool's copies reach (through
-- their drive pool's master pool) and a scale-out pool's own library.
CREATE VIEW IF NOT EXISTS MMStoragePoolLibraries (StoragePoolId, LibraryId) AS
  SELECT x.StoragePoolId, ml.LibraryId
  FROM (SELECT p.StoragePoolId, mmp.LibraryId
        FROM MMStoragePools p
        JOIN archGroupCopy c ON c.archGroupId = p.StoragePoolId
        JOIN MMDataPath dp ON dp.CopyId = c.id
        JOIN MMDrivePool dpl ON dpl.DrivePoolId = dp.DrivePoolId
        JOIN MMMasterPool mmp ON mmp.MasterPoolId = dpl.MasterPoolId
        UNION
        SELECT p.StoragePoolId, s.LibraryId
        FROM MMStoragePools p JOIN MMSDSStoragePool s ON s.StoragePoolId = p.SDSStoragePoolId) x
  JOIN MMLibrary ml ON ml.LibraryId = x.LibraryId;

-- MMStoragePoolControllers: the storage of each pool, one row per device
-- controller: the mount paths of the pool's libraries, each mount path's
-- device (MMMountPathStateView) and that device's controllers.  Usable is
-- MMMountPathStateView's rule: enabled and accessible.
CREATE VIEW IF NOT EXISTS MMStoragePoolControllers
  (StoragePoolId, LibraryId, MountPathId, DeviceId, DeviceControllerId, ClientId, Active, Usable) AS
  SELECT pl.StoragePoolId, pl.LibraryId, s.MountPathId, s.DeviceId, dc.DeviceControllerId, dc.ClientId,
         dc.DeviceControllerActive > 0, dc.DeviceControllerEnabled > 0 AND dc.DeviceAccessible > 0
  FROM MMStoragePoolLibraries pl
  JOIN MMMountPathStateView s ON s.LibraryId = pl.LibraryId AND s.DeviceId <> 0
  JOIN MMDeviceController dc ON dc.DeviceId = s.DeviceId;

-- MMStoragePoolMediaAgents: the media agents of each pool and their roles,
-- one row per (pool, media agent).  A storage media agent writes the pool's
-- data: it hosts a data path of the pool's copies, controls the pool's
-- storage or is a node of the scale-out pool.  A deduplication database
-- media agent hosts a partition (IdxSIDBSubStore) of the deduplication
-- store of one of the pool's copies.
CREATE VIEW IF NOT EXISTS MMStoragePoolMediaAgents (StoragePoolId, ClientId, IsStorageMA, IsDDBMA) AS
  SELECT StoragePoolId, ClientId, MAX(Storage), MAX(DDB)
  FROM (SELECT p.StoragePoolId, dp.HostClientId AS ClientId, 1 AS Storage, 0 AS DDB
        FROM MMStoragePools p
        JOIN archGroupCopy c ON c.archGroupId = p.StoragePoolId
        JOIN MMDataPath dp ON dp.CopyId = c.id
        WHERE dp.HostClientId <> 0
        UNION ALL
        SELECT StoragePoolId, ClientId, 1, 0 FROM MMStoragePoolControllers
        UNION ALL
        SELECT p.StoragePoolId, n.ClientId, 1, 0
        FROM MMStoragePools p JOIN MMSDSStoragePoolNode n ON n.StoragePoolId = p.SDSStoragePoolId
        UNION ALL
        SELECT p.StoragePoolId, ss.ClientId, 0, 1
        FROM MMStoragePools p
        JOIN archGroupCopy c ON c.archGroupId = p.StoragePoolId
        JOIN IdxSIDBSubStore ss ON ss.SIDBStoreId = c.SIDBStoreId
        WHERE c.SIDBStoreId > 0 AND ss.ClientId <> 0)
  GROUP BY StoragePoolId, ClientId;

-- MMStoragePoolTypes: the one rule of a pool's type, one row per pool:
-- SIDBStoreId the deduplication store of its copy (0 without one), and
-- StoragePoolType 4 a scale-out pool, 1 a pool whose copy deduplicates
-- (SIDBStoreId above 0), 3 any other.
CREATE VIEW IF NOT EXISTS MMStoragePoolTypes (StoragePoolId, SIDBStoreId, StoragePoolType) AS
  SELECT p.StoragePoolId, COALESCE(c.SIDBStoreId, 0),
         CASE WHEN p.SDSStoragePoolId <> 0 THEN 4 WHEN COALESCE(c.SIDBStoreId, 0) > 0 THEN 1 ELSE 3 END
  FROM MMStoragePools p
  LEFT JOIN archGroupCopy c ON c.id = p.CopyId;

-- MMLibraryStoragePoolType: the type of the storage pool each library
-- belongs to (MMStoragePoolLibraries), the lowest pool id when several have
-- it; one row per library of a pool (a library of none has no row: type 0).
CREATE VIEW IF NOT EXISTS MMLibraryStoragePoolType (LibraryId, StoragePoolType) AS
  SELECT pl.LibraryId, t.StoragePoolType
  FROM (SELECT LibraryId, MIN(StoragePoolId) AS StoragePoolId FROM MMStoragePoolLibraries GROUP BY LibraryId) pl
  JOIN MMStoragePoolTypes t ON t.StoragePoolId = pl.StoragePoolId;

-- MMStoragePoolView, one row per pool:
--   SIDBStoreId       the deduplication store of its copy, 0 without one;
--   RetentionDays, RetentionCycles  the retention of its copy
--                     (archCopyRetention), -1 and -1 without one;
--   StoragePoolType   its type (MMStoragePoolTypes);
--   LibraryId         its library: the lowest id of its libraries (0 without
--                     one), with that library's LibraryType, LibrarySubType
--                     and LibOfflineReason (LibraryStatusReason);
--   Libraries         the alias names of all its libraries in library id
--                     order, joined by ","; '' without one;
--   MountPathType, DeviceTypeId  of the lowest mount path of its libraries
--                     (its type, and its device's type), 0 without one;
--   MPOfflineReason   the OfflineReason of the lowest offline mount path of
--                     its libraries, 0 when none is offline;
--   MAOfflineReason   the OfflineReason (MMHost) of its lowest media agent
--                     that has one, 0 when none has;
--   NumMediaAgents    its media agents (MMStoragePoolMediaAgents);
--   TotalControllers, ActiveControllers  its storage's device controllers,
--                     and those of them that are usable, each counted once;
--   ActiveDeviceId    the lowest device of its storage with an active
--                     controller, else its lowest device, 0 without one;
--   StatusCode        a scale-out pool's StoragePoolStatus, else 0;
--   StorageKind       how the storage pool list tells pools apart: 3 a
--                     scale-out pool; a pool of library type 3, 2 when its
--                     mount path type is 7 and 1 otherwise; 4 any other.
CREATE VIEW IF NOT EXISTS MMStoragePoolView AS
WITH
  base AS (
    SELECT p.StoragePoolId, p.StoragePoolName, p.CopyId, p.SDSStoragePoolId,
           t.SIDBStoreId, t.StoragePoolType,
           COALESCE(r.RetentionDays, -1) AS RetentionDays,
           COALESCE(r.RetentionCycles, -1) AS RetentionCycles,
           COALESCE((SELECT MIN(pl.LibraryId) FROM MMStoragePoolLibraries pl
                     WHERE pl.StoragePoolId = p.StoragePoolId), 0) AS LibraryId,
           COALESCE((SELECT MIN(mp.MountPathId) FROM MMMountPath mp
                     JOIN MMStoragePoolLibraries pl ON pl.LibraryId = mp.LibraryId
                     WHERE pl.StoragePoolId = p.StoragePoolId), 0) AS FirstMountPathId
    FROM MMStoragePools p
    JOIN MMStoragePoolTypes t ON t.StoragePoolId = p.StoragePoolId
    LEFT JOIN archCopyRetention r ON r.CopyId = p.CopyId),
  typed AS (
    SELECT base.*,
           COALESCE(ml.LibraryTypeId, 0) AS LibraryType,
           COALESCE(ml.LibrarySubType, 0) AS LibrarySubType,
           COALESCE(ml.LibraryStatusReason, 0) AS LibOfflineReason,
           COALESCE(s.MountPathTypeId, 0) AS MountPathType,
           COALESCE(s.DeviceTypeId, 0) AS DeviceTypeId
    FROM base
    LEFT JOIN MMLibrary ml ON ml.LibraryId = base.LibraryId
    LEFT JOIN MMMountPathStateView s ON s.MountPathId = base.FirstMountPathId)
SELECT typed.*,
       COALESCE((SELECT group_concat(l.AliasName, ',') FROM
                   (SELECT ml.AliasName FROM MMStoragePoolLibraries pl JOIN MMLibrary ml ON ml.LibraryId = pl.LibraryId
                    WHERE pl.StoragePoolId = typed.StoragePoolId ORDER BY ml.LibraryId) l), '') AS Libraries,
       COALESCE((SELECT mp.OfflineReason FROM MMMountPath mp
                 JOIN MMStoragePoolLibraries pl ON pl.LibraryId = mp.LibraryId
                 WHERE pl.StoragePoolId = typed.StoragePoolId AND mp.IsOffline <> 0
                 ORDER BY mp.MountPathId LIMIT 1), 0) AS MPOfflineReason,
       COALESCE((SELECT h.OfflineReason FROM MMStoragePoolMediaAgents ma JOIN MMHost h ON h.ClientId = ma.ClientId
                 WHERE ma.StoragePoolId = typed.StoragePoolId AND h.OfflineReason <> 0
                 ORDER BY ma.ClientId LIMIT 1), 0) AS MAOfflineReason,
       (SELECT COUNT(*) FROM MMStoragePoolMediaAgents ma WHERE ma.StoragePoolId = typed.StoragePoolId)
         AS NumMediaAgents,
       (SELECT COUNT(DISTINCT pc.DeviceControllerId) FROM MMStoragePoolControllers pc
        WHERE pc.StoragePoolId = typed.StoragePoolId) AS TotalControllers,
       (SELECT COUNT(DISTINCT pc.DeviceControllerId) FROM MMStoragePoolControllers pc
        WHERE pc.StoragePoolId = typed.StoragePoolId AND pc.Usable) AS ActiveControllers,
       COALESCE((SELECT pc.DeviceId FROM MMStoragePoolControllers pc WHERE pc.StoragePoolId = typed.StoragePoolId
                 ORDER BY pc.Active DESC, pc.DeviceId LIMIT 1), 0) AS ActiveDeviceId,
       COALESCE((SELECT s.StoragePoolStatus FROM MMSDSStoragePool s WHERE s.StoragePoolId = typed.SDSStoragePoolId), 0)
         AS StatusCode,
       CASE WHEN StoragePoolType = 4 THEN 3
            WHEN LibraryType = 3 THEN CASE WHEN MountPathType = 7 THEN 2 ELSE 1 END
            ELSE 4 END AS StorageKind
FROM typed;
