-- The rows of MMS2getMountPathListForLib(?1) of media agent ?2: one row per
-- mount path of library ?1 that client ?2 reaches.  Media agent 0 keeps
-- every row (any media agent, and the mount paths that none reaches), as
-- MMS2getMountPathListForLib gives them.  Same order: mount path id, then
-- client id.
WITH args(libraryId, mediaAgentId) AS (SELECT ?1, ?2)
SELECT v.*
FROM args
JOIN MMMountPath mp ON mp.LibraryId = args.libraryId
JOIN MMMountPathListView v ON v.o_mountPathId = mp.MountPathId
WHERE args.mediaAgentId = 0 OR v.o_clientId = args.mediaAgentId
ORDER BY v.o_mountPathId, v.o_clientId;
