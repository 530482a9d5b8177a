// barcodePatternItem: the barcode pattern record of reply and request
// element 8486, always 2,836 bytes: a pattern's id, condition bits, flags
// and the operation asked of it, then its name, description and condition
// texts, each NUL-terminated in a fixed field of 256 bytes.  A wire layout:
// offsets are fixed (checked below).  A new item is all zero.
// Ownership: owns nothing.  Thread-safety: an item belongs to one thread.
#pragma once

#include <cstddef>

struct barcodePatternItem {
  static constexpr size_t kTextSize = 256;

  int patternId = 0;
  int patternType = 0;  // OR of the condition bits (MMBarCodePatternConditions_t)
  int isSelected = 0;
  int flag = 0;
  int operation = 0;    // 0 in replies; requests: 1 add, 2 or 8 remove, 4 update
  char name[kTextSize] = {};
  char description[kTextSize] = {};
  char beginsWith[kTextSize] = {};
  char endsWith[kTextSize] = {};
  char contains[kTextSize] = {};
  char excludes[kTextSize] = {};
  char rangeFrom[kTextSize] = {};
  char rangeTo[kTextSize] = {};
  char excludeRangeFrom[kTextSize] = {};
  char excludeRangeTo[kTextSize] = {};
  char furtherText[kTextSize] = {};  // the further condition text (bit 0x40)
};

static_assert(sizeof(barcodePatternItem) == 2836);
static_assert(offsetof(barcodePatternItem, patternType) == 4);
static_assert(offsetof(barcodePatternItem, isSelected) == 8);
static_assert(offsetof(barcodePatternItem, flag) == 12);
static_assert(offsetof(barcodePatternItem, operation) == 16);
static_assert(offsetof(barcodePatternItem, name) == 20);
static_assert(offsetof(barcodePatternItem, description) == 276);
static_assert(offsetof(barcodePatternItem, beginsWith) == 532);
static_assert(offsetof(barcodePatternItem, endsWith) == 788);
static_assert(offsetof(barcodePatternItem, contains) == 1044);
static_assert(offsetof(barcodePatternItem, excludes) == 1300);
static_assert(offsetof(barcodePatternItem, rangeFrom) == 1556);
static_assert(offsetof(barcodePatternItem, rangeTo) == 1812);
static_assert(offsetof(barcodePatternItem, excludeRangeFrom) == 2068);
static_assert(offsetof(barcodePatternItem, excludeRangeTo) == 2324);
static_assert(offsetof(barcodePatternItem, furtherText) == 2580);
