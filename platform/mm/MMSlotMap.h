// MMSlotMap: one entry of a library's map of new media: the slot that holds
// a medium the library has not identified yet, and the barcode the library
// read from it (KVMMlibInfo::getNewMediaSlotMap).  Layout contract: slot id
// first, then the barcode in 256 bytes, NUL-terminated; a new record is all
// zero.
// Ownership: owns nothing.  Thread-safety: a record belongs to one thread.
#pragma once

struct MMSlotMap {
  static constexpr int kBarcodeSize = 256;

  int slotId = 0;
  char barcode[kBarcodeSize] = {};
};
