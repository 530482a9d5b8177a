-- Search clouds (index server clouds): one row per cloud, with the pseudo
-- client that stands for it (an APP_Client row).
CREATE TABLE DM2Cloud (
  cloudID        INTEGER PRIMARY KEY NOT NULL DEFAULT 0,
  pseudoClientId INTEGER NOT NULL DEFAULT 0
);
