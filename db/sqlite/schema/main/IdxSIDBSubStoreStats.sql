-- The latest statistics of each deduplication substore (partition), one row
-- per substore, as its deduplication engine reports them: record counts,
-- query-and-insert times, sizes, recovery times and limits.  MaxValuesStats
-- and MinValuesStats are XML documents of EVGui::SubStoreStatistics (the
-- largest and smallest values the partition reached); NULL when none were
-- reported, and the bodies then give the class's empty document.  A
-- substore without a row has reported nothing: its figures read 0.  Its
-- store is the one IdxSIDBSubStore names.
CREATE TABLE IF NOT EXISTS IdxSIDBSubStoreStats (
  SubStoreId            INTEGER PRIMARY KEY,
  HistoryType           INTEGER NOT NULL DEFAULT 0,
  PrimaryEntries        INTEGER NOT NULL DEFAULT 0,
  SecondaryEntries      INTEGER NOT NULL DEFAULT 0,
  AvgQITime             INTEGER NOT NULL DEFAULT 0,
  AvgQITimeSampleCount  INTEGER NOT NULL DEFAULT 0,
  NumOfConnections      INTEGER NOT NULL DEFAULT 0,
  ZeroRefCount          INTEGER NOT NULL DEFAULT 0,
  ReserveField1         INTEGER NOT NULL DEFAULT 0,
  ReserveField2         INTEGER NOT NULL DEFAULT 0,
  ReserveField3         INTEGER NOT NULL DEFAULT 0,
  ReserveFieldstr       TEXT NOT NULL DEFAULT '',
  DataSizeToPrune       INTEGER NOT NULL DEFAULT 0,
  SizeOccupied          INTEGER NOT NULL DEFAULT 0,
  DDBManagedSize        INTEGER NOT NULL DEFAULT 0,
  RecoveryStartTime     INTEGER NOT NULL DEFAULT 0,
  RecoveryEndTime       INTEGER NOT NULL DEFAULT 0,
  TimeTakenForRecovery  INTEGER NOT NULL DEFAULT 0,
  MaxSIDBPrimaryRecords INTEGER NOT NULL DEFAULT 0,
  MaxSIDBAverageQITime  INTEGER NOT NULL DEFAULT 0,
  MaxValuesStats        TEXT,
  MinValuesStats        TEXT
);
