-- Stores the NFS cache settings of media agent ?1 (enabled ?2, directory ?3,
-- prune high-water mark ?4, flags ?5); nothing for an unknown client.  One
-- row: 1 when the stored directory changed (compared byte for byte, a new
-- cache starting from ''), else 0.  The directory is written last, so that
-- changes() counts only its change.
INSERT INTO MMNFSCache (ClientId)
SELECT c.id FROM APP_Client c
WHERE c.id = ?1 AND NOT EXISTS (SELECT 1 FROM MMNFSCache n WHERE n.ClientId = c.id);
UPDATE MMNFSCache SET IsEnabled = ?2, PruneHighWaterMark = ?4, CacheFlags = ?5 WHERE ClientId = ?1;
UPDATE MMNFSCache SET CacheDirectory = ?3 WHERE ClientId = ?1 AND CacheDirectory IS NOT ?3;
SELECT changes() AS o_CacheDirectoryChanged;
