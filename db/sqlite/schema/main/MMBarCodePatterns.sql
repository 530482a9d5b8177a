-- Barcode patterns: one row per pattern; its conditions are the rows of
-- MMBarCodePatternConditions with its PatternId.
CREATE TABLE IF NOT EXISTS MMBarCodePatterns (
  PatternId INTEGER PRIMARY KEY
);
