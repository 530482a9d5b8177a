-- Software packages (simInstalledPackages.simPackageID): id and name.
CREATE TABLE simPackage (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
