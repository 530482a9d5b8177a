-- The configured answers of outside calls: a call of FAMILY and OPERATION on
-- TARGET gets CODE and OUTPUT.  A row with an empty target answers every
-- target that has no row of its own.  A call with no row gets "not
-- reachable".  Written by tests and the host's set-up, never by a request.
CREATE TABLE PlatformAnswers (
  family TEXT NOT NULL,
  operation TEXT NOT NULL COLLATE NOCASE,
  target TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  code INTEGER NOT NULL DEFAULT 0,
  output TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (family, operation, target)
);
