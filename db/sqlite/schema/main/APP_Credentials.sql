-- Stored accounts (credentials): id and name.  No secret is kept in this
-- table.
CREATE TABLE APP_Credentials (
  credentialId   INTEGER PRIMARY KEY,
  credentialName TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
