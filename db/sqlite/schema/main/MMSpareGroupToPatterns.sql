-- The barcode patterns tied to spare groups: one row per (spare group,
-- pattern).
CREATE TABLE IF NOT EXISTS MMSpareGroupToPatterns (
  spareGroupId INTEGER NOT NULL DEFAULT 0,
  PatternId    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (spareGroupId, PatternId)
);
