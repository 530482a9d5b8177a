-- The spare media groups of library ?1 (MMSpareMediaGroups), one row each
-- in group id order.
WITH args(libraryId) AS (SELECT ?1)
SELECT sg.SpareGroupId AS scratchPoolId, sg.SpareGroupName AS scratchPoolName
FROM args
JOIN MMSpareMediaGroups sg ON sg.LibraryId = args.libraryId
ORDER BY sg.SpareGroupId;
