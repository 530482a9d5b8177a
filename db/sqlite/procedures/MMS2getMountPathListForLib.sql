-- The mount paths of library ?1: the rows of MMMountPathListView, one per
-- mount path and media agent.  Ordered by mount path id, then client id, so
-- the rows of one mount path follow each other (callers rely on it) and a
-- mount path that no media agent reaches gives its one row with client 0.
WITH args(libraryId) AS (SELECT ?1)
SELECT v.*
FROM args
JOIN MMMountPath mp ON mp.LibraryId = args.libraryId
JOIN MMMountPathListView v ON v.o_mountPathId = mp.MountPathId
ORDER BY v.o_mountPathId, v.o_clientId;
