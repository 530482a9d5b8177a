-- The chunks on medium ?1 of the archive files of job ?2 (compared whole, 64
-- bits), kept to archive file ?3 and archive file type ?4 where these are not
-- 0: from each file through its chunk mappings to the chunk, its volume and
-- the volume's medium.  Each distinct (chunk, file marker, key) once, in
-- chunk id order; a chunk without a key gives ''.
WITH args(mediaId, jobId, archFileId, archFileType) AS (SELECT ?1, ?2, ?3, ?4)
SELECT DISTINCT
  ac.id AS archChunkId,
  ac.fileMarkerNo AS fileMarkerNo,
  COALESCE(ac.hwEncKey, '') AS hwEncKey
FROM args
JOIN archFile af ON af.jobId = args.jobId
JOIN archChunkMapping acm ON acm.archFileId = af.id AND acm.domionId = af.domionId
JOIN archChunk ac ON acm.archChunkId = ac.id AND acm.chunkDomionId = ac.domionId
JOIN MMVolume v ON v.VolumeId = ac.volumeId
JOIN MMMedia m ON v.MediaId = m.MediaId
WHERE m.MediaId = args.mediaId
  AND (af.fileType = args.archFileType OR args.archFileType = 0)
  AND (af.id = args.archFileId OR args.archFileId = 0)
ORDER BY ac.id, ac.fileMarkerNo, hwEncKey;
