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
-- The library hardware that the seeds of a call with a later operation
-- after it reach answers success, so that the request goes on past the
-- call.
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('LibraryHardware', 'autoCleanDrive', '', 0, ''),
  ('LibraryHardware', 'doScsi2ReleaseReset', '', 0, ''),
  ('LibraryHardware', 'resetController', '', 0, ''),
  ('LibraryHardware', 'setLcpEnabled', '', 0, ''),
  ('LibraryHardware', 'switchControl', '', 0, ''),
  ('LibraryHardware', 'doFullScan', '', 0, ''),
  ('LibraryHardware', 'addMountPath', '', 0, ''),
  ('LibraryHardware', 'resetLibrary', '', 0, ''),
  ('LibraryHardware', 'exportMediaBySlot', '', 0, ''),
  ('LibraryHardware', 'identifyNewMediaBySlotId', '', 0, ''),
  ('LibraryHardware', 'cancelExportForElementAddress', '', 0, '');
