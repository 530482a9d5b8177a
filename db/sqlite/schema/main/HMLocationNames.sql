-- Each media movement location (HMLocation) with what it names: Type 2 an
-- export location (Value its ExportLocationId), 1 a library and 4 a shelf
-- library (Value the LibraryId).  ExportLocType is the export location's
-- type (0 for a library), LibraryType the library's type (0 for an export
-- location), Name the export location's name or the library's alias name
-- (its name when it has no alias); '' when the row names nothing that
-- exists.  The media movement bodies read location names only through this.
CREATE VIEW IF NOT EXISTS HMLocationNames (LocationId, Type, Value, ExportLocType, LibraryType, Name) AS
  SELECT l.LocationId, l.Type, l.Value,
         CASE WHEN l.Type = 2 THEN COALESCE(e.Type, 0) ELSE 0 END,
         CASE WHEN l.Type = 2 THEN 0 ELSE COALESCE(ml.LibraryTypeId, 0) END,
         COALESCE(CASE WHEN l.Type = 2 THEN e.ExportLocation
                       ELSE COALESCE(NULLIF(ml.AliasName, ''), ml.LibraryName) END, '')
  FROM HMLocation l
  LEFT JOIN MMExportLocation e ON l.Type = 2 AND e.ExportLocationId = l.Value
  LEFT JOIN MMLibrary ml ON l.Type <> 2 AND ml.LibraryId = l.Value;
