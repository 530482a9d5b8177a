-- The barcode patterns that spare groups use: one row per (spare group,
-- pattern).
CREATE TABLE MMSpareGroupToPatterns (
  spareGroupId INTEGER NOT NULL DEFAULT 0,
  PatternId    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (spareGroupId, PatternId)
);
CREATE INDEX MMSpareGroupToPatterns_Pattern ON MMSpareGroupToPatterns (PatternId);
