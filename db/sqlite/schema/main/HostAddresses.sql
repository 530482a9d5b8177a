-- The host address table that KvIP resolves host names from, in place of
-- the name service: each host name (compared without regard to case) with
-- its addresses in ordinal order.  A name without rows does not resolve.
CREATE TABLE IF NOT EXISTS HostAddresses (
  hostName TEXT NOT NULL COLLATE NOCASE,
  address  TEXT NOT NULL,
  ordinal  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hostName, ordinal)
);
