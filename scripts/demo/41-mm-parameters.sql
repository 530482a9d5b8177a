-- Media manager parameters: thresholds of the demo's media, drive and
-- library types, two barcode patterns (one tied to no spare group), a SAN
-- switch proxy (no password stored), and configuration parameters, two of
-- them shown to users.
UPDATE MMMediaType SET NumberOfSoftErrorsThreshold = 50, NumberOfHardErrorsThreshold = 5,
  NumberOfReUsesThreshold = 250, MonthsInUseThreshold = 60, ShortLengthDurabilityThreshold = 20000
  WHERE MediaTypeId = 1;
UPDATE MMDriveType SET SoftErrsSinceCleanThreshold = 10, SoftErrsLifeTimeThreshold = 500,
  HardErrsSinceCleanThreshold = 2, HardErrsLifeTimeThreshold = 50, MtsUsedSinceCleanThreshold = 540,
  MtsUsedLifeTimeThreshold = 600000, CleaningDurationSec = 120
  WHERE DriveTypeId = 1;
UPDATE MMLibraryType SET SoftErrsSinceFixThreshold = 20, SoftErrsLifeTimeThreshold = 1000,
  HardErrsSinceFixThreshold = 5, HardErrsLifeTimeThreshold = 100
  WHERE LibraryTypeId = 1;

INSERT INTO MMBarCodePatterns (PatternId, PatternName, Flag, Description) VALUES
  (1, 'Cleaning tapes', 0, 'Barcodes of cleaning cartridges'),
  (2, 'Vault range', 0, 'Tapes kept off site');
INSERT INTO MMBarCodePatternConditions (PatternId, Pattern, SecondPattern, patternType) VALUES
  (1, 'CLN', '', 1),
  (2, 'VLT000', 'VLT999', 16);

INSERT INTO MMSanSwitch (SwitchId, SwitchName, FirstText, SecondText) VALUES
  (1, 'fabric-a', 'admin', 'san-a.example.com');

INSERT INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, fallBackValueName) VALUES
  ('MMS2_CONFIG_MAX_THREAD_COUNT', 32, 1, 0, 1, 256, 1, ''),
  ('MMS2_CONFIG_SNAP_MULTI_TENANT_SITE', 0, 1, 1, 0, 1, 2, 'Multi-tenant snapshot sites'),
  ('MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA', 0, 0, 1, 0, 1, 3, '');
