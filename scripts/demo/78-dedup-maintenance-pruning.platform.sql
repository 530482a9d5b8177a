-- The media manager accepts an on-demand pruning request in the demo.
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('RemoteService', 'InitiatePruningReq', 'MediaManager', 0, '');
