// MMBarCodePatternsDB: barcode pattern rows (MMBarCodePatterns) read into
// MMBarCodePatterns_t: the patterns a spare media group uses, and one
// pattern by id.
//
// Results (MMBaseDB.h): 0; 100 when the pattern asked for does not exist;
// another code on a database error, logged and kept with its text.  Reads
// run on the thread's open transaction when there is one; TRAN is accepted
// as callers pass it (null).
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <vector>

#include "platform/mm/MMBarCodePatternRecords.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMBarCodePatternsDB : public MMBaseDB {
 public:
  explicit MMBarCodePatternsDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The patterns associated with spare group SPAREGROUPID, in pattern id
  // order, into RECORDS (replaced) and COUNT; none is no error.
  int getPatterns(int spareGroupId, std::vector<MMBarCodePatterns_t>& records, int& count, DBtran* tran);
  // The pattern PATTERNID into RECORD.
  int getPatternInfo(int patternId, MMBarCodePatterns_t& record, DBtran* tran);
};
