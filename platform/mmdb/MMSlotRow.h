// MMSlot_t: one slot of a library (a row of the table MMSlot), as MMSlotDB
// fills it.  A layout contract with that class: fields, order and widths are
// fixed.  Fields named IntN, TextN (N = position) have no meaning that this
// library reads.
//
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMSlot_t {
  int SlotId = 0;
  char SlotName[33] = {};
  int BayId = 0;
  int ElementAddress = 0;
  char Text5[257] = {};
  int IsOccupied = 0;
  int SlotType = 0;  // 1 storage slot, 2 mail slot
  char Text8[17] = {};
  int MediaId = 0;
  int Int10 = 0;
  int Int11 = 0;
  int Int12 = 0;
  int Int13 = 0;
  int Int14 = 0;
  int Int15 = 0;  // 1: a medium in the slot is listed for export
};
