-- The NFS cache of media agent ?1: one row, or none when it has none.
WITH args(clientId) AS (SELECT ?1)
SELECT
  n.IsEnabled AS o_enableNFSCache,
  n.CacheDirectory AS o_cacheDirectory,
  n.TotalSpace AS o_totalSpace,
  n.CacheSpace AS o_cacheSpace,
  n.FreeSpace AS o_freeSpace,
  n.PruneHighWaterMark AS o_pruneHighWaterMark,
  n.OfflineReason AS o_offlineReason,
  n.CacheSoftState AS o_cacheSoftState,
  n.CacheFlags AS o_cacheFlags
FROM args
JOIN MMNFSCache n ON n.ClientId = args.clientId;
