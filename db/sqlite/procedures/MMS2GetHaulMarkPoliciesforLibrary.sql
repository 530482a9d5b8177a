-- The media movement policies that concern library ?2, by policy id: those
-- whose rule takes media from it (a source criterion, type 2, of a library
-- or shelf library, flag 0x1 or 0x4) and those whose destination it is.
--   o_HaulMarkPolicyType: 1 when the library is a source of the policy,
--                2 when it is only its destination;
--   destination: the library or export location of the policy's HMLocation
--                with its location type, library type (0 for an export
--                location), export location type and name;
--   o_Description: NULL when the policy has none.
-- ?1, the requesting user, leaves nothing out: the readers check rights.
WITH args(userId, libraryId) AS (SELECT ?1, ?2),
sourcing(PolicyId) AS (
  SELECT pr.PolicyId
  FROM HMPolicyToRule pr, args
  JOIN HMRuleToSchema c ON c.RuleId = pr.RuleId
  WHERE c.SchemaType = 2 AND c.Flag & 5 AND c.Param = args.libraryId
)
SELECT
  p.PolicyId AS o_HaulMarkPolicyId,
  COALESCE(p.PolicyName, '') AS o_HaulMarkPolicyName,
  CASE WHEN p.PolicyId IN (SELECT PolicyId FROM sourcing) THEN 1 ELSE 2 END AS o_HaulMarkPolicyType,
  p.Flag AS o_Flags,
  COALESCE(dst.LibraryType, 0) AS o_LibraryType,
  COALESCE(dst.Type, 0) AS o_DestinationType,
  COALESCE(dst.Value, 0) AS o_DestinationId,
  COALESCE(dst.ExportLocType, 0) AS o_DestExpLocType,
  COALESCE(dst.Name, '') AS o_DestinationName,
  NULLIF(p.Descript, '') AS o_Description
FROM HMPolicy p, args
LEFT JOIN HMLocationNames dst ON dst.LocationId = p.DestinationId
WHERE p.PolicyId IN (SELECT PolicyId FROM sourcing)
   OR (dst.Type IN (1, 4) AND dst.Value = args.libraryId)
ORDER BY p.PolicyId;
