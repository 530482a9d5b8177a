-- Documents kept for a domain, one per property: 15 the domain tree, 16 the
-- question document and 32 the client list that the domain's remote central
-- server returned.  A stored property replaces the one before it.
CREATE TABLE APP_DomionProp (
  domionId       INTEGER NOT NULL DEFAULT 0,
  propertyTypeId INTEGER NOT NULL DEFAULT 0,
  value          TEXT NOT NULL DEFAULT '',
  modified       INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (domionId, propertyTypeId)
);
