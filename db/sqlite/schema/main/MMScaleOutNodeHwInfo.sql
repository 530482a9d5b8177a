-- The hardware information of scale-out nodes: one row per node, hostId its
-- client id and hwInfoXml the XML text of its MediaManager_WSPlatformHwInfo
-- message as the node last reported it (NULL when it reported none).
CREATE TABLE IF NOT EXISTS MMScaleOutNodeHwInfo (
  hostId    INTEGER PRIMARY KEY,
  hwInfoXml TEXT
);
