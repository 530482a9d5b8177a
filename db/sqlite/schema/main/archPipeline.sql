-- Data interface pairs (pipelines): one row per route between two ends, each
-- end a client (or a client group) with the network interface to use on it.
-- A pipeline is identified by its two clients and two interfaces (interface
-- names compare without regard to case); status is its active state.
CREATE TABLE archPipeline (
  pipelineId        INTEGER PRIMARY KEY,
  srcClientId       INTEGER NOT NULL DEFAULT 0,
  destClientId      INTEGER NOT NULL DEFAULT 0,
  srcClientGroupId  INTEGER NOT NULL DEFAULT 0,
  destClientGroupId INTEGER NOT NULL DEFAULT 0,
  srcInterface      TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  destInterface     TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  status            INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX archPipeline_Ends ON archPipeline (srcClientId, destClientId);
