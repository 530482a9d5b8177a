-- Archive files written by jobs: one row per file, keyed by (id, domionId);
-- the job is the JMJobInfo / JMAdminJobInfoTable row of (jobId, domionId).
-- Beside the file's name and creation time (seconds since 1970) it keeps
-- what the job tables do not: the job's full backup cycle and its place in
-- it, the data status and data flag bits of the job's data, the retention
-- in days (-1: no end) and the time the job is pinned until (-1 and -2 are
-- special values; 0 or any time before the retention's end: no pin).
CREATE TABLE IF NOT EXISTS archFile (
  id            INTEGER NOT NULL,
  domionId      INTEGER NOT NULL DEFAULT 0,
  jobId         INTEGER NOT NULL DEFAULT 0,
  fileType      INTEGER NOT NULL DEFAULT 0,
  name          TEXT NOT NULL DEFAULT '',
  createTime    INTEGER NOT NULL DEFAULT 0,
  fullCycleNum  INTEGER NOT NULL DEFAULT 0,
  cycleSeqNum   INTEGER NOT NULL DEFAULT 0,
  dataStatus    INTEGER NOT NULL DEFAULT 0,
  dataFlags     INTEGER NOT NULL DEFAULT 0,
  retentionDays INTEGER NOT NULL DEFAULT 0,
  pinJobEndTime INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (id, domionId)
);
CREATE INDEX IF NOT EXISTS archFile_Job ON archFile (jobId);
