-- The remote central servers that this central server knows, one row each:
-- the server's client name, the network interface (host) name by which it
-- is reached, its display name and the id of the child domain it serves.
-- A remote server named in a request ("host" or "host*client") is accepted
-- only when its host part is the InterfaceName of a row here.
CREATE TABLE YDMRemoteCentralServer (
  ClientName    TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  InterfaceName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  DisplayName   TEXT NOT NULL DEFAULT '',
  ChildId       INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (ClientName)
);
