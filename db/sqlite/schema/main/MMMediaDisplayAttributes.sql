-- The display attributes of each medium: the bit set the consoles' media
-- lists carry (MediaInfoForGUI's attribute word, element 8274, the side
-- status texts), made from the medium's row, its media type and the state of
-- its volumes.  The first side is the lowest MediaSideId of the medium; the
-- other sides are its further sides, their bits joined.
--   0x1        in a media group (IsInMediaGroup > 0)
--   0x2        at an export location (MediaLocation 3)
--   0x10       a further side exists
--   0x20, 0x40 MediaFlags 2 (bad), 3 (deprecated)
--   0x80, 0x100, 0x1000, 0x800, 0x200000
--              the first side's volume state 1 (active), 2 (full), 3 (aged),
--              4 (bad), 7 (appendable)
--   0x200      a cleaning medium (its media type's IsCleaningMedia 1)
--   0x2000, 0x4000, 0x10000, 0x8000, 0x400000
--              the same states of a further side
--   0x40000    last written in another library than the one holding it
--   0x800000   aged (IsAged > 0)
--   0x1000000  the medium's attribute bit 0x1000000
CREATE VIEW IF NOT EXISTS MMMediaDisplayAttributes (MediaId, DisplayAttributes) AS
  SELECT m.MediaId,
         (CASE WHEN m.IsInMediaGroup > 0 THEN 0x1 ELSE 0 END)
       | (CASE WHEN m.MediaLocation = 3 THEN 0x2 ELSE 0 END)
       | (CASE m.MediaFlags WHEN 2 THEN 0x20 WHEN 3 THEN 0x40 ELSE 0 END)
       | (CASE WHEN COALESCE(t.IsCleaningMedia, 0) = 1 THEN 0x200 ELSE 0 END)
       | (CASE WHEN m.LastWriteLibraryId > 0 AND m.LibraryId > 0 AND m.LastWriteLibraryId <> m.LibraryId
               THEN 0x40000 ELSE 0 END)
       | (CASE WHEN m.IsAged > 0 THEN 0x800000 ELSE 0 END)
       | (m.Attributes & 0x1000000)
       | COALESCE((SELECT CASE v.VolumeFlags WHEN 1 THEN 0x80 WHEN 2 THEN 0x100 WHEN 3 THEN 0x1000
                                            WHEN 4 THEN 0x800 WHEN 7 THEN 0x200000 ELSE 0 END
                   FROM MMMediaSide s LEFT JOIN MMVolume v ON v.MediaSideId = s.MediaSideId
                   WHERE s.MediaId = m.MediaId
                   ORDER BY s.MediaSideId, v.VolumeId LIMIT 1), 0)
       | COALESCE((SELECT 0x10
                        | MAX(CASE WHEN v.VolumeFlags = 1 THEN 0x2000 ELSE 0 END)
                        | MAX(CASE WHEN v.VolumeFlags = 2 THEN 0x4000 ELSE 0 END)
                        | MAX(CASE WHEN v.VolumeFlags = 3 THEN 0x10000 ELSE 0 END)
                        | MAX(CASE WHEN v.VolumeFlags = 4 THEN 0x8000 ELSE 0 END)
                        | MAX(CASE WHEN v.VolumeFlags = 7 THEN 0x400000 ELSE 0 END)
                   FROM MMMediaSide s LEFT JOIN MMVolume v ON v.MediaSideId = s.MediaSideId
                   WHERE s.MediaId = m.MediaId
                     AND s.MediaSideId > (SELECT MIN(f.MediaSideId) FROM MMMediaSide f WHERE f.MediaId = m.MediaId)
                   HAVING COUNT(*) > 0), 0)
  FROM MMMedia m
  LEFT JOIN MMMediaType t ON t.MediaTypeId = m.MediaTypeId;
