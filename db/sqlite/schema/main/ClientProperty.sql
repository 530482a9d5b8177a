-- Named properties of client computers, read through ClientProperties and
-- KVClient (for example "VersionInfo", "IsNASClient", "IsNonNDMPClient").
CREATE TABLE IF NOT EXISTS ClientProperty (
  ClientId INTEGER NOT NULL,
  Name     TEXT NOT NULL COLLATE NOCASE,
  Value    TEXT NOT NULL,
  PRIMARY KEY (ClientId, Name)
);
