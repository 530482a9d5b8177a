-- The platform's record of schedules of the schedule service (kind: the
-- type of the task it runs; arguments: its pattern and options).
-- ownerUserId: the user on whose behalf it was made; entityType and entityId:
-- the entity it concerns (0 when none); state: the service's state code;
-- arguments: its arguments as text (JSON: "schedule" the 21 words of the
-- console's schedule item, "timeZone", "description", and "taskId" when a
-- task of Tasks is attached); time: when it was made, in seconds since the
-- epoch.
-- The schedule view reads: type (1 for every schedule made here; 0 and
-- below are not shown), taskType (the type of the task it runs, as kind),
-- status (-2: deleted), flags (0x1 and 0x80 hide it), templateId (above 10:
-- a schedule template) and description.
CREATE TABLE Schedules (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind INTEGER NOT NULL,
  ownerUserId INTEGER NOT NULL DEFAULT 0,
  entityType INTEGER NOT NULL DEFAULT 0,
  entityId INTEGER NOT NULL DEFAULT 0,
  state INTEGER NOT NULL DEFAULT 0,
  arguments TEXT NOT NULL DEFAULT '',
  time INTEGER NOT NULL,
  type INTEGER NOT NULL DEFAULT 1,
  taskType INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0,
  flags INTEGER NOT NULL DEFAULT 0,
  templateId INTEGER NOT NULL DEFAULT 0,
  description TEXT NOT NULL DEFAULT ''
);
