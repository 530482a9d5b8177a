-- The rows of the media agent list procedures (MMGetMAListForLibrary and
-- MMGetMAListForSharingMountPath), in their column order: one row per media
-- agent (a client with a host row), with its names, its client's operating
-- system and hardware ('' when unknown) and its host's soft state and
-- enabled flag.  Rows are not ordered here.
CREATE VIEW IF NOT EXISTS MMMediaAgentListView AS
SELECT
  c.id AS o_mediaAgentId,
  c.name AS o_mediaAgentName,
  c.net_hostname AS o_mediaAgentNetworkName,
  COALESCE(os.OSName, '') AS o_SystemOsVersion,
  COALESCE(os.HardwareName, '') AS o_SystemHardWare,
  h.MMHostSoftState AS o_softState,
  h.MMHostEnabled AS o_enabled,
  c.displayName AS o_mediaAgentDisplayName
FROM MMHost h
JOIN APP_Client c ON c.id = h.ClientId
LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId;
