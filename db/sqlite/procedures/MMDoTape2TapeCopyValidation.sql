-- Whether assigned medium ?1 may be copied onto spare medium ?2 through the
-- media agent ?5, as exactly one row.  The first check that fails gives
-- o_errorCode, a media manager error code:
--     69  either medium does not exist;
--      4  the two are one medium, or ?3 / ?4 are not the libraries that hold
--         the assigned / the spare medium;
--   2661  the assigned medium holds no data (it is in no media group);
--   2660  the assigned medium is aged;
--   2662  the spare medium is not spare (it is in a media group);
--    476  the two media are of different media types;
--     36  media agent ?5 controls no drive of one of the two libraries.
-- 0 when every check passes.  o_shouldFail is 1 when o_errorCode is not 0.
-- Input ?6 is reserved (callers pass 0) and not read.
WITH args(assignedId, spareId, sourceLibraryId, targetLibraryId, mediaAgentId, reserved) AS
       (SELECT ?1, ?2, ?3, ?4, ?5, ?6),
  verdict(code) AS (
    SELECT CASE
      WHEN a.MediaId IS NULL OR s.MediaId IS NULL THEN 69
      WHEN a.MediaId = s.MediaId OR a.LibraryId <> args.sourceLibraryId
           OR s.LibraryId <> args.targetLibraryId THEN 4
      WHEN a.IsInMediaGroup = 0 THEN 2661
      WHEN a.IsAged <> 0 THEN 2660
      WHEN s.IsInMediaGroup <> 0 THEN 2662
      WHEN a.MediaTypeId <> s.MediaTypeId THEN 476
      WHEN NOT EXISTS (SELECT 1 FROM MMLibraryDriveAgents g
                       WHERE g.LibraryId = a.LibraryId AND g.ClientId = args.mediaAgentId)
           OR NOT EXISTS (SELECT 1 FROM MMLibraryDriveAgents g
                          WHERE g.LibraryId = s.LibraryId AND g.ClientId = args.mediaAgentId) THEN 36
      ELSE 0 END
    FROM args
    LEFT JOIN MMMedia a ON a.MediaId = args.assignedId
    LEFT JOIN MMMedia s ON s.MediaId = args.spareId)
SELECT code AS o_errorCode, CASE WHEN code <> 0 THEN 1 ELSE 0 END AS o_shouldFail
FROM verdict;
