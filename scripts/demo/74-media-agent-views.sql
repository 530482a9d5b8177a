-- The media agent views: ma2 becomes a media agent too, disabled, so the
-- media agents request shows one ready and one offline media agent.
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES
  (2, 1, 0);
UPDATE APP_Client SET clientDescription = 'Second media agent' WHERE id = 2;
