// MMMediaTypeDB: the media types (table MMMediaType) read into
// MMMediaType_t.
//
// Results (MMBaseDB.h): 0; 100 when no media type has the id; another code
// on a database error.  ROW is untouched on failure.  Reads run on TRAN when
// given, else on the thread's open transaction if any.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMMediaType.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMMediaTypeDB : public MMBaseDB {
 public:
  explicit MMMediaTypeDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The media type MEDIATYPEID into ROW.
  int getInfo(int mediaTypeId, MMMediaType_t& row, DBtran* tran = nullptr);
};
