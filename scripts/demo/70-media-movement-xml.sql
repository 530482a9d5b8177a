-- Media movement in XML: export location 7001 "Mountain vault" (a
-- destination, type 1) and 7002 "Night courier" (in transit, type 2).
INSERT INTO MMExportLocation (ExportLocationId, ExportLocation, Type, Descript) VALUES
  (7001, 'Mountain vault', 1, 'Off-site vault in the hills'), (7002, 'Night courier', 2, '');
