-- The criteria of media movement rules, one row per criterion in the order
-- the rule lists them (EntryId), as the record tRuleToSchema holds them:
-- SchemaId names the HMRuleSchema row of the criterion's type (0 when that
-- table has none), SchemaType is the type itself (a single bit 0x1 to
-- 0x2000), Param its value and Flag its flag.  A criterion of type 2 is a
-- source location: Param the library or export location id, Flag what it is
-- (0x1 a library, 0x4 a shelf library, 0x2 an export location).
CREATE TABLE IF NOT EXISTS HMRuleToSchema (
  EntryId    INTEGER PRIMARY KEY,
  RuleId     INTEGER NOT NULL DEFAULT 0,
  SchemaId   INTEGER NOT NULL DEFAULT 0,
  SchemaType INTEGER NOT NULL DEFAULT 0,
  Param      INTEGER NOT NULL DEFAULT 0,
  Flag       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS HMRuleToSchema_Rule ON HMRuleToSchema (RuleId, EntryId);
