-- Slots of library bays, in the column order of the record that MMSlotDB
-- fills (MMSlot_t).  SlotType 1 is a storage slot, 2 a mail slot; MediaId is
-- the medium in the slot (0 when empty).
CREATE TABLE MMSlot (
  SlotId         INTEGER PRIMARY KEY,
  SlotName       TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  BayId          INTEGER NOT NULL DEFAULT 0,
  ElementAddress INTEGER NOT NULL DEFAULT 0,
  Text5          TEXT NOT NULL DEFAULT '',
  IsOccupied     INTEGER NOT NULL DEFAULT 0,
  SlotType       INTEGER NOT NULL DEFAULT 0,
  Text8          TEXT NOT NULL DEFAULT '',
  MediaId        INTEGER NOT NULL DEFAULT 0,
  Int10          INTEGER NOT NULL DEFAULT 0,
  Int11          INTEGER NOT NULL DEFAULT 0,
  Int12          INTEGER NOT NULL DEFAULT 0,
  Int13          INTEGER NOT NULL DEFAULT 0,
  Int14          INTEGER NOT NULL DEFAULT 0,
  Int15          INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMSlot_Bay ON MMSlot (BayId);
CREATE INDEX MMSlot_Media ON MMSlot (MediaId);
