-- The platform's record of requests handed to the work queue (kind: the work
-- token; the target is usually a client).
-- ownerUserId: the user on whose behalf it was made; entityType and entityId:
-- the entity it concerns (0 when none); state: the service's state code;
-- arguments: its arguments as text; time: when it was made, in seconds
-- since the epoch.
CREATE TABLE WorkQueue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind INTEGER NOT NULL,
  ownerUserId INTEGER NOT NULL DEFAULT 0,
  entityType INTEGER NOT NULL DEFAULT 0,
  entityId INTEGER NOT NULL DEFAULT 0,
  state INTEGER NOT NULL DEFAULT 0,
  arguments TEXT NOT NULL DEFAULT '',
  time INTEGER NOT NULL
);
