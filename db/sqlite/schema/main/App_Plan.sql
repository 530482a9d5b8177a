-- Plans: one row per plan, its id and name.
CREATE TABLE IF NOT EXISTS App_Plan (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
