-- The media movement policies, one row each (input ?1: a policy id; 0 lists
-- every policy), by policy id.
--   destination: the library or export location that the policy's
--                HMLocation names: o_DestinationId its id, with its location
--                type, name and export location type; 0 and '' without one;
--   description: NULL when the policy has none;
--   rule:        the policy's rule; of several, the lowest RuleId.
-- Every row is passed on: the readers check the right on o_PolicyId.
WITH args(policyId) AS (SELECT ?1)
SELECT
  p.PolicyId AS o_PolicyId,
  COALESCE(p.PolicyName, '') AS o_PolicyName,
  p.Flag AS o_PolicyFlag,
  NULLIF(p.Descript, '') AS o_PolicyDescript,
  COALESCE(dst.Type, 0) AS o_DestinationType,
  COALESCE(dst.Value, 0) AS o_DestinationId,
  COALESCE(dst.Name, '') AS o_LocationName,
  COALESCE(dst.ExportLocType, 0) AS o_DestExportLocType,
  COALESCE(r.RuleId, 0) AS o_RuleId,
  COALESCE(r.RuleName, '') AS o_RuleName
FROM HMPolicy p, args
LEFT JOIN HMLocationNames dst ON dst.LocationId = p.DestinationId
LEFT JOIN HMRule r ON r.RuleId = (SELECT MIN(pr.RuleId) FROM HMPolicyToRule pr WHERE pr.PolicyId = p.PolicyId)
WHERE args.policyId = 0 OR p.PolicyId = args.policyId
ORDER BY p.PolicyId;
