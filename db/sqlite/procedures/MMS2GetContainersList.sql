-- The media containers, by name, then id; ?1 = 1 leaves out those created
-- automatically (MMContainer.AutoCreated), 0 lists all.  Container id 0
-- (no container) is never listed.
--   media type: the container's, with its name, cleaning flag and sides;
--   o_numMedia: the media in the container;
--   due back:   the container's due-back time, its text (UTC) '' when it is
--               not positive;
--   store:      the deduplication store, '' as name when it does not exist.
-- Every row is passed on: the readers check the right on o_ContainerId.
WITH args(leaveOutAutomatic) AS (SELECT ?1)
SELECT
  c.ContainerId AS o_ContainerId,
  c.ContainerName AS o_ContainerName,
  c.Flag AS o_flag,
  c.Capacity AS o_Capacity,
  c.Descript AS o_Description,
  c.TrackingId AS o_TrackingId,
  c.MediaTypeId AS o_MediaatypeId,
  COALESCE(mt.MediaTypeName, '') AS o_MediaTypeName,
  COALESCE(mt.IsCleaningMedia, 0) AS o_isClaeningMedia,
  COALESCE(mt.NumberOfSides, 0) AS o_numSides,
  (SELECT COUNT(*) FROM MMMedia m WHERE m.ContainerId = c.ContainerId) AS o_numMedia,
  CASE WHEN c.DueBackTime > 0 THEN datetime(c.DueBackTime, 'unixepoch') ELSE '' END AS o_dueBackDate,
  c.DueBackTime AS o_dueBackDateInt,
  c.SIDBStoreId AS o_sidbStoreId,
  COALESCE(st.SIDBStoreName, '') AS o_sidbStoreName
FROM MMContainer c, args
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = c.MediaTypeId
LEFT JOIN IdxSIDBStore st ON st.SIDBStoreId = c.SIDBStoreId AND c.SIDBStoreId <> 0
WHERE c.ContainerId <> 0 AND NOT (args.leaveOutAutomatic = 1 AND c.AutoCreated <> 0)
ORDER BY c.ContainerName, c.ContainerId;
