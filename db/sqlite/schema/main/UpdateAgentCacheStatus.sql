-- The cache status of each software update cache agent
-- (PatchUpdateAgentInfo.id), written by CKVPatchesUpdateDBServer: 3 marks
-- the cache invalid (the clients it serves changed; it must be synchronised
-- again before it is used).
CREATE TABLE IF NOT EXISTS UpdateAgentCacheStatus (
  AgentId INTEGER PRIMARY KEY,
  Status  INTEGER NOT NULL DEFAULT 0
);
