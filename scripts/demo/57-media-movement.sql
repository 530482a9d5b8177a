-- Media movement: user 2 manages every media movement policy, export
-- location and container (EntityCode 2052 policy, 2051 export location,
-- 2053 container; id 0: all of them, on the local central server).
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 2, 10, 2052, 0, 2),
  (1, 2, 10, 2051, 0, 2),
  (1, 2, 10, 2053, 0, 2);
