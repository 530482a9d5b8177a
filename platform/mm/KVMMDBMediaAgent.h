// KVMMDBMediaAgent: the media manager database interface of a media agent's
// attribute word (MMHost.Attribute).
//
// Results: 0 on success; -1 on failure (a media agent without a host row
// too), with the database code and its text kept (MMS2BaseError).  Writes
// run on the thread's open transaction when there is one, else in
// autocommit.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBMediaAgent : public KVMMDBbase {
 public:
  KVMMDBMediaAgent() = default;

  // The attribute word of the media agent CLIENTID into ATTRIBUTE
  // (untouched on failure).
  int getMediaAgentAttribute(int clientId, unsigned int& attribute);
  // Stores the bits of MASK from ATTRIBUTE into the word, in one statement;
  // the other bits stay.  TRAN is accepted as callers pass it (null).
  int setMediaAgentAttributeByMask(int clientId, unsigned int attribute, unsigned int mask, DBtran* tran);
};
