// KVMMDBHost: the media manager database interface of media agent hosts:
// the maximum number of reservations of a media agent (MMHost, through
// MMHostDB).
//
// Results: 0 on success; -1 on failure (a media agent without a host row
// too), with the database code and its text kept (MMS2BaseError).  Writes
// run on the thread's open transaction when there is one.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBHost : public KVMMDBbase {
 public:
  KVMMDBHost() = default;

  int setMaxReservationsForMAClientId(int clientId, int maxReservations, DBtran* tran);
};
