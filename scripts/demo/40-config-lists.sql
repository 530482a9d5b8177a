-- Configuration lists: the categories of the media manager parameters (id 0
-- is never listed; 1 and 2 show their catalogue texts) and two parameters
-- that the parameter list request reads.
INSERT INTO MMConfigCategory (nConfigSubSystemId, name, displayString) VALUES
  (0, 'Unassigned', NULL),
  (1, 'MediaManager', NULL),
  (2, 'DataAging', NULL),
  (3, 'AuxiliaryCopy', 'Auxiliary Copy'),
  (4, 'Snapshots', NULL);

INSERT INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, fallBackValueName) VALUES
  ('MMS2_CONFIG_PRUNE_INTERVAL_MINUTES', 60, 1, 0, 5, 1440, 2, ''),
  ('MMS2_CONFIG_AUXCOPY_STREAMS', 4, 1, 0, 1, 64, 3, '');
