-- What the outside world answers to the seeds beyond the demo's: the engines
-- of deduplication store 560 stop when asked, so that a partition added to
-- it is served (store 690's do not: its partition add is undone).
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('DedupEngine', 'StopByEngineId', '560', 0, '');
