-- What the directory move tool on ma1 answers in the demo: no index cache
-- label in the folder yet (0x23000180), and the label written (0).
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('MoveDir', 'getcacheid', 'ma1', 587202944, ''),
  ('MoveDir', 'overwriteicl', 'ma1', 0, '');
