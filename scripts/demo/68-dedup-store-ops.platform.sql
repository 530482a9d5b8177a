-- What the directory move tool on ma1 answers to the demo's access path
-- move: the ICL of the moved partition updated (0).
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('MoveDir', 'updateicl', 'ma1', 0, '');
