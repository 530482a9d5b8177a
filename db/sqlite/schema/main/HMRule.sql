-- Media movement rules (HMPolicyToRule.RuleId), as the rule record tRuleInfo
-- holds them: id and name (at most 63 characters), with the rule's flags.
-- Their criteria are rows of HMRuleToSchema.
CREATE TABLE IF NOT EXISTS HMRule (
  RuleId   INTEGER PRIMARY KEY,
  RuleName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Flag     INTEGER NOT NULL DEFAULT 0
);
