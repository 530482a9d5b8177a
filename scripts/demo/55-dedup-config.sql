-- The deduplication configuration request: storage policy 1 "DemoSP" with
-- its primary copy 1, which has no deduplication store yet, and media agent
-- ma1 (a Linux client of release 14, installed in /opt/mediaagent) that will
-- host the store.
INSERT INTO archGroup (id, name, defaultCopy) VALUES
  (1, 'DemoSP', 1);
INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES
  (1, 1, 1, 'Primary');
INSERT INTO simOperatingSystem (id, OSId, OSName, HardwareId, HardwareName, OSType) VALUES
  (3, 6, 'Linux', 1, 'x86-64', 2);
UPDATE APP_Client SET releaseId = 14, simOperatingSystemId = 3 WHERE id = 1;
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES
  (1, 1, 1);
INSERT INTO APP_Platform (clientId, platformType, install_dir) VALUES
  (1, 2, '/opt/mediaagent');
-- Storage policy 5501 "DemoSP2" with its primary copy 5501, which has no
-- deduplication store yet, and user 5501, who holds the deduplication right
-- on it and manages ma1 alone: it may add a store for the copy on ma1.
INSERT INTO archGroup (id, name, defaultCopy) VALUES (5501, 'DemoSP2', 5501);
INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (5501, 5501, 1, 'Primary');
INSERT INTO SecUsers (UserId, UserName) VALUES (5501, 'demosp2ma1');
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 5501, 226, 2050, 5501, 2), (1, 5501, 10, 2048, 1, 2);
