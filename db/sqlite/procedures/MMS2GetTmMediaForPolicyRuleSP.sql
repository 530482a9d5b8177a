-- The media that media movement policy ?2 selects, one row per volume of
-- each medium (one row with side and volume 0 for a medium without any),
-- by medium, then side and volume, so the rows of one medium come together.
--   selection: the media of the sources of the policy's rules (criteria of
--              type 2): a library or shelf library (flag 0x1 or 0x4) gives
--              its media that are not at an export location, an export
--              location (flag 0x2) the media at it (MediaLocation 3).  When
--              the policy covers storage policy copies (HMPolicyToCopy),
--              only media holding data of one of them are kept.  The other
--              criteria (statuses, times, values) are the media movement
--              engine's and select nothing here;
--   ?1, ?3:    the request's words, passed through, select nothing; ?4, the
--              requesting user, leaves nothing out (the readers check);
--   where:     o_MediaLocation as the medium records it (1 slot, 2 drive,
--              3 export location), the export location's name only at 3,
--              the slot and drive that hold the medium (the lowest id each);
--   o_MediaStatus: no table records status bits of media: 0;
--   due back:  HMMediaDueBack; storage policy copy: MMMediaDataCopy.
WITH args(firstParameter, policyId, thirdParameter, userId) AS (SELECT ?1, ?2, ?3, ?4),
sources(Flag, Param) AS (
  SELECT c.Flag, c.Param
  FROM args
  JOIN HMPolicyToRule pr ON pr.PolicyId = args.policyId
  JOIN HMRuleToSchema c ON c.RuleId = pr.RuleId AND c.SchemaType = 2
),
selected(MediaId) AS (
  SELECT m.MediaId
  FROM MMMedia m, args
  WHERE m.MediaId > 0
    AND EXISTS (SELECT 1 FROM sources s
                WHERE (s.Flag & 5 AND m.LibraryId = s.Param AND m.MediaLocation <> 3)
                   OR (s.Flag & 2 AND m.ExportLocationId = s.Param AND m.MediaLocation = 3))
    AND (NOT EXISTS (SELECT 1 FROM HMPolicyToCopy pc WHERE pc.PolicyId = args.policyId)
         OR EXISTS (SELECT 1 FROM MMVolume v
                    JOIN archChunk ch ON ch.volumeId = v.VolumeId
                    JOIN archChunkMapping cm ON cm.archChunkId = ch.id AND cm.chunkDomionId = ch.domionId
                    JOIN HMPolicyToCopy pc ON pc.PolicyId = args.policyId AND pc.CopyId = cm.archCopyId
                    WHERE v.MediaId = m.MediaId))
)
SELECT
  m.MediaId AS o_MediaId,
  COALESCE(m.BarCode, '') AS o_BarCode,
  COALESCE(m.UniqueId, '') AS o_UniqueId,
  m.MediaLocation AS o_MediaLocation,
  CASE WHEN m.MediaLocation = 3 THEN COALESCE(el.ExportLocation, '') ELSE '' END AS o_ExportLocation,
  m.MediaTypeId AS o_MediaTypeId,
  m.MediaFlags AS o_MediaFlags,
  COALESCE(m.ExternalGUID, '') AS o_ExternalGUID,
  COALESCE(mt.IsCleaningMedia, 0) AS o_IsCleaningMedia,
  0 AS o_MediaStatus,
  COALESCE(sl.SlotId, 0) AS o_slotId,
  COALESCE(sl.SlotName, '') AS o_slotName,
  COALESCE(dr.DriveId, 0) AS o_driveId,
  COALESCE(dr.AliasName, '') AS o_driveAliasName,
  m.LibraryId AS o_libraryId,
  COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName, '') AS o_libraryAliasName,
  m.LastWriteLibraryId AS o_lastWriteLibraryId,
  COALESCE(NULLIF(lw.AliasName, ''), lw.LibraryName, '') AS o_lastWriteLibName,
  m.Attributes AS o_mediaAttributes,
  m.IsAged AS o_IsAged,
  m.IsInMediaGroup AS o_IsInMediaGroup,
  COALESCE(v.MediaSideId, 0) AS o_MediaSideId,
  COALESCE(v.VolumeId, 0) AS o_VolumeId,
  COALESCE(v.VolumeFlags, 0) AS o_VolumeFlags,
  COALESCE(db.DueBackText, '') AS o_DueBackTime,
  COALESCE(db.DueBackTime, 0) AS o_DueBackTimeInt,
  COALESCE(dc.ArchGroupId, 0) AS o_ArchGroupId,
  COALESCE(dc.CopyId, 0) AS o_ArchGroupCopyId,
  COALESCE(dc.ArchGroupName, '') AS o_ArchGroupName,
  COALESCE(dc.CopyName, '') AS o_ArchGroupCopyName
FROM selected s
JOIN MMMedia m ON m.MediaId = s.MediaId
LEFT JOIN MMVolume v ON v.MediaId = m.MediaId
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = m.MediaTypeId
LEFT JOIN MMExportLocation el ON el.ExportLocationId = m.ExportLocationId
LEFT JOIN MMSlot sl ON sl.SlotId = (SELECT MIN(x.SlotId) FROM MMSlot x WHERE x.MediaId = m.MediaId)
LEFT JOIN MMDrive dr ON dr.DriveId = (SELECT MIN(x.DriveId) FROM MMDrive x WHERE x.MediaId = m.MediaId)
LEFT JOIN MMLibrary ml ON ml.LibraryId = m.LibraryId
LEFT JOIN MMLibrary lw ON lw.LibraryId = m.LastWriteLibraryId AND m.LastWriteLibraryId <> 0
LEFT JOIN HMMediaDueBack db ON db.MediaId = m.MediaId
LEFT JOIN MMMediaDataCopy dc ON dc.MediaId = m.MediaId
ORDER BY m.MediaId, v.MediaSideId, v.VolumeId;
