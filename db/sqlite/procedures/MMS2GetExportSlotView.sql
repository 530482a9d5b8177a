-- The media being exported from library ?1 (MMExportRequest), one row each
-- in request id order, with the source and destination slots, the library
-- controller's host and the export location.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  er.MMRequestId AS MMRequestId,
  er.MediaId AS MediaId,
  COALESCE(mm.BarCode, '') AS BarCode,
  COALESCE(src.SlotName, '') AS SrcSlotName,
  COALESCE(src.ElementAddress, 0) AS SrcElementAddress,
  COALESCE(dst.SlotName, '') AS DestSlotName,
  COALESCE(dst.ElementAddress, 0) AS DestElementAddress,
  er.ExportPhase AS ExportPhase,
  er.ExportError AS ExportError,
  er.LibCtrlId AS LibCtrlId,
  COALESCE(lc.ClientId, 0) AS MMHostId,
  COALESCE(cl.net_hostname, '') AS net_HostName,
  COALESCE(el.ExportLocation, '') AS ExportLocationName
FROM args
JOIN MMExportRequest er ON er.LibraryId = args.libraryId
LEFT JOIN MMMedia mm ON mm.MediaId = er.MediaId
LEFT JOIN MMSlot src ON src.SlotId = er.SrcSlotId
LEFT JOIN MMSlot dst ON dst.SlotId = er.DestSlotId
LEFT JOIN MMLibraryController lc ON lc.LibraryControllerId = er.LibCtrlId
LEFT JOIN APP_Client cl ON cl.id = lc.ClientId
LEFT JOIN MMExportLocation el ON el.ExportLocationId = er.ExportLocationId
ORDER BY er.MMRequestId;
