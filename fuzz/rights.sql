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
-- Users 7, 9 and 10 have no row.
INSERT INTO SecUsers (UserId, UserName) VALUES
  (4, 'library1admin'), (5, 'library1mover'), (6, 'shelfmover'), (8, 'library13admin'),
  (11, 'policymover'), (12, 'policyonly'), (13, 'otherdomain');
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 4, 1, 2049, 1, 2), (1, 4, 10, 2049, 1, 2),
  (1, 5, 20, 2049, 1, 2),
  (1, 6, 20, 2049, 20, 2),
  (1, 8, 1, 2049, 1, 2), (1, 8, 1, 2049, 3, 2), (1, 8, 10, 2049, 1, 2),
  (1, 11, 10, 2052, 0, 2), (1, 11, 20, 2049, 1, 2),
  (1, 12, 10, 2052, 0, 2),
  (1, 13, 1, 2049, 0, 7), (1, 13, 10, 2049, 0, 7), (1, 13, 20, 2049, 0, 7), (1, 13, 10, 2052, 0, 7);
-- Barcode pattern 2 is also used by spare group 3 of library 3.
INSERT INTO MMSpareGroupToPatterns (spareGroupId, PatternId) VALUES (3, 2);
