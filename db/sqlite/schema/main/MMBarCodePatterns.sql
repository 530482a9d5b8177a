-- Barcode patterns: one row per pattern, with its name, flag and
-- description; its conditions are the rows of MMBarCodePatternConditions
-- with its PatternId, the spare groups that use it the rows of
-- MMSpareGroupToPatterns.
CREATE TABLE MMBarCodePatterns (
  PatternId   INTEGER PRIMARY KEY,
  PatternName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Flag        INTEGER NOT NULL DEFAULT 0,
  Description TEXT NOT NULL DEFAULT ''
);
