-- The properties of media group ?1 as exactly one row, none for a group
-- that does not exist.  numMedia counts the media whose SpareGroupId is the
-- group; defaultMediaTypeId is the group's MediaTypeId when that names an
-- existing media type, else 0 with an empty name.
WITH args(groupId) AS (SELECT ?1)
SELECT
  sg.SpareGroupName AS scratchPoolName,
  sg.LowWaterMark AS lowWaterMark,
  sg.HighWaterMark AS highWaterMark,
  sg.Attributes AS attributes,
  (SELECT COUNT(*) FROM MMMedia m WHERE m.SpareGroupId = sg.SpareGroupId) AS numMedia,
  sg.LastUpdateTime AS lastUpdateTime,
  sg.SpareGroupType AS scratchPoolType,
  sg.LibraryId AS libraryId,
  COALESCE(mt.MediaTypeId, 0) AS defaultMediaTypeId,
  COALESCE(mt.MediaTypeName, '') AS defaultMediaTypeName
FROM args
JOIN MMSpareGroup sg ON sg.SpareGroupId = args.groupId
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = sg.MediaTypeId AND sg.MediaTypeId > 0;
