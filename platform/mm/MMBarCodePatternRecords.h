// The barcode pattern records of the platform's pattern interface
// (KVMMDBBarCodePatterns): one pattern (MMBarCodePatterns_t) and one of its
// conditions (MMBarCodePatternConditions_t); and one association of a spare
// group with a pattern (MMSpareGroupToPatterns_t, MMSpareGroupToPatternsDB).
// Layout contracts with that
// interface: fields, order and widths are fixed.
//
// A new record is all zero (every text empty).  A copy takes the numbers as
// they are and each text up to its NUL, cut to its field's size less one and
// always NUL-terminated, so a copy never carries a text without its end.
// Ownership: own nothing.  Thread-safety: a record belongs to the thread
// that built it.
#pragma once

// One barcode pattern.
struct MMBarCodePatterns_t {
  int patternId = 0;
  char name[129] = {};          // at most 128 characters
  int flag = 0;                 // offset 12 of a barcodePatternItem
  char description[1025] = {};  // at most 1,024 characters

  MMBarCodePatterns_t() = default;
  MMBarCodePatterns_t(const MMBarCodePatterns_t& other);
  MMBarCodePatterns_t& operator=(const MMBarCodePatterns_t& other);
  ~MMBarCodePatterns_t() = default;
};

// One condition of a pattern.
struct MMBarCodePatternConditions_t {
  int patternId = 0;
  char value[257] = {};        // the condition's text; a range's start
  char secondValue[257] = {};  // a range's end, else empty
  // One condition bit: 0x01 begins-with, 0x02 ends-with, 0x04 contains,
  // 0x08 excludes, 0x10 range, 0x20 exclusion range, 0x40 the further
  // condition text.
  int conditionType = 0;

  MMBarCodePatternConditions_t() = default;
  MMBarCodePatternConditions_t(const MMBarCodePatternConditions_t& other);
  MMBarCodePatternConditions_t& operator=(const MMBarCodePatternConditions_t& other);
  ~MMBarCodePatternConditions_t() = default;
};

// One association of a spare media group with a pattern it uses (a row of
// MMSpareGroupToPatterns).
struct MMSpareGroupToPatterns_t {
  int spareGroupId = 0;
  int patternId = 0;
};
