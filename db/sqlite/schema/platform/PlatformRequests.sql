-- Every call that the library makes to the outside world, one row per call:
-- what was asked (family, operation, target, the argument vector as a JSON
-- array of texts with every secret masked), on whose behalf, when (seconds
-- since the epoch), and what came of it (result: answered, ran, recorded,
-- not reachable, refused or failed; resultCode: the answer's code, the exit
-- status or the error number; detail: a reason or a refusal, masked).
CREATE TABLE PlatformRequests (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  family TEXT NOT NULL,
  operation TEXT NOT NULL COLLATE NOCASE,
  target TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  arguments TEXT NOT NULL DEFAULT '[]',
  userName TEXT NOT NULL DEFAULT '',
  time INTEGER NOT NULL,
  result TEXT NOT NULL,
  resultCode INTEGER NOT NULL DEFAULT 0,
  detail TEXT NOT NULL DEFAULT ''
);
