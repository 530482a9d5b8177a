-- The media movement rules, by rule id: ?1 above 0 keeps only that rule,
-- a ?2 other than '' only the rules of that name (compared without regard
-- to case).  0 and '' list every rule.
WITH args(ruleId, ruleName) AS (SELECT ?1, ?2)
SELECT
  r.RuleId AS o_RuleId,
  r.RuleName AS o_RuleName
FROM HMRule r, args
WHERE (args.ruleId <= 0 OR r.RuleId = args.ruleId)
  AND (args.ruleName = '' OR r.RuleName = args.ruleName)
ORDER BY r.RuleId;
