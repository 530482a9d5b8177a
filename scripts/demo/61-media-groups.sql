-- Media groups of TapeLib1 beside its spare groups: an unidentified group, a
-- cleaning group holding the cleaning tape, and a catalog group.
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType, MediaTypeId, LowWaterMark) VALUES
  (61, 'Unidentified media', 1, 4, 0, 0),
  (62, 'Cleaning media', 1, 32, 2, 1),
  (63, 'Catalog Media', 1, 128, 0, 0);
UPDATE MMMedia SET SpareGroupId = 62 WHERE MediaId = 3;
-- The job results folder of client 2, the central server's client: /tmp, a
-- folder that exists wherever the demo runs.  Tape catalog result files
-- would lie under it (none in the demo); the scheduled export writes its
-- operation file there, readable by its owner alone, while its tools run.
UPDATE APP_Client SET jobResultDir = '/tmp' WHERE id = 2;
