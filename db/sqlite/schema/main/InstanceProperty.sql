-- Named properties of application instances, read through the instance
-- classes (for example "ClusterType", "CloudAppsInstanceType").
CREATE TABLE IF NOT EXISTS InstanceProperty (
  InstanceId INTEGER NOT NULL,
  Name       TEXT NOT NULL COLLATE NOCASE,
  Value      TEXT NOT NULL,
  PRIMARY KEY (InstanceId, Name)
);
