-- Users, user groups, membership, entity rights and capabilities: what the
-- rights checks of platform/security/ read.  Nothing is granted by default;
-- every right is a row written by an administrator.

-- A user that may be named by a request.  A disabled user holds no right.
CREATE TABLE IF NOT EXISTS SecUsers (
  UserId     INTEGER PRIMARY KEY,
  UserName   TEXT NOT NULL COLLATE NOCASE,
  Enabled    INTEGER NOT NULL DEFAULT 1
);

-- A user group.  A disabled group passes on no right to its members.
CREATE TABLE IF NOT EXISTS SecUserGroups (
  GroupId    INTEGER PRIMARY KEY,
  GroupName  TEXT NOT NULL COLLATE NOCASE,
  Enabled    INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS SecGroupMembers (
  GroupId    INTEGER NOT NULL,
  UserId     INTEGER NOT NULL,
  PRIMARY KEY (GroupId, UserId)
);
CREATE INDEX IF NOT EXISTS SecGroupMembers_User ON SecGroupMembers (UserId);

-- A right held by a user (PrincipalType 1) or a group (PrincipalType 2) on
-- one entity: EntityCode 0x801 (2049) a library, 0x800 (2048) a media agent
-- by its client id, 0x802 (2050) a storage policy, 0x803 (2051) an export
-- location, 0x804 (2052) a media movement policy, 0x805 (2053) a container,
-- 0x806 (2054) a client computer by its id.
-- RightId 10 manages the entity; 20 moves media of a library; the rights
-- checks of a media agent or a storage policy copy also ask the rights the
-- request names (4, 226, ...).  EntityId 0 is the whole domain: the right on every
-- entity of that kind in DomainId, and the only row that answers a question
-- about entity 0.
CREATE TABLE IF NOT EXISTS SecEntityRights (
  RightRowId    INTEGER PRIMARY KEY,
  PrincipalType INTEGER NOT NULL CHECK (PrincipalType IN (1, 2)),
  PrincipalId   INTEGER NOT NULL,
  RightId       INTEGER NOT NULL,
  EntityCode    INTEGER NOT NULL,
  EntityId      INTEGER NOT NULL,
  DomainId      INTEGER NOT NULL,
  UNIQUE (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId)
);
CREATE INDEX IF NOT EXISTS SecEntityRights_Entity
  ON SecEntityRights (EntityCode, RightId, DomainId, EntityId);

-- A capability held on a whole domain (the central server of DomainId) by a
-- user (PrincipalType 1) or a group (PrincipalType 2).
CREATE TABLE IF NOT EXISTS SecCapabilities (
  PrincipalType INTEGER NOT NULL CHECK (PrincipalType IN (1, 2)),
  PrincipalId   INTEGER NOT NULL,
  DomainId      INTEGER NOT NULL,
  Capability    INTEGER NOT NULL,
  PRIMARY KEY (PrincipalType, PrincipalId, DomainId, Capability)
);
