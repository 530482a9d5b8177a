-- Software update cache agents: one row per cache, hosted by clientId.
-- passwd is the account's password in its stored (encrypted) form: a secret
-- that is never logged.  isDeleted 1: the agent has been deleted.
CREATE TABLE PatchUpdateAgentInfo (
  id             INTEGER PRIMARY KEY,
  clientId       INTEGER NOT NULL DEFAULT 0,
  isLocalDrive   INTEGER NOT NULL DEFAULT 0,
  cachePath      TEXT NOT NULL DEFAULT '',
  username       TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  passwd         TEXT NOT NULL DEFAULT '',
  isEnabled      INTEGER NOT NULL DEFAULT 0,
  autoSyncWithCT INTEGER NOT NULL DEFAULT 0,
  inSyncWithCT   INTEGER NOT NULL DEFAULT 0,
  isDeleted      INTEGER NOT NULL DEFAULT 0,
  packageStatus  INTEGER NOT NULL DEFAULT 0,
  SWSharePath    TEXT NOT NULL DEFAULT ''
);
CREATE INDEX PatchUpdateAgentInfo_Client ON PatchUpdateAgentInfo (clientId);
