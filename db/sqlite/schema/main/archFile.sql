-- Archive files written by jobs: one row per file, keyed by (id, domionId).
CREATE TABLE IF NOT EXISTS archFile (
  id       INTEGER NOT NULL,
  domionId INTEGER NOT NULL DEFAULT 0,
  jobId    INTEGER NOT NULL DEFAULT 0,
  fileType INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (id, domionId)
);
CREATE INDEX IF NOT EXISTS archFile_Job ON archFile (jobId);
