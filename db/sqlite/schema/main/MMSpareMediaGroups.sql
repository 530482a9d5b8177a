-- The spare media groups of libraries: the MMSpareGroup rows of no system
-- kind (group types 4, 8, 16, 32, 64 and 128 are the unidentified,
-- deprecated, foreign, cleaning, aged and catalog groups).
CREATE VIEW IF NOT EXISTS MMSpareMediaGroups AS
  SELECT * FROM MMSpareGroup WHERE SpareGroupType NOT IN (4, 8, 16, 32, 64, 128);
