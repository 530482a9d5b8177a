-- The properties of medium ?1 as exactly one row, none for an unknown
-- medium.  Where several rows could answer, the lowest id is taken: the
-- drive that holds the medium (MMDrive.MediaId), its slot (MMSlot.MediaId)
-- and its media group (the MediaGroupId of its volumes, MMMediaGroup).
--   o_numSides                 its MMMediaSide rows;
--   library columns            MMLibrary of LibraryId and of LastWriteLibraryId
--                              (the appendable period is UseWithinDaysInSec,
--                              the attribute bits LibraryAttribute; 0 and ''
--                              for a library that does not exist);
--   o_lastWriteTime            LastBackupTime;
--   o_mediaStatus              0: this schema keeps no media status bits;
--   o_guiAttributes            the Attributes of its latest volume (highest
--                              VolumeId), 0 without a volume;
--   o_isMediaAtVMS             1 when its slot lies at or after its library's
--                              StartVMSElementAddress (when that is above 0);
--   o_origMediaDB... columns   the domain of origin (origYDdomionID): its
--                              APP_Domion id, number and alias name;
--   o_hasExtendedRetentionJobs 0: no retention extension is recorded here;
--   o_estimatedReturnToSpareTime  retentionExpireTime.
WITH args(mediaId) AS (SELECT ?1),
  medium AS (SELECT m.* FROM MMMedia m, args WHERE m.MediaId = args.mediaId),
  drive AS (SELECT d.DriveId, d.AliasName FROM MMDrive d, medium WHERE d.MediaId = medium.MediaId
            ORDER BY d.DriveId LIMIT 1),
  slot AS (SELECT s.SlotId, s.SlotName, s.ElementAddress FROM MMSlot s, medium WHERE s.MediaId = medium.MediaId
           ORDER BY s.SlotId LIMIT 1),
  mgroup AS (SELECT v.MediaGroupId, COALESCE(g.StreamNumber, 0) AS StreamNumber
             FROM MMVolume v JOIN medium ON v.MediaId = medium.MediaId
             LEFT JOIN MMMediaGroup g ON g.MediaGroupId = v.MediaGroupId
             WHERE v.MediaGroupId > 0 ORDER BY v.MediaGroupId LIMIT 1),
  latestVolume AS (SELECT v.Attributes FROM MMVolume v, medium WHERE v.MediaId = medium.MediaId
                   ORDER BY v.VolumeId DESC LIMIT 1)
SELECT
  (SELECT COUNT(*) FROM MMMediaSide ms WHERE ms.MediaId = m.MediaId) AS o_numSides,
  m.LibraryId AS o_libraryId,
  m.SpareGroupId AS o_scratchPoolId,
  COALESCE(sg.SpareGroupName, '') AS o_scratchPoolName,
  COALESCE(sg.SpareGroupType, 0) AS o_scratchPoolType,
  m.BarCode AS o_barCode,
  m.UniqueId AS o_uniqueId,
  m.CreationTime AS o_creationTime,
  m.LastExportTime AS o_lastExportTime,
  m.MediaFlags AS o_mediaFlags,
  m.MediaLocation AS o_mediaLocation,
  m.MediaTypeId AS o_mediaTypeId,
  m.ExportLocationId AS o_exportLocationId,
  COALESCE(el.ExportLocation, '') AS o_exportLocation,
  COALESCE(drive.AliasName, '') AS o_driveLocation,
  COALESCE(drive.DriveId, 0) AS o_driveId,
  COALESCE(slot.SlotName, '') AS o_slotLocation,
  COALESCE(slot.SlotId, 0) AS o_slotId,
  0 AS o_mediaStatus,
  COALESCE(mt.IsCleaningMedia, 0) AS o_isCleaningMedia,
  m.MediaStatusReason AS o_StatusReason,
  m.LastBackupTime AS o_lastWriteTime,
  COALESCE(lib.LibraryTypeId, 0) AS o_libraryType,
  COALESCE(lib.AliasName, '') AS o_libraryAliasName,
  COALESCE(lib.ExternalGUID, '') AS o_libExtGUID,
  COALESCE(lib.UseWithinDaysInSec, 0) AS o_libUseAppendableMedia,
  m.LastWriteLibraryId AS o_lastWriteLibraryId,
  COALESCE(lw.LibraryTypeId, 0) AS o_lastWriteLibraryType,
  COALESCE(lw.AliasName, '') AS o_lastWriteLibraryName,
  COALESCE(lw.ExternalGUID, '') AS o_lastWriteLibExtGUID,
  COALESCE(lw.UseWithinDaysInSec, 0) AS o_lastWriteLibUseAppendableMedia,
  COALESCE(lib.LibraryAttribute, 0) AS o_libAttribute,
  COALESCE(lw.LibraryAttribute, 0) AS o_lastWriteAttribute,
  m.Attributes AS o_mediaAttributes,
  COALESCE(latestVolume.Attributes, 0) AS o_guiAttributes,
  CASE WHEN lib.StartVMSElementAddress > 0 AND slot.ElementAddress >= lib.StartVMSElementAddress THEN 1 ELSE 0 END
    AS o_isMediaAtVMS,
  m.ContainerId AS o_containerId,
  COALESCE(c.ContainerName, '') AS o_containerName,
  COALESCE(mgroup.MediaGroupId, 0) AS o_mediaGroupId,
  COALESCE(mgroup.StreamNumber, 0) AS o_streamNumber,
  COALESCE(dom.id, 0) AS o_origMediaDBDomionId,
  COALESCE(dom.number, 0) AS o_origMediaDomionId,
  COALESCE(dom.aliasName, '') AS o_origMediaDomionName,
  0 AS o_hasExtendedRetentionJobs,
  m.retentionExpireTime AS o_estimatedReturnToSpareTime,
  m.IsAged AS o_isAged,
  m.IsInMediaGroup AS o_isInMediaGroup,
  m.PinMediaExpireTime AS o_pinMediaExpireTime,
  m.ExtendedAttributes AS o_extendedMediaAttribute
FROM medium m
LEFT JOIN MMSpareGroup sg ON sg.SpareGroupId = m.SpareGroupId
LEFT JOIN MMExportLocation el ON el.ExportLocationId = m.ExportLocationId
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = m.MediaTypeId
LEFT JOIN MMLibrary lib ON lib.LibraryId = m.LibraryId
LEFT JOIN MMLibrary lw ON lw.LibraryId = m.LastWriteLibraryId
LEFT JOIN MMContainer c ON c.ContainerId = m.ContainerId
LEFT JOIN APP_Domion dom ON dom.id = m.origYDdomionID AND m.origYDdomionID > 0
LEFT JOIN drive
LEFT JOIN slot
LEFT JOIN mgroup
LEFT JOIN latestVolume;
