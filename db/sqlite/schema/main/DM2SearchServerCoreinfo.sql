-- The search server nodes of each search cloud: one row per client that
-- serves the cloud, with the cloud's type (1, 4 and 5 are index server
-- clouds).
CREATE TABLE DM2SearchServerCoreinfo (
  cloudId   INTEGER NOT NULL DEFAULT 0,
  ClientId  INTEGER NOT NULL DEFAULT 0,
  cloudType INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (cloudId, ClientId)
);
CREATE INDEX DM2SearchServerCoreinfo_Client ON DM2SearchServerCoreinfo (ClientId);
