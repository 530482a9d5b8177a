-- Users and rights.  User 1 is the administrator (host setting AdminUserId,
-- set by scripts/run); user 2 administers TapeLib1 and, through the group
-- "Storage operators", manages media agent ma1; user 3 holds no right.
-- Rights are on the local central server (domain 2).
INSERT INTO SecUsers (UserId, UserName) VALUES
  (1, 'admin'), (2, 'operator'), (3, 'viewer');
INSERT INTO SecUserGroups (GroupId, GroupName) VALUES
  (1, 'Storage operators');
INSERT INTO SecGroupMembers (GroupId, UserId) VALUES
  (1, 2);
-- PrincipalType 1 user, 2 group; RightId 1 administer, 10 manage;
-- EntityCode 2049 library, 2048 media agent.
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 2, 1, 2049, 1, 2),
  (2, 1, 10, 2048, 1, 2);
