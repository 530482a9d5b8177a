-- The media in container ?1 (above 0), or, when ?1 is 0, the media in no
-- container at export location ?2 (MediaLocation 3); one row per medium, by
-- medium.  Both 0: none.
--   volume:    the medium's first volume (lowest side, then volume id):
--              its media group and flags, and o_MediaSideNum, the number of
--              its side among the medium's sides counted from 1 (0 for a
--              medium without volumes);
--   export location: the medium's, '' as name when it has none;
--   due back:  HMMediaDueBack; storage policy copy: MMMediaDataCopy.
-- Every row is passed on: the readers check the right on the container or
-- the location asked for.
WITH args(containerId, locationId) AS (SELECT ?1, ?2)
SELECT
  m.MediaId AS o_MediaId,
  COALESCE(m.UniqueId, '') AS o_UniqueId,
  COALESCE(m.BarCode, '') AS o_BarCode,
  m.LibraryId AS o_LibraryId,
  COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName, '') AS o_LibAliasName,
  m.Attributes AS o_Attributes,
  m.MediaLocation AS o_MediaLocation,
  m.ExportLocationId AS o_ExportLocId,
  COALESCE(el.ExportLocation, '') AS o_ExportLocName,
  COALESCE(db.DueBackTime, 0) AS o_DueBackDateInt,
  COALESCE(db.DueBackText, '') AS o_DueBackDateChar,
  m.IsAged AS o_IsAged,
  COALESCE(v.MediaGroupId, 0) AS o_MediaGroupId,
  CASE WHEN v.VolumeId IS NULL THEN 0
       ELSE (SELECT COUNT(*) FROM MMMediaSide ms
             WHERE ms.MediaId = m.MediaId AND ms.MediaSideId <= v.MediaSideId) END AS o_MediaSideNum,
  COALESCE(v.VolumeFlags, 0) AS o_VolumeFlag,
  COALESCE(dc.ArchGroupId, 0) AS o_archiveGroupId,
  COALESCE(dc.ArchGroupName, '') AS o_archiveGroupName,
  COALESCE(dc.CopyId, 0) AS o_archiveGroupCopyId,
  COALESCE(dc.CopyName, '') AS o_archiveGroupCopyName
FROM MMMedia m, args
LEFT JOIN MMVolume v ON v.VolumeId = (SELECT x.VolumeId FROM MMVolume x WHERE x.MediaId = m.MediaId
                                      ORDER BY x.MediaSideId, x.VolumeId LIMIT 1)
LEFT JOIN MMLibrary ml ON ml.LibraryId = m.LibraryId
LEFT JOIN MMExportLocation el ON el.ExportLocationId = m.ExportLocationId AND m.ExportLocationId <> 0
LEFT JOIN HMMediaDueBack db ON db.MediaId = m.MediaId
LEFT JOIN MMMediaDataCopy dc ON dc.MediaId = m.MediaId
WHERE m.MediaId > 0
  AND ((args.containerId > 0 AND m.ContainerId = args.containerId)
    OR (args.containerId = 0 AND args.locationId > 0 AND m.ContainerId = 0
        AND m.MediaLocation = 3 AND m.ExportLocationId = args.locationId))
ORDER BY m.MediaId;
