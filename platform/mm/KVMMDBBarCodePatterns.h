// KVMMDBBarCodePatterns: the barcode patterns kept in the database: the
// pattern rows (MMBarCodePatterns), their conditions
// (MMBarCodePatternConditions) and the set of patterns a spare media group
// uses (MMSpareGroupToPatterns).
//
// Results: 0 on success; else an error code (platform/db/DbResult.h), kept
// with its text (MMS2BaseError::getLastError) and logged.  A change that
// finds no row to change (an unknown pattern or spare group) is
// kErrNoRowChanged, an error.
//
// Transactions: every call writes on TRAN, the transaction its caller has
// started and holds open (the innermost one of the calling thread); a null
// TRAN writes on the thread's open transaction when there is one, else by
// itself.  A TRAN given but not open is refused (kErrMisuse) before anything
// is written.  Undoing a failed step is the caller's: it rolls TRAN back.
//
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <vector>

#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/MMBarCodePatternRecords.h"

class DBtran;

class KVMMDBBarCodePatterns : public KVMMDBbase {
 public:
  KVMMDBBarCodePatterns() = default;

  // Inserts PATTERN (its id is not read) and gives the new pattern's id in
  // NEWID (left alone on failure).
  int addPattern(MMBarCodePatterns_t pattern, int& newId, DBtran* tran);
  // Inserts one condition of the pattern CONDITION names; an unknown
  // pattern is kErrNoRowChanged.
  int addPatternCondition(MMBarCodePatternConditions_t condition, DBtran* tran);
  // Writes the name, flag and description of PATTERN over the row of its id.
  int changePattern(MMBarCodePatterns_t pattern, DBtran* tran);
  // Deletes every condition of pattern PATTERNID (none is no error).
  int removeAllPatternConditions(int patternId, DBtran* tran);
  // Deletes the row of pattern PATTERNID (its conditions and associations
  // are the caller's to remove first).
  int removePattern(int patternId, DBtran* tran);
  // Makes PATTERNIDS the patterns that spare group SPAREGROUPID uses: its
  // other associations are deleted.  An unknown spare group, or an unknown
  // pattern in the list, is kErrNoRowChanged.
  int reassociatePatterns(const std::vector<int>& patternIds, int spareGroupId, DBtran* tran);
};
