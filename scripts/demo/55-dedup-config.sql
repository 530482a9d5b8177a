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
