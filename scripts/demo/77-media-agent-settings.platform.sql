-- What the job manager answers to the index cache move of ma2: job 7701
-- stopped and marked not resumable, and woken again (0).
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('RemoteService', 'stopAndSetNonResumeableFlag', '7701', 0, ''),
  ('RemoteService', 'ResetNonresumableFlagAndWakeup', '7701', 0, '');
