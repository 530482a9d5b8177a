-- The registry values set for client computers through the central server
-- (KvRegistryManagerSvr): one row per client, key path and value name (the
-- names compare without regard to case, as the registry does), with the
-- value's type and text.  The client's services are pushed the values.
CREATE TABLE IF NOT EXISTS ClientRegistryKeys (
  ClientId INTEGER NOT NULL,
  Path     TEXT NOT NULL COLLATE NOCASE,
  Name     TEXT NOT NULL COLLATE NOCASE,
  Type     TEXT NOT NULL DEFAULT '',
  Value    TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (ClientId, Path, Name)
);
