-- ma1 as a media agent online, described as the demo's first media agent.
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES (1, 1, 1);
UPDATE APP_Client SET clientDescription = 'first media agent' WHERE id = 1;
