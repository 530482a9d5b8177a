-- The media that media movement policy ?2 selects, one row per volume of
-- each medium (one row with side and volume 0 for a medium without any),
-- by medium, then side and volume, so the rows of one medium come together.
--   selection: a medium is selected when one rule of the policy
--              (HMPolicyToRule) selects it: it is at one of the rule's
--              sources (criteria of type 2: a library or shelf library, flag
--              0x1 or 0x4, gives its media that are not at an export
--              location, an export location, flag 0x2, the media at it,
--              MediaLocation 3) and has a status that each of the rule's
--              status criteria (type 1) names.  When the policy covers
--              storage policy copies (HMPolicyToCopy), only media holding
--              data of one of them are kept;
--   status:    o_MediaStatus, the medium's status bits as status criteria
--              name them: 0x1 spare (in no media group, IsInMediaGroup 0),
--              0x2 a side appendable (volume state 7), 0x4 last written by
--              another library than the one holding it, 0x80 a side active
--              (volume state 1), 0x100 a side full (volume state 2);
--   status criterion: its value names statuses with those bits; it passes a
--              medium that has one of them.  A value with bit 0x20000 (every
--              status) or with none of the status bits passes every medium;
--              its other bits (0x10, 0x80000, 0x100000: the kind of media)
--              are kept for the console and select nothing here;
--   other criteria: the value and time criteria (types 4, 8, 16 and up)
--              carry numbers whose meaning no table here records (their
--              description is the free text of HMRuleSchema): they are the
--              media movement engine's and select nothing here;
--   ?1, ?3:    the request's words, passed through, select nothing; ?4, the
--              requesting user, leaves nothing out (the readers check);
--   where:     o_MediaLocation as the medium records it (1 slot, 2 drive,
--              3 export location), the export location's name only at 3,
--              the slot and drive that hold the medium (the lowest id each);
--   due back:  HMMediaDueBack; storage policy copy: MMMediaDataCopy.
WITH args(firstParameter, policyId, thirdParameter, userId) AS (SELECT ?1, ?2, ?3, ?4),
rules(RuleId) AS (
  SELECT DISTINCT pr.RuleId FROM HMPolicyToRule pr, args WHERE pr.PolicyId = args.policyId
),
candidates(MediaId, RuleId) AS (
  SELECT DISTINCT m.MediaId, r.RuleId
  FROM rules r
  JOIN HMRuleToSchema c ON c.RuleId = r.RuleId AND c.SchemaType = 2
  JOIN MMMedia m ON ((c.Flag & 5) <> 0 AND m.LibraryId = c.Param AND m.MediaLocation <> 3)
                 OR ((c.Flag & 2) <> 0 AND m.ExportLocationId = c.Param AND m.MediaLocation = 3)
  WHERE m.MediaId > 0
),
statuses(MediaId, Status) AS (
  SELECT m.MediaId,
         (CASE WHEN m.IsInMediaGroup = 0 THEN 1 ELSE 0 END)
         | (CASE WHEN EXISTS (SELECT 1 FROM MMVolume v WHERE v.MediaId = m.MediaId AND v.VolumeFlags = 7)
                 THEN 2 ELSE 0 END)
         | (CASE WHEN m.LastWriteLibraryId > 0 AND m.LibraryId > 0 AND m.LastWriteLibraryId <> m.LibraryId
                 THEN 4 ELSE 0 END)
         | (CASE WHEN EXISTS (SELECT 1 FROM MMVolume v WHERE v.MediaId = m.MediaId AND v.VolumeFlags = 1)
                 THEN 128 ELSE 0 END)
         | (CASE WHEN EXISTS (SELECT 1 FROM MMVolume v WHERE v.MediaId = m.MediaId AND v.VolumeFlags = 2)
                 THEN 256 ELSE 0 END)
  FROM MMMedia m
  WHERE m.MediaId IN (SELECT MediaId FROM candidates)
),
selected(MediaId, Status) AS (
  SELECT DISTINCT c.MediaId, st.Status
  FROM candidates c
  JOIN statuses st ON st.MediaId = c.MediaId, args
  WHERE NOT EXISTS (SELECT 1 FROM HMRuleToSchema k
                    WHERE k.RuleId = c.RuleId AND k.SchemaType = 1
                      AND (k.Param & 131072) = 0 AND (k.Param & 391) <> 0 AND (k.Param & 391 & st.Status) = 0)
    AND (NOT EXISTS (SELECT 1 FROM HMPolicyToCopy pc WHERE pc.PolicyId = args.policyId)
         OR EXISTS (SELECT 1 FROM MMVolume v
                    JOIN archChunk ch ON ch.volumeId = v.VolumeId
                    JOIN archChunkMapping cm ON cm.archChunkId = ch.id AND cm.chunkDomionId = ch.domionId
                    JOIN HMPolicyToCopy pc ON pc.PolicyId = args.policyId AND pc.CopyId = cm.archCopyId
                    WHERE v.MediaId = c.MediaId))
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
  s.Status AS o_MediaStatus,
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
