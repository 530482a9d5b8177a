-- Media movement views: export location 5801 "Iron vault" (a destination,
-- type 1) and 5802 "Courier van" (in transit, type 2); media movement
-- locations 5801 (TapeLib1), 5802 (the vault), 5803 (the van); rule 5801
-- "Full tapes"; policy 5801 "Weekly vaulting" moves TapeLib1's full tapes to
-- the vault through the van, in containers of 20; policy 5802 "Quarterly
-- archive" goes to the vault directly.  The operator (user 2) manages
-- policy 5801 only.  Action 5801 of policy 5801 moved medium 1 an hour ago
-- (history 5801, completed).
INSERT INTO MMExportLocation (ExportLocationId, ExportLocation, Type, Descript) VALUES
  (5801, 'Iron vault', 1, 'Off-site vault'), (5802, 'Courier van', 2, '');
INSERT INTO HMLocation (LocationId, Type, Value) VALUES
  (5801, 1, 1), (5802, 2, 5801), (5803, 2, 5802);
INSERT INTO HMRule (RuleId, RuleName) VALUES (5801, 'Full tapes');
INSERT INTO HMPolicy (PolicyId, PolicyName, Flag, DestinationId, InTransitId, Descript, ContainerCapacity) VALUES
  (5801, 'Weekly vaulting', 1, 5802, 5803, 'Full tapes to the vault every week', 20),
  (5802, 'Quarterly archive', 0, 5802, 0, '', 0);
INSERT INTO HMPolicyToRule (PolicyId, RuleId) VALUES (5801, 5801), (5802, 5801);
INSERT INTO SecUsers (UserId, UserName) VALUES (5801, 'vault clerk');
-- EntityCode 2052 media movement policy, RightId 10 manage.
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 5801, 10, 2052, 5801, 2);
INSERT INTO HMAction (ActionId, PolicyId, JobId_l, UserId, InTransitId, SourceId, DestinationId, ActionStartTime,
                      ActionState, ActionType) VALUES
  (5801, 5801, 5801, 2, 5803, 5801, 5802, 1767225600, 3, 1);
INSERT INTO HMHistory (HistoryId, ActionId, PolicyId, MediaId, BarCode, State, SourceId, DestinationId, InTransitId,
                       UserId, StartTime, EndTime, ActionType) VALUES
  (5801, 5801, 5801, 1, '000001L8', 4, 5801, 5802, 5803, 2, datetime('now', '-60 minutes'),
   datetime('now', '-50 minutes'), 1);
