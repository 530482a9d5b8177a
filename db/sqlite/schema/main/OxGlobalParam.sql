-- Global parameters of the installation: one named value per row, read by
-- name (KVGlobalParam, and bodies such as the disk library list's "Tavrido").
-- Value is text; readers convert it to what they expect.
CREATE TABLE IF NOT EXISTS OxGlobalParam (
  Name  TEXT PRIMARY KEY COLLATE NOCASE,
  Value TEXT
);
