-- Library operations: TapeLib1's slots holding media 2 (marked for export)
-- and the cleaning medium 3 (not marked), and the export location "Vault".
INSERT INTO MMBay (BayId, LibraryId) VALUES (1, 1);
INSERT INTO MMSlot (SlotId, SlotName, BayId, ElementAddress, IsOccupied, SlotType, MediaId, Int15) VALUES
  (1, 'Slot 1', 1, 1001, 1, 1, 2, 1),
  (2, 'Slot 2', 1, 1002, 1, 1, 3, 0);
INSERT INTO MMExportLocation (ExportLocationId, ExportLocation, Type, Descript) VALUES
  (1, 'Vault', 1, 'The off-site vault');
-- A shelf library: library 20 "Shelf A" (type 8) with one medium.
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryEnabled, LibraryTypeId, LibraryVendor, LibraryModel,
                       FirmwareRevision, Descript) VALUES
  (20, 'Shelf A', 'Shelf A', 1, 8, 'Korvane', 'Shelf Library', '1.1', 'The shelf by the loading dock');
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId) VALUES
  (200, 'UID-SHELF1', 'SHELF001', 1, 20);
