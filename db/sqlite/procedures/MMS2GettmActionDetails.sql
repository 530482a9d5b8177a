-- The media of media movement action ?1 (history id ?2 = 0 or less), or the
-- one history entry ?2 (above 0; the action id is then not needed).
--   media of an action: one row per medium that has a history entry of the
--               action, from its latest entry (highest HistoryId), ordered
--               by medium; o_ActionState is the action's state (1 to 8);
--   one entry:  o_ActionState is the entry's history state bits;
--   current location: where the medium is now: its export location when
--               MediaLocation is 3 (o_LocationType 2, o_ExportLocType the
--               export location's type), else its library (o_LocationType 4
--               for a shelf library of type 8, else 1; o_ExportLocType the
--               library's type, which the reader tests for 8); 0 and ''
--               when the medium is in neither;
--   source and destination: o_sourceId and o_destinationId are the entry's
--               HMLocation ids, o_*LocValue the library or export location
--               they name; the names are those the entry kept, else today's;
--   operation:  no table records operations on media: 0 and 0;
--   times:      StartTime and EndTime in seconds since the epoch;
--   due back:   the entry's due-back time, its text '' when not positive.
WITH args(actionId, historyId) AS (SELECT ?1, ?2),
entries AS (
  SELECT h.*, a.ActionState AS StateShown
  FROM HMHistory h, args
  JOIN HMAction a ON a.ActionId = h.ActionId
  WHERE args.historyId <= 0 AND h.ActionId = args.actionId
    AND h.HistoryId = (SELECT MAX(x.HistoryId) FROM HMHistory x
                       WHERE x.ActionId = h.ActionId AND x.MediaId = h.MediaId)
  UNION ALL
  SELECT h.*, h.State AS StateShown
  FROM HMHistory h, args
  WHERE args.historyId > 0 AND h.HistoryId = args.historyId
)
SELECT
  e.ActionId AS o_ActionId,
  e.HistoryId AS o_HistoryId,
  e.MediaId AS o_MediaId,
  COALESCE(NULLIF(e.BarCode, ''), m.BarCode, '') AS o_MediaBarCode,
  e.StateShown AS o_ActionState,
  COALESCE(a.Flag, 0) AS o_ActionFlag,
  0 AS o_OperationId,
  0 AS o_OperationState,
  COALESCE(CAST(strftime('%s', e.StartTime) AS INTEGER), 0) AS o_StartTime,
  COALESCE(CAST(strftime('%s', e.EndTime) AS INTEGER), 0) AS o_EndTime,
  CASE WHEN m.MediaLocation = 3 THEN m.ExportLocationId ELSE COALESCE(m.LibraryId, 0) END AS o_CurrentLocId,
  COALESCE(CASE WHEN m.MediaLocation = 3 THEN el.ExportLocation
                ELSE COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName) END, '') AS o_LocationName,
  CASE WHEN m.MediaLocation = 3 THEN 2
       WHEN ml.LibraryId IS NULL THEN 0
       WHEN ml.LibraryTypeId = 8 THEN 4
       ELSE 1 END AS o_LocationType,
  CASE WHEN m.MediaLocation = 3 THEN COALESCE(el.Type, 0) ELSE COALESCE(ml.LibraryTypeId, 0) END AS o_ExportLocType,
  COALESCE(m.ContainerId, 0) AS o_ContainerId,
  COALESCE(c.ContainerName, '') AS o_ContainerName,
  e.SourceId AS o_sourceId,
  COALESCE(src.Type, 0) AS o_sourceLocType,
  COALESCE(src.Value, 0) AS o_sourceLocValue,
  COALESCE(NULLIF(e.SourceLocation, ''), src.Name, '') AS o_sourceLocName,
  e.DestinationId AS o_destinationId,
  COALESCE(dst.Type, 0) AS o_destLocType,
  COALESCE(dst.Value, 0) AS o_destLocValue,
  COALESCE(NULLIF(e.DestinationLocation, ''), dst.Name, '') AS o_destLocName,
  COALESCE(m.LibraryId, 0) AS o_mediaLibId,
  COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName, '') AS o_mediaLibName,
  e.ExportError AS o_exportError,
  CASE WHEN e.DueBackTime > 0 THEN datetime(e.DueBackTime, 'unixepoch') ELSE '' END AS o_dueBackTime,
  COALESCE(e.DueBackTime, 0) AS o_dueBackTimeInt
FROM entries e
LEFT JOIN HMAction a ON a.ActionId = e.ActionId
LEFT JOIN MMMedia m ON m.MediaId = e.MediaId
LEFT JOIN MMLibrary ml ON ml.LibraryId = m.LibraryId
LEFT JOIN MMExportLocation el ON el.ExportLocationId = m.ExportLocationId
LEFT JOIN MMContainer c ON c.ContainerId = m.ContainerId AND m.ContainerId <> 0
LEFT JOIN HMLocationNames src ON src.LocationId = e.SourceId
LEFT JOIN HMLocationNames dst ON dst.LocationId = e.DestinationId
ORDER BY e.MediaId, e.HistoryId;
