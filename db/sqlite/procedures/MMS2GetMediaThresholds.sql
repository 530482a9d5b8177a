-- The thresholds of media type ?1 from its row of MMMediaType; ?1 = 0 asks
-- for every media type.  In media type id order.  The time threshold is in
-- months, as the column holds it.
WITH args(mediaTypeId) AS (SELECT ?1)
SELECT
  mt.MediaTypeId AS mediaTypeId,
  mt.MediaTypeName AS mediaTypeName,
  mt.NumberOfSoftErrorsThreshold AS numOfSoftErrsThreshold,
  mt.NumberOfHardErrorsThreshold AS numOfHardErrsThreshold,
  mt.NumberOfReUsesThreshold AS numOfReusesThreshold,
  mt.MonthsInUseThreshold AS monthsInUseThreshold,
  mt.IsWormMedia AS isWormMedia,
  mt.ShortLengthDurabilityThreshold AS shortLengthDurabilityThreshold
FROM MMMediaType mt, args
WHERE args.mediaTypeId = 0 OR mt.MediaTypeId = args.mediaTypeId
ORDER BY mt.MediaTypeId;
