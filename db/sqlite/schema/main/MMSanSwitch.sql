-- SAN switch proxies: one row per switch, with its name, its two texts and
-- its password as prepared for storage (sealed with the platform's password
-- encryption; never the clear text).
CREATE TABLE MMSanSwitch (
  SwitchId   INTEGER PRIMARY KEY,
  SwitchName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  FirstText  TEXT NOT NULL DEFAULT '',
  SecondText TEXT NOT NULL DEFAULT '',
  Password   TEXT NOT NULL DEFAULT ''
);
