-- Storage arrays that conflict with one another across sites: one row per
-- array (with the client that sees it) and the array (with its client) it
-- conflicts with; AliasName is the name the two share.  Client names are
-- those of APP_Client.
CREATE TABLE SMArrayConflicts (
  ArrayId              INTEGER NOT NULL DEFAULT 0,
  ArrayName            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  ClientId             INTEGER NOT NULL DEFAULT 0,
  ConflictArrayId      INTEGER NOT NULL DEFAULT 0,
  ConflictingArrayName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  ConflictingClientId  INTEGER NOT NULL DEFAULT 0,
  AliasName            TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (ArrayId, ConflictArrayId)
);
