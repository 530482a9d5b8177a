-- The streams of storage policy copies: one row per (copy, stream number).
CREATE TABLE IF NOT EXISTS archStream (
  archGroupCopyId INTEGER NOT NULL DEFAULT 0,
  stream          INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (archGroupCopyId, stream)
);
