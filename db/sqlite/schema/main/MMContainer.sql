-- Media containers (MMMedia.ContainerId, HMPolicy.ContainerId, HMAction.
-- ContainerId name them; container id 0 is "no container"), in the column
-- order of the record that MMContainerDB fills (MMContainer_t): id, name,
-- flags, capacity, media type, description (up to 12,288 characters), the
-- due-back time (seconds since the epoch; 0 or less: none), the
-- deduplication store of the container's media, an unnamed 64-bit field, the
-- tracking id and an unnamed 32-bit field.  The first seven also make the
-- record MMContainerInfo (the tracking id is its seventh field).
-- AutoCreated follows the record's columns: 1 for a container that media
-- movement made from a policy's container pattern, 0 for one a user made.
CREATE TABLE IF NOT EXISTS MMContainer (
  ContainerId   INTEGER PRIMARY KEY,
  ContainerName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Flag          INTEGER NOT NULL DEFAULT 0,
  Capacity      INTEGER NOT NULL DEFAULT 0,
  MediaTypeId   INTEGER NOT NULL DEFAULT 0,
  Descript      TEXT NOT NULL DEFAULT '',
  DueBackTime   INTEGER NOT NULL DEFAULT 0,
  SIDBStoreId   INTEGER NOT NULL DEFAULT 0,
  Big9          INTEGER NOT NULL DEFAULT 0,
  TrackingId    TEXT NOT NULL DEFAULT '',
  Int11         INTEGER NOT NULL DEFAULT 0,
  AutoCreated   INTEGER NOT NULL DEFAULT 0
);
