-- Media groups: the media that one stream of a storage policy copy writes
-- (MMVolume.MediaGroupId names the group of a volume; 0 is no group).
-- CopyId is the archGroupCopy row, StreamNumber the stream within it.
CREATE TABLE IF NOT EXISTS MMMediaGroup (
  MediaGroupId INTEGER PRIMARY KEY,
  CopyId       INTEGER NOT NULL DEFAULT 0,
  StreamNumber INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS MMMediaGroup_Copy ON MMMediaGroup (CopyId);
