-- The tools of a scheduled export on a remote central server all succeed
-- in the demo (they are recorded, never run).
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('Process', 'zulogin', '', 0, ''),
  ('Process', 'zuoperation', '', 0, ''),
  ('Process', 'zulogout', '', 0, '');
