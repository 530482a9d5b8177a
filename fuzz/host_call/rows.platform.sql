-- Answers of the outside world beyond the demo's that the seeds reach: the
-- directory move tool on ma1 allows a copy of its index cache to a new
-- folder, so an index cache path change runs on to update the database,
-- tell the tool and copy the indices; the media movement engine takes its
-- update and its action and history commands, so a command runs on to its
-- records.
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('MoveDir', 'cancopy', 'ma1', 0, '');
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('RemoteService', 'UpdateMediaMovement', 'MediaMovement', 0, ''),
  ('RemoteService', 'RunActionCommand', '', 0, ''),
  ('RemoteService', 'RunHistoryCommand', '', 0, '');
