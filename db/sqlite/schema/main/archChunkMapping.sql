-- What each chunk holds of each archive file copy: one row per (chunk, file
-- copy), with the physical bytes it takes on media and the bytes it saved
-- by deduplication.
CREATE TABLE IF NOT EXISTS archChunkMapping (
  archFileId    INTEGER NOT NULL DEFAULT 0,
  domionId      INTEGER NOT NULL DEFAULT 0,
  archCopyId    INTEGER NOT NULL DEFAULT 0,
  archChunkId   INTEGER NOT NULL DEFAULT 0,
  chunkDomionId INTEGER NOT NULL DEFAULT 0,
  physicalsize  INTEGER NOT NULL DEFAULT 0,
  dedupedSize   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS archChunkMapping_Chunk ON archChunkMapping (archChunkId, chunkDomionId);
CREATE INDEX IF NOT EXISTS archChunkMapping_File ON archChunkMapping (archFileId, domionId);
