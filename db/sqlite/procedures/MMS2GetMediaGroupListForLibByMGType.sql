-- The media groups of type ?2 (the group type compared whole) in library
-- ?1, one row each in group id order, with the group's low water mark, last
-- update time and default media type (0 and '' when it names none that
-- exists).
WITH args(libraryId, groupType) AS (SELECT ?1, ?2)
SELECT
  sg.SpareGroupId AS o_GroupId,
  sg.SpareGroupName AS o_GroupName,
  sg.LowWaterMark AS o_lowWaterMark,
  sg.LastUpdateTime AS o_lastUpdateTime,
  COALESCE(mt.MediaTypeId, 0) AS o_defaultMediaType,
  COALESCE(mt.MediaTypeName, '') AS o_defMediaTypeName
FROM args
JOIN MMSpareGroup sg ON sg.LibraryId = args.libraryId AND sg.SpareGroupType = args.groupType
LEFT JOIN MMMediaType mt ON mt.MediaTypeId = sg.MediaTypeId
ORDER BY sg.SpareGroupId;
