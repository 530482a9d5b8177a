-- The time zones a schedule or a storage policy may name: TimeZoneStdName is
-- the zone's standard name, the text that archGroup.TimeZone holds.
CREATE TABLE IF NOT EXISTS SchedTimeZone (
  TimeZoneID      INTEGER PRIMARY KEY,
  TimeZoneStdName TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS SchedTimeZone_StdName ON SchedTimeZone (TimeZoneStdName);
