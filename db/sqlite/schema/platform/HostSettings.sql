-- Settings of the host (administrator user id, switch for real outside
-- commands, key file path, busy time-out, ...).  Written by the host program,
-- never by a request.
CREATE TABLE HostSettings (
  name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  value TEXT NOT NULL
);
