-- Media picked for refreshing: one row per picked medium (picking again
-- keeps the first pick's time, in seconds since 1970); unpicking deletes
-- the row.
CREATE TABLE IF NOT EXISTS MMMediaRefreshing (
  MediaId    INTEGER PRIMARY KEY,
  PickedTime INTEGER NOT NULL DEFAULT 0
);
