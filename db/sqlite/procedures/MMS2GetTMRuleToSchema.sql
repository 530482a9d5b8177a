-- The criteria of media movement rule ?1, in the order the rule lists them.
--   o_SchemaDescript: the description of the criterion's type in
--                     HMRuleSchema ('' when that table has no row for it);
--   source locations (type 2): o_LocationName names the library (flag 0x1
--                     or 0x4) or export location (flag 0x2) of o_Param, and
--                     o_LocationType is that export location's type; both
--                     are 0 and '' for every other criterion.
WITH args(ruleId) AS (SELECT ?1)
SELECT
  r.RuleName AS o_RuleName,
  c.SchemaId AS o_SchemaId,
  c.SchemaType AS o_SchemaType,
  c.Param AS o_Param,
  c.Flag AS o_Flag,
  COALESCE(s.Descript, '') AS o_SchemaDescript,
  CASE WHEN c.SchemaType = 2 AND c.Flag & 2 THEN COALESCE(el.Type, 0) ELSE 0 END AS o_LocationType,
  COALESCE(CASE WHEN c.SchemaType <> 2 THEN ''
                WHEN c.Flag & 2 THEN el.ExportLocation
                WHEN c.Flag & 5 THEN COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName) END, '') AS o_LocationName
FROM HMRuleToSchema c, args
JOIN HMRule r ON r.RuleId = c.RuleId
LEFT JOIN HMRuleSchema s ON s.SchemaId = c.SchemaId AND c.SchemaId <> 0
LEFT JOIN MMExportLocation el ON c.SchemaType = 2 AND el.ExportLocationId = c.Param
LEFT JOIN MMLibrary ml ON c.SchemaType = 2 AND ml.LibraryId = c.Param
WHERE c.RuleId = args.ruleId
ORDER BY c.EntryId;
