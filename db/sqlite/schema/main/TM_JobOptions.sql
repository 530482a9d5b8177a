-- The options of jobs of the job service: rows of job, option id and integer
-- value (option 1777365717: the deduplication store a job works on;
-- 1777365718: a partition the job works on, one row each; 93390483: the
-- reconstruction option bits, bit 1 the "Add Record" phase).
CREATE TABLE IF NOT EXISTS TM_JobOptions (
  jobId    INTEGER NOT NULL,
  optionId INTEGER NOT NULL,
  value    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS TM_JobOptions_Job ON TM_JobOptions (jobId);
CREATE INDEX IF NOT EXISTS TM_JobOptions_Option ON TM_JobOptions (optionId, value);
