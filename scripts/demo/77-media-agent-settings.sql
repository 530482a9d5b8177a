-- ma1 as a media agent online, described as the demo's first media agent.
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES (1, 1, 1);
UPDATE APP_Client SET clientDescription = 'first media agent' WHERE id = 1;
-- A backup job (7701) running on ma2, whose index cache is at /idx-ma2;
-- user 7701 manages ma2 alone.  A move of ma2's index cache stops the job
-- (answered in 77-media-agent-settings.platform.sql) before it switches
-- the cache off and makes the catalog migration job.
INSERT INTO SecUsers (UserId, UserName) VALUES (7701, 'ma2manager');
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 7701, 10, 2048, 2, 2);
INSERT INTO JMJobInfo (jobId, domionId, opType, state, shortMediaAgent) VALUES (7701, 2, 3, 1, 'ma2');
INSERT INTO ClientProperty (ClientId, Name, Value) VALUES (2, 'IdxCachePath', '/idx-ma2');
