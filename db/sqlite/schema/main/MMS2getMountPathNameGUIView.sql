-- The name under which the console shows each mount path.
CREATE VIEW IF NOT EXISTS MMS2getMountPathNameGUIView (MountPathId, MountPathName) AS
  SELECT MountPathId, MountPathName FROM MMMountPath;
