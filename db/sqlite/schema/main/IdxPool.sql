-- Index pools: each index cache belongs to one.  Description is the pool's
-- name; Flags is 1 on pools made for a catalog-server profile; isShared 1
-- marks a shared pool; AgeingDays is the pool's index retention in days.
CREATE TABLE IdxPool (
  IdxPoolId   INTEGER PRIMARY KEY AUTOINCREMENT,
  Description TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Flags       INTEGER NOT NULL DEFAULT 0,
  isShared    INTEGER NOT NULL DEFAULT 0,
  AgeingDays  INTEGER NOT NULL DEFAULT 0
);
