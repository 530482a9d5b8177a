-- The maintenance state of deduplication stores: one row per store that was
-- ever put into or out of maintenance (none: not under maintenance).
-- UnderMaintenance is 1 while the store is under maintenance, with the
-- reason MaintenanceReason (0 when none was given; 9: validate and prune at
-- the next resynchronisation).  ResyncMarked is 1 while the store's engine
-- is marked for a resynchronisation that has not finished (a store so
-- marked counts as being resynchronised).  IDXSIDBStoreDB writes it; the
-- engine list (MMGetDDBEngines) reads the reason.
CREATE TABLE IF NOT EXISTS IdxSIDBStoreState (
  SIDBStoreId       INTEGER PRIMARY KEY,
  UnderMaintenance  INTEGER NOT NULL DEFAULT 0,
  MaintenanceReason INTEGER NOT NULL DEFAULT 0,
  ResyncMarked      INTEGER NOT NULL DEFAULT 0
);
