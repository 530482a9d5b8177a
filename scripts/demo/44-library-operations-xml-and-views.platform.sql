-- What TapeLib1's hardware answers to a media export in the demo: the media
-- wait to be unblocked (354), which counts as accepted.
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('LibraryHardware', 'exportMediaBulk', '1', 354, '');
