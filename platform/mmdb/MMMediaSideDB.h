// MMMediaSideDB: the media sides (table MMMediaSide), read into MMMediaSide_t (MMMediaSideRow.h).
// Members are added by the handlers that call them.
//
// Results (MMBaseDB.h): 0; 100 when the row asked for does not exist, or when
// a write changed no row; another code on a database error, logged and kept
// with its text.  Every statement runs on the thread's open transaction when
// there is one, else in autocommit.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object belongs
// to one thread at a time.
#pragma once

#include "platform/mmdb/MMBaseDB.h"
#include "platform/mmdb/MMMediaSideRow.h"

class DBtran;

// The erasable mark of a media side (MMMediaSide.ErasableState): 0 not
// erasable; 1 and 2 erasable, as the media control request sets them.
enum EraseStateFlags : int {};

class MMMediaSideDB : public MMBaseDB {
 public:
  explicit MMMediaSideDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The sides of medium MEDIAID (MediaSideId order) into SIDES (the
  // caller's, freed with DeleteList; null when none) and COUNT; the fields
  // this library reads are filled (side id, media id, side name).
  int getListByMid(int mediaId, MMMediaSide_t*& sides, int& count, DBtran* tran = nullptr);
  // The side SIDEID into SIDE (side id, media id, side name); SIDE is left
  // alone on failure (100: no such side).
  int getInfo(int sideId, MMMediaSide_t& side, DBtran* tran = nullptr);
  // Sets the erasable mark of side SIDEID.  100 when the side has no row.
  int setErasableState(int sideId, EraseStateFlags state, DBtran* tran = nullptr);
  static void DeleteList(MMMediaSide_t*& sides);
};
