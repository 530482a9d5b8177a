-- Domain 4, served by the remote central server remote-cs.example: the
-- domain migration fetches its tree.
INSERT INTO APP_Domion (id, aliasName, ctGUID) VALUES (4, 'remotedomain', 'guid-remote-4');
-- User 7901 holds the storage configuration capability alone: it may fetch
-- the remote domain's tree.
INSERT INTO SecUsers (UserId, UserName) VALUES (7901, 'storageconfig');
INSERT INTO SecCapabilities (PrincipalType, PrincipalId, DomainId, Capability) VALUES (1, 7901, 2, 1);
