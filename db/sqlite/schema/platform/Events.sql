-- Events raised by requests (EvEvent::InfoEvent, MinorEvent, MajorEvent,
-- CriticalEvent), one row each: when, its severity, its message id with the
-- message's text filled from the event's arguments (in the event's locale)
-- and the arguments themselves (a JSON array of {"kind", "value"}), the two
-- values the raising call passes (value64, value32), the request's sequence
-- number, and the drive and media agent client the event was about (0: none).
-- A row made while the main file's transaction is open is written when it
-- commits and dropped when it rolls back.
CREATE TABLE Events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  eventTime INTEGER NOT NULL,
  severity TEXT NOT NULL,
  messageId INTEGER NOT NULL,
  message TEXT NOT NULL,
  arguments TEXT NOT NULL,
  value64 INTEGER NOT NULL,
  value32 INTEGER NOT NULL,
  sequenceNumber INTEGER NOT NULL,
  driveId INTEGER NOT NULL,
  mediaAgentId INTEGER NOT NULL
);
CREATE INDEX Events_message ON Events (messageId);
