-- Chunks of archive files on volumes: one row per chunk, keyed by
-- (id, domionId); volumeId is the MMVolume that holds it.  fileMarkerNo is
-- the chunk's file marker on the medium; hwEncKey its hardware encryption
-- key in the stored, wrapped form (NULL or '' when it has none): a secret
-- that is never logged.
CREATE TABLE IF NOT EXISTS archChunk (
  id           INTEGER NOT NULL,
  domionId     INTEGER NOT NULL DEFAULT 0,
  volumeId     INTEGER NOT NULL DEFAULT 0,
  fileMarkerNo INTEGER NOT NULL DEFAULT 0,
  hwEncKey     TEXT,
  PRIMARY KEY (id, domionId)
);
CREATE INDEX IF NOT EXISTS archChunk_Volume ON archChunk (volumeId);
