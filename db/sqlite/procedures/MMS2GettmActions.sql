-- The media movement actions, one row each (input ?1: a policy id; 0 lists
-- the actions of every policy), newest action first.
--   locations:  o_InTransitId, o_SourceId and o_DestinationId are the
--               action's HMLocation ids; o_SrcLocId and o_DestLocId the
--               library or export location they name, with its type and
--               name (HMLocationNames); the in-transit name likewise;
--   start time: StartTime in seconds since the epoch, else ActionStartTime;
--   job:        JobId_h and JobId_l joined into one 64-bit id;
--   user:       the user's name from SecUsers ('' when unknown);
--   container:  the action's container, '' as name when there is none.
-- Every row is passed on: the readers check the right on o_PolicyId.
WITH args(policyId) AS (SELECT ?1)
SELECT
  a.ActionId AS o_ActionId,
  a.PolicyId AS o_PolicyId,
  a.JobType AS o_PolicyJobType,
  a.Flag AS o_ActionFlag,
  a.InTransitId AS o_InTransitId,
  COALESCE(it.Name, '') AS o_inTransitName,
  COALESCE(CAST(strftime('%s', a.StartTime) AS INTEGER), a.ActionStartTime, 0) AS o_StartTIme,
  (COALESCE(a.JobId_h, 0) << 32) | (COALESCE(a.JobId_l, 0) & 4294967295) AS o_ActionJobId,
  COALESCE(p.PolicyName, '') AS o_PolicyName,
  COALESCE(p.Flag, 0) AS o_PolicyFlag,
  COALESCE(p.Descript, '') AS o_PolicyDescript,
  a.SourceId AS o_SourceId,
  COALESCE(src.Type, 0) AS o_SrcLocType,
  COALESCE(src.ExportLocType, 0) AS o_SrcExportLocType,
  COALESCE(src.Value, 0) AS o_SrcLocId,
  COALESCE(src.Name, '') AS o_SrcLocName,
  a.DestinationId AS o_DestinationId,
  COALESCE(dst.Type, 0) AS o_DestLocType,
  COALESCE(dst.ExportLocType, 0) AS o_DestExportLocType,
  COALESCE(dst.Value, 0) AS o_DestLocId,
  COALESCE(dst.Name, '') AS o_DestLocName,
  a.UserId AS o_UserId,
  COALESCE(u.UserName, '') AS o_UserName,
  a.ContainerId AS o_curMediaContainerId,
  COALESCE(c.ContainerName, '') AS o_curMediaContainerName,
  a.ActionState AS o_ActionState,
  a.ActionType AS o_ActionType,
  a.RecallExpireTime AS o_RecallExpireTime,
  COALESCE(a.RecallReason, '') AS o_RecallReason
FROM HMAction a, args
LEFT JOIN HMPolicy p ON p.PolicyId = a.PolicyId
LEFT JOIN HMLocationNames it ON it.LocationId = a.InTransitId
LEFT JOIN HMLocationNames src ON src.LocationId = a.SourceId
LEFT JOIN HMLocationNames dst ON dst.LocationId = a.DestinationId
LEFT JOIN SecUsers u ON u.UserId = a.UserId
LEFT JOIN MMContainer c ON c.ContainerId = a.ContainerId AND a.ContainerId <> 0
WHERE args.policyId = 0 OR a.PolicyId = args.policyId
ORDER BY a.ActionId DESC;
