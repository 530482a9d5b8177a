-- Rows of both request targets (and of the request oracles' databases) beyond
-- the demo's: users who hold rights on one library or one kind of entity only,
-- so that a request that changes a row of an entity its user holds no right on
-- shows.  User 3 of the demo holds no right; these are on the local central
-- server (domain 2) unless said otherwise.
--   4  administers and manages library 1
--   5  media movement on library 1
--   6  media movement on shelf library 20 only
--   8  administers libraries 1 and 3, manages library 1 only
--   11 manages media movement policies; media movement on library 1
--   12 manages media movement policies only
--   13 every right, all in domain 7 (another central server's)
--   14 administers library 1 only
--   15 manages library 1 only
--   16 administers disk library 5 only (its mount paths 51 and 52)
--   17 manages libraries 1 and 3 (a move of media between them)
--   24 the deduplication right (226) on storage policy 6 only
--   27 manages export location 5801 only
--   28 manages container 1 only
--   29 manages media movement policy 5801 only
--   32 manages media agent 1 only
--   33 manages client 1 only
--   34 the deduplication right (226) on storage policy 1 only
--   35 the recovery right (4) on storage policy 6 only
--   36 the storage configuration capability only
--   37 administers every library of the domain (a right on library 0)
--   38 manages media agent 2 only
--   39 manages client 2 only
--   40 manages disk library 5 only
-- and users who hold two of the rights a request asks, so that its check of
-- a third (or of where a unit lies) is reached:
--   41 manages library 1 and every media movement policy (no export location)
--   42 manages media movement policy 5801 and media movement on library 1
--   44 manages every media movement policy, export locations 1 and 5801
--      and library 1, with media movement on it (an export through media
--      movement to a location of his)
-- Users 7, 9 and 10 have no row.  (Users 38 to 40 hold the next looser right
-- of the rights oracle's own cases, tests/oracles/RightsOracleTest.cpp.)
INSERT INTO SecUsers (UserId, UserName) VALUES
  (4, 'library1admin'), (5, 'library1mover'), (6, 'shelfmover'), (8, 'library13admin'),
  (11, 'policymover'), (12, 'policyonly'), (13, 'otherdomain'), (14, 'library1only'), (15, 'library1manager'), (16, 'disk5admin'), (17, 'library13manager'),
  (24, 'sp6dedup'), (27, 'loc5801'), (28, 'cont1'), (29, 'pol5801'), (32, 'ma1mgr'), (33, 'client1mgr'),
  (34, 'sp1dedup'), (35, 'sp6recovery'), (36, 'storageonly'), (37, 'alllibrariesadmin'), (38, 'ma2mgr'),
  (39, 'client2mgr'), (40, 'disk5manager'), (41, 'lib1mgr-policies'), (42, 'pol5801lib1'),
  (44, 'policymover-locations');
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 4, 1, 2049, 1, 2), (1, 4, 10, 2049, 1, 2),
  (1, 5, 20, 2049, 1, 2),
  (1, 6, 20, 2049, 20, 2),
  (1, 8, 1, 2049, 1, 2), (1, 8, 1, 2049, 3, 2), (1, 8, 10, 2049, 1, 2),
  (1, 11, 10, 2052, 0, 2), (1, 11, 20, 2049, 1, 2),
  (1, 12, 10, 2052, 0, 2),
  (1, 13, 1, 2049, 0, 7), (1, 13, 10, 2049, 0, 7), (1, 13, 20, 2049, 0, 7), (1, 13, 10, 2052, 0, 7),
  (1, 14, 1, 2049, 1, 2),
  (1, 15, 10, 2049, 1, 2),
  (1, 16, 1, 2049, 5, 2),
  (1, 17, 10, 2049, 1, 2), (1, 17, 10, 2049, 3, 2),
  (1, 24, 226, 2050, 6, 2),
  (1, 27, 10, 2051, 5801, 2),
  (1, 28, 10, 2053, 1, 2),
  (1, 29, 10, 2052, 5801, 2),
  (1, 32, 10, 2048, 1, 2),
  (1, 33, 10, 2054, 1, 2),
  (1, 34, 226, 2050, 1, 2),
  (1, 35, 4, 2050, 6, 2),
  (1, 37, 1, 2049, 0, 2),
  (1, 38, 10, 2048, 2, 2),
  (1, 39, 10, 2054, 2, 2),
  (1, 40, 10, 2049, 5, 2),
  (1, 41, 10, 2049, 1, 2), (1, 41, 10, 2052, 0, 2),
  (1, 42, 10, 2052, 5801, 2), (1, 42, 20, 2049, 1, 2),
  (1, 44, 10, 2052, 0, 2), (1, 44, 10, 2049, 1, 2), (1, 44, 20, 2049, 1, 2), (1, 44, 10, 2051, 1, 2), (1, 44, 10, 2051, 5801, 2);
INSERT INTO SecCapabilities (PrincipalType, PrincipalId, DomainId, Capability) VALUES (1, 36, 2, 1);
-- Containers 1 (user 28's, holding media 1 and 2) and 2.
INSERT INTO MMContainer (ContainerId, ContainerName, Capacity) VALUES (1, 'Box-mine', 20), (2, 'Box-other', 20);
UPDATE MMMedia SET ContainerId = 1 WHERE MediaId IN (1, 2);
-- Barcode pattern 2 is also used by spare group 3 of library 3.
INSERT INTO MMSpareGroupToPatterns (spareGroupId, PatternId) VALUES (3, 2);
-- A second history row of the demo's action 5801 (medium 2), so that a
-- command of the action's history, or of both rows, commands two units.
INSERT INTO HMHistory (HistoryId, ActionId, PolicyId, MediaId, BarCode, State, SourceId, DestinationId, InTransitId,
                       UserId, ActionType) VALUES
  (5802, 5801, 5801, 2, '000002L8', 4, 5801, 5802, 5803, 2, 1);
-- An action of policy 5802 (5801's is the demo's), so that a command naming
-- an action of another policy shows.
INSERT INTO HMAction (ActionId, PolicyId, JobId_l, UserId, InTransitId, SourceId, DestinationId, ActionStartTime,
                      ActionState, ActionType) VALUES
  (5803, 5802, 5803, 2, 5803, 5801, 5802, 1767225600, 3, 1);
