// MMSpareGroupToPatternsDB: the associations of spare media groups with the
// barcode patterns they use (table MMSpareGroupToPatterns).
//
// Results (MMBaseDB.h): 0 on success (a delete that matched no row
// included: nothing was left to delete); another code on a database error,
// kept with its text and logged.  Each call runs on TRAN, the transaction
// its caller has started and holds open (the calling thread's innermost); a
// null TRAN on the thread's open transaction when there is one, else by
// itself.  A TRAN given but not open is refused (kErrMisuse).
// Ownership: a list from getSpareGroups belongs to the caller, who frees it
// with DeleteList.  Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/mm/MMBarCodePatternRecords.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMSpareGroupToPatternsDB : public MMBaseDB {
 public:
  explicit MMSpareGroupToPatternsDB(MMDebug& debug) : MMBaseDB(debug) {}

  // Deletes every association of spare group SPAREGROUPID.
  int deleteBySpareGroupId(int spareGroupId, DBtran* tran);
  // Deletes every association of pattern PATTERNID.
  int deleteByPatternId(int patternId, DBtran* tran);
  // The associations of pattern PATTERNID, in spare group id order, as a
  // new[] list in LIST with its length in COUNT (null and 0 when none, and
  // on failure).
  int getSpareGroups(int patternId, MMSpareGroupToPatterns_t*& list, int& count, DBtran* tran);
  // Frees a list of getSpareGroups and nulls the pointer.  FILE and COUNT
  // are not read.
  static void DeleteList(MMSpareGroupToPatterns_t*& list, const char* file, int count);
};
