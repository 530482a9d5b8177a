-- Copies of archive files, one per (file, storage policy copy); isValid is 1
-- while the copy's data can be used.
CREATE TABLE IF NOT EXISTS archFileCopy (
  archFileId INTEGER NOT NULL,
  domionId   INTEGER NOT NULL DEFAULT 0,
  archCopyId INTEGER NOT NULL DEFAULT 0,
  isValid    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (archFileId, domionId, archCopyId)
);
