// CTMLocation: the media movement location (a row of HMLocation) of a
// library or an export location, found or made.
//
// GetLocationId(id, kind, value, tran, createMissing):
//   kind 0 (none): ID = 0, nothing read or written;
//   kind 1 (library VALUE): the row of Type 1, or Type 4 when the library is
//     a shelf library (library type 8), and Value VALUE;
//   kind 2 (export location VALUE): the row of Type 2 and Value VALUE.
// The row is reused when one exists (the lowest LocationId), else added when
// CREATEMISSING is true.  Refused (kErrInvalidArgument; 13 for an export
// location), nothing written: another kind, a VALUE that names no library
// or export location, a missing row with CREATEMISSING false.
// Results and transactions: EngineBase.h.
#pragma once

#include "platform/mmdb/EngineBase.h"

class CTMLocation : public EngineBase {
 public:
  explicit CTMLocation(MMDebug& debug) : EngineBase(debug) {}

  int GetLocationId(int& id, int kind, int value, DBtran* tran, bool createMissing);

  static constexpr int kKindNone = 0;
  static constexpr int kKindLibrary = 1;
  static constexpr int kKindExportLocation = 2;
  // HMLocation.Type of a shelf library.
  static constexpr int kTypeShelfLibrary = 4;
};
