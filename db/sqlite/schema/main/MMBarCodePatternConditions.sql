-- Conditions of barcode patterns: Pattern is the condition's text and
-- patternType its one condition bit (0x40: the further condition text).
CREATE TABLE IF NOT EXISTS MMBarCodePatternConditions (
  ConditionId INTEGER PRIMARY KEY,
  PatternId   INTEGER NOT NULL DEFAULT 0,
  Pattern     TEXT NOT NULL DEFAULT '',
  patternType INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS MMBarCodePatternConditions_Pattern ON MMBarCodePatternConditions (PatternId);
