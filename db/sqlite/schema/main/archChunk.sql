-- Chunks of archive files on volumes: one row per chunk, keyed by
-- (id, domionId); volumeId is the MMVolume that holds it.
CREATE TABLE IF NOT EXISTS archChunk (
  id       INTEGER NOT NULL,
  domionId INTEGER NOT NULL DEFAULT 0,
  volumeId INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (id, domionId)
);
CREATE INDEX IF NOT EXISTS archChunk_Volume ON archChunk (volumeId);
