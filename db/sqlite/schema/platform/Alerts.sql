-- Alerts raised to administrators, one row per send.  events is a JSON array
-- of the alert's event messages ({"messageId", "value", "kind", "sequence",
-- "text"}).
CREATE TABLE Alerts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  alertTime INTEGER NOT NULL,
  alertId INTEGER NOT NULL,
  condition INTEGER NOT NULL,
  conditionCleared INTEGER NOT NULL,
  whomId INTEGER NOT NULL,
  domionId INTEGER NOT NULL,
  domionName TEXT NOT NULL,
  mediaAgentId INTEGER NOT NULL,
  mediaAgentName TEXT NOT NULL,
  libraryId INTEGER NOT NULL,
  libraryName TEXT NOT NULL,
  comment TEXT NOT NULL,
  message TEXT NOT NULL,
  events TEXT NOT NULL
);
CREATE INDEX Alerts_alert ON Alerts (alertId, condition);
