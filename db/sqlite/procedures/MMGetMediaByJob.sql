-- The media on which job ?1 lies (MMMediaArchFiles: a chunk of one of the
-- job's archive files on one of the medium's volumes), one row per medium in
-- media id order.  ?2 selects a storage policy copy: 0 every copy, else only
-- the media holding that copy's data.  A medium holding several copies of
-- the job names the lowest of them (with its precedence, archGroupCopy.copy,
-- and its storage policy).  o_mediaLocationString is "Slot" (location 1),
-- "Drive" (2), "Export location" (3) or "Unknown"; o_exportLocation is the
-- name of the medium's export location when it is at one (location 3), else
-- ''.  Names of rows that do not exist read ''.
WITH args(jobId, copySelector) AS (SELECT ?1, ?2),
  held AS (SELECT f.MediaId, MIN(f.ArchCopyId) AS ArchCopyId
           FROM MMMediaArchFiles f, args
           WHERE f.JobId = args.jobId AND (args.copySelector = 0 OR f.ArchCopyId = args.copySelector)
           GROUP BY f.MediaId)
SELECT
  m.MediaId AS o_mediaId,
  m.UniqueId AS o_uniqueId,
  m.BarCode AS o_barCode,
  m.MediaTypeId AS o_mediaTypeId,
  COALESCE(mt.MediaTypeName, '') AS o_mediaTypeName,
  m.Attributes AS o_attributes,
  m.MediaLocation AS o_mediaLocation,
  CASE m.MediaLocation WHEN 1 THEN 'Slot' WHEN 2 THEN 'Drive' WHEN 3 THEN 'Export location' ELSE 'Unknown' END
    AS o_mediaLocationString,
  CASE WHEN m.MediaLocation = 3 THEN COALESCE(el.ExportLocation, '') ELSE '' END AS o_exportLocation,
  m.ContainerId AS o_containerId,
  COALESCE(ct.ContainerName, '') AS o_containerName,
  m.LibraryId AS o_libraryId,
  COALESCE(ml.AliasName, '') AS o_libraryName,
  held.ArchCopyId AS o_copyId,
  COALESCE(c.name, '') AS o_copyName,
  COALESCE(c.copy, 0) AS o_copyPrecedence,
  COALESCE(ag.id, 0) AS o_spId,
  COALESCE(ag.name, '') AS o_spName
FROM held
JOIN MMMedia m ON m.MediaId = held.MediaId
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = m.MediaTypeId
LEFT JOIN MMExportLocation el ON el.ExportLocationId = m.ExportLocationId
LEFT JOIN MMContainer ct ON ct.ContainerId = m.ContainerId
LEFT JOIN MMLibrary ml ON ml.LibraryId = m.LibraryId
LEFT JOIN archGroupCopy c ON c.id = held.ArchCopyId
LEFT JOIN archGroup ag ON ag.id = c.archGroupId
ORDER BY m.MediaId;
