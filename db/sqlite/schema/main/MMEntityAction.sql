-- Delayed actions on entities: one row per entity (EntityType, EntityId) and
-- action bit (Action, e.g. 16 on a media agent, type 10: the end of its
-- maintenance; 0x20000000 on a deduplication store, type 3: pruning enabled
-- again) with the time it is due (Time, seconds since the epoch) in the
-- time zone TimeZone (a SchedTimeZone id).  MMEntityActionDB writes it.
CREATE TABLE IF NOT EXISTS MMEntityAction (
  EntityType INTEGER NOT NULL,
  EntityId   INTEGER NOT NULL,
  Action     INTEGER NOT NULL,
  TimeZone   INTEGER NOT NULL DEFAULT 0,
  Time       INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (EntityType, EntityId, Action)
);
