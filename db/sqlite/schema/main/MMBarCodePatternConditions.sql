-- Conditions of barcode patterns: patternType is the condition's one bit
-- (0x01 begins-with, 0x02 ends-with, 0x04 contains, 0x08 excludes, 0x10
-- range, 0x20 exclusion range, 0x40 the further condition text), Pattern its
-- text (a range's start) and SecondPattern a range's end (else empty).
CREATE TABLE MMBarCodePatternConditions (
  ConditionId   INTEGER PRIMARY KEY,
  PatternId     INTEGER NOT NULL DEFAULT 0,
  Pattern       TEXT NOT NULL DEFAULT '',
  SecondPattern TEXT NOT NULL DEFAULT '',
  patternType   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMBarCodePatternConditions_Pattern ON MMBarCodePatternConditions (PatternId);
