-- Index servers associated with media agents: one row per (media agent,
-- index server), both by client id.
CREATE TABLE App_IndexServerAssociation (
  mediaAgentClientId  INTEGER NOT NULL,
  indexServerClientId INTEGER NOT NULL,
  PRIMARY KEY (mediaAgentClientId, indexServerClientId)
);
