-- Keeps medium ?1 from reuse: moves it into spare media group ?2, which
-- must be a group of the medium's own library, and keeps the group it came
-- from in origSpareGroupId (a medium already in group ?2 keeps the
-- origSpareGroupId it has, so a second call loses nothing).  One row:
-- ErrorCode 0 and the group the medium came from; 69 for an unknown medium,
-- 4 for a group that does not exist or belongs to another library, with
-- origSpareGroupId 0 and nothing changed.
UPDATE MMMedia
SET origSpareGroupId = CASE WHEN SpareGroupId = ?2 THEN origSpareGroupId ELSE SpareGroupId END,
    SpareGroupId = ?2
WHERE MediaId = ?1
  AND EXISTS (SELECT 1 FROM MMSpareGroup sg WHERE sg.SpareGroupId = ?2 AND sg.LibraryId = MMMedia.LibraryId);
SELECT
  CASE WHEN m.MediaId IS NULL THEN 69 WHEN sg.SpareGroupId IS NULL THEN 4 ELSE 0 END AS ErrorCode,
  CASE WHEN sg.SpareGroupId IS NULL THEN 0 ELSE m.origSpareGroupId END AS origSpareGroupId
FROM (SELECT 1)
LEFT JOIN MMMedia m ON m.MediaId = ?1
LEFT JOIN MMSpareGroup sg ON sg.SpareGroupId = ?2 AND sg.LibraryId = m.LibraryId;
