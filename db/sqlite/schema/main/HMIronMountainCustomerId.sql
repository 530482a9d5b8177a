-- The customer identifiers of the off-site vault service: one row per
-- identifier (at most 259 characters) with its description (NULL: none).
CREATE TABLE IF NOT EXISTS HMIronMountainCustomerId (
  Id         INTEGER PRIMARY KEY,
  CustomerId TEXT NOT NULL COLLATE NOCASE,
  Descript   TEXT
);
