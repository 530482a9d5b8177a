-- The media movement policies that use rule ?1 (HMPolicyToRule), by policy
-- id.  o_DestinationId and o_IntransitId are the library or export location
-- ids that the policy's HMLocation rows name (0 without one), as in the
-- policy list and details.
WITH args(ruleId) AS (SELECT ?1)
SELECT
  r.RuleId AS o_RuleId,
  r.RuleName AS o_RuleName,
  r.Flag AS o_RuleFlag,
  p.PolicyId AS o_PolicyId,
  COALESCE(p.PolicyName, '') AS o_PolicyName,
  p.Flag AS o_PolicyFlag,
  COALESCE(dst.Value, 0) AS o_DestinationId,
  COALESCE(it.Value, 0) AS o_IntransitId,
  COALESCE(p.Descript, '') AS o_PolicyDescript
FROM HMPolicyToRule pr, args
JOIN HMRule r ON r.RuleId = pr.RuleId
JOIN HMPolicy p ON p.PolicyId = pr.PolicyId
LEFT JOIN HMLocation dst ON dst.LocationId = p.DestinationId
LEFT JOIN HMLocation it ON it.LocationId = p.InTransitId
WHERE pr.RuleId = args.ruleId
ORDER BY p.PolicyId;
