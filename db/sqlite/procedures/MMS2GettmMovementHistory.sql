-- The media movement history entries that started within ?3 minutes before
-- the reference time ?2 (seconds since the epoch; 0 or less: now), of policy
-- ?1 (0: of every policy).  Rows of one action come together (the reader
-- sends one row per run of one action): newest action first, then its
-- entries in the order they were written.
--   locations: o_SourceId, o_DestinationId and o_IntransitId are the entry's
--              HMLocation ids; o_SrcLocId and o_DestLocId the library or
--              export location they name; the in-transit name is the one
--              the entry kept, else today's;
--   policy:    the name the entry kept, else the policy's;
--   job:       JobId_h and JobId_l joined into one 64-bit id;
--   times:     StartTime and EndTime in seconds since the epoch.
-- Every row is passed on: the readers check the right on o_PolicyId.
WITH args(policyId, referenceTime, windowMinutes) AS (SELECT ?1, ?2, ?3),
since(t) AS (
  SELECT CASE WHEN referenceTime > 0 THEN referenceTime ELSE CAST(strftime('%s', 'now') AS INTEGER) END
         - 60 * windowMinutes
  FROM args
)
SELECT
  h.HistoryId AS o_HistoryId,
  h.ActionId AS o_ActionId,
  h.ActionType AS o_ActionType,
  h.PolicyId AS o_PolicyId,
  COALESCE(NULLIF(h.PolicyName, ''), p.PolicyName, '') AS o_PolicyName,
  (COALESCE(h.JobId_h, 0) << 32) | (COALESCE(h.JobId_l, 0) & 4294967295) AS o_ActionJobId,
  h.JobType AS o_PolicyJobType,
  h.State AS o_State,
  COALESCE(CAST(strftime('%s', h.StartTime) AS INTEGER), 0) AS o_StartTime,
  COALESCE(CAST(strftime('%s', h.EndTime) AS INTEGER), 0) AS o_EndTime,
  h.SourceId AS o_SourceId,
  COALESCE(src.Type, 0) AS o_SrcLocType,
  COALESCE(src.Value, 0) AS o_SrcLocId,
  h.DestinationId AS o_DestinationId,
  COALESCE(dst.Type, 0) AS o_DestLocType,
  COALESCE(dst.Value, 0) AS o_DestLocId,
  h.UserId AS o_UserId,
  COALESCE(NULLIF(h.UserName, ''), u.UserName, '') AS o_UserName,
  h.InTransitId AS o_IntransitId,
  COALESCE(NULLIF(h.InTransitLocation, ''), it.Name, '') AS o_IntransitName
FROM HMHistory h, args, since
LEFT JOIN HMPolicy p ON p.PolicyId = h.PolicyId
LEFT JOIN HMLocationNames src ON src.LocationId = h.SourceId
LEFT JOIN HMLocationNames dst ON dst.LocationId = h.DestinationId
LEFT JOIN HMLocationNames it ON it.LocationId = h.InTransitId
LEFT JOIN SecUsers u ON u.UserId = h.UserId
WHERE CAST(strftime('%s', h.StartTime) AS INTEGER) >= since.t
  AND (args.policyId = 0 OR h.PolicyId = args.policyId)
ORDER BY h.ActionId DESC, h.HistoryId;
