// MMSlotDB: the slot of a medium (table MMSlot) read into MMSlot_t.
//
//   getSlotForMedia(mediaId, slot, tran)  the slot holding MEDIAID (the
//     lowest slot id when several name it) into SLOT: 0; 100 when no slot
//     holds it; another code on a database error (MMBaseDB.h).  SLOT is
//     left alone unless 0.
// Reads run on the thread's open transaction, if any; TRAN is accepted as
// callers pass it.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include "platform/mmdb/MMBaseDB.h"
#include "platform/mmdb/MMSlotRow.h"

class DBtran;

class MMSlotDB : public MMBaseDB {
 public:
  explicit MMSlotDB(MMDebug& debug) : MMBaseDB(debug) {}
  int getSlotForMedia(int mediaId, MMSlot_t& slot, DBtran* tran);
};
