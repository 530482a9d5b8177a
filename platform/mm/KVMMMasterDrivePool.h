// KVMMMasterDrivePool: the object of one master drive pool (a row of
// MMMasterPool), for the changes handlers make to it.
//
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMMasterDrivePool : public KVMMbase {
 public:
  // The pool MASTERPOOLID.  The second argument is accepted as callers pass
  // it (1) and selects nothing.
  KVMMMasterDrivePool(int masterPoolId, int);

  // Writes MAXSWITCH as the pool's maximum number of drive switches
  // (MaxSwitchForHost).  0 on success; else the database error, kept for
  // GetLastError (a pool without a row is "no row changed").
  int setMaxSwitchForMasterDrivePool(int maxSwitch);
  // Writes FLAG as the pool's enabled flag (MasterPoolEnabled); results as
  // above.
  int setMasterPoolEnableFlag(int flag);

 private:
  int m_masterPoolId;
};
