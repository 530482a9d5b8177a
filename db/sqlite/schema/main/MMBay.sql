-- Bays of libraries: each bay holds slots (MMSlot.BayId) and belongs to one
-- library.
CREATE TABLE MMBay (
  BayId     INTEGER PRIMARY KEY,
  LibraryId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MMBay_Library ON MMBay (LibraryId);
