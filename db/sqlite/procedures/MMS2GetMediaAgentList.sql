-- The media agents (MMHost with its APP_Client row) that user ?1 may see,
-- one row each in client id order, with the user's rights on each as
-- capability bits (SecMediaAgentCapabilities).  ?2 and ?3 are taken and not
-- used.
--
-- isCentorServer is 1 for client 2, the central server's own client; a
-- virtual client has a proxy in App_VirtualClientProxy; a catalog server is
-- named by some index cache.  The software release and build texts, the
-- preconfigured, patch status, discovery and flag values and the install
-- time are not kept in this database: '' and 0.
WITH args(userId, second, third) AS (SELECT ?1, ?2, ?3)
SELECT
  c.id AS o_hostClientId,
  c.name AS o_hostName,
  c.displayName AS o_hostDisplayName,
  c.net_hostname AS o_hostNetworkName,
  h.MMHostType AS o_hostType,
  h.MMHostSoftState AS o_softState,
  h.MMHostEnabled AS o_enabled,
  h.OfflineReason AS o_MAOfflineReason,
  c.releaseId AS o_ReleaseId,
  '' AS o_SoftWareRelease,
  '' AS o_SoftWareBuildId,
  COALESCE(os.OSName, '') AS o_SystemOsVersion,
  COALESCE(os.HardwareName, '') AS o_SystemHardWare,
  COALESCE(os.OSId, 0) AS o_SystemOsId,
  (SELECT COUNT(*) FROM MMLibraryController mc WHERE mc.ClientId = c.id) AS o_numLibraries,
  c.id = 2 AS o_isCentorServer,
  EXISTS (SELECT 1 FROM App_VirtualClientProxy vp WHERE vp.virtualClientId = c.id) AS o_isVirtualClient,
  h.Attribute AS o_attribute,
  0 AS o_isPreConfigured,
  0 AS o_patchStatus,
  EXISTS (SELECT 1 FROM IdxCache ic WHERE ic.CatalogServerClientId = c.id) AS o_isMACatalogServer,
  0 AS o_isEDCDiscovered,
  h.MaxReservations AS o_MAMaxReservations,
  0 AS o_flags,
  c.clientDescription AS o_description,
  v.Capabilities AS o_Capabilities,
  0 AS o_InstalledTime
FROM args
JOIN SecMediaAgentCapabilities v ON v.UserId = args.userId
JOIN MMHost h ON h.ClientId = v.ClientId
JOIN APP_Client c ON c.id = h.ClientId
LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId
ORDER BY c.id;
