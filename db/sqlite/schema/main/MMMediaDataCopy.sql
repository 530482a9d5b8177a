-- The storage policy copy whose data each medium holds: of the copies with
-- a chunk on one of the medium's volumes (archChunk, archChunkMapping), the
-- lowest copy id, with its name and its storage policy's id and name ('' for
-- a name that does not exist).  Media without data have no row.
CREATE VIEW IF NOT EXISTS MMMediaDataCopy (MediaId, CopyId, CopyName, ArchGroupId, ArchGroupName) AS
  SELECT d.MediaId, d.CopyId, COALESCE(c.name, ''), COALESCE(c.archGroupId, 0), COALESCE(ag.name, '')
  FROM (SELECT v.MediaId, MIN(m.archCopyId) AS CopyId
        FROM MMVolume v
        JOIN archChunk ch ON ch.volumeId = v.VolumeId
        JOIN archChunkMapping m ON m.archChunkId = ch.id AND m.chunkDomionId = ch.domionId
        WHERE v.MediaId > 0 AND m.archCopyId > 0
        GROUP BY v.MediaId) d
  LEFT JOIN archGroupCopy c ON c.id = d.CopyId
  LEFT JOIN archGroup ag ON ag.id = c.archGroupId;
