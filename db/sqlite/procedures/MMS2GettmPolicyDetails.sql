-- Media movement policy ?1 in one row (none when it does not exist).
--   destination and in-transit location: the library or export location
--                that each HMLocation names: o_DestinationId and
--                o_InTransitId are their ids (0 without one), with location
--                type, name and export location type;
--   library type: that of the destination library, 0 for an export location;
--   rule:        the policy's rule; of several, the lowest RuleId.
WITH args(policyId) AS (SELECT ?1)
SELECT
  p.PolicyId AS o_PolicyId,
  COALESCE(p.PolicyName, '') AS o_PolicyName,
  p.Flag AS o_PolicyFlag,
  COALESCE(p.Descript, '') AS o_PolicyDescript,
  COALESCE(dst.Value, 0) AS o_DestinationId,
  COALESCE(dst.Type, 0) AS o_DestType,
  COALESCE(dst.Name, '') AS o_DestLocName,
  COALESCE(dst.ExportLocType, 0) AS o_DestExpLocType,
  COALESCE(it.Value, 0) AS o_InTransitId,
  COALESCE(it.Type, 0) AS o_IntransitType,
  COALESCE(it.Name, '') AS o_TransitLocName,
  COALESCE(it.ExportLocType, 0) AS o_TransExpLocType,
  COALESCE(r.RuleId, 0) AS o_RuleId,
  COALESCE(r.RuleName, '') AS o_RuleName,
  p.OfflineReason AS o_OfflineReason,
  p.ContainerId AS o_ContainerId,
  COALESCE(p.ContainerPattern, '') AS o_ContainerPattern,
  p.ContainerCapacity AS o_ContainerCapacity,
  p.DelayTimeInMinutes AS o_DelayTimeInMinutes,
  p.QuitTimeInMinutes AS o_QuitTimeInMinutes,
  COALESCE(dst.LibraryType, 0) AS o_DestinationLibType
FROM HMPolicy p, args
LEFT JOIN HMLocationNames dst ON dst.LocationId = p.DestinationId
LEFT JOIN HMLocationNames it ON it.LocationId = p.InTransitId
LEFT JOIN HMRule r ON r.RuleId = (SELECT MIN(pr.RuleId) FROM HMPolicyToRule pr WHERE pr.PolicyId = p.PolicyId)
WHERE p.PolicyId = args.policyId;
