// MMEntityActionDB: delayed actions on entities (table MMEntityAction): the
// time at which an action of an entity is due, with its time zone, e.g. the
// end of a media agent's maintenance (type 10, action 16) or pruning enabled
// again on a deduplication store (type 3, action 0x20000000).
//
// Writes run on the thread's open transaction when there is one, else in
// autocommit.  Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>

#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMEntityActionDB : public MMBaseDB {
 public:
  explicit MMEntityActionDB(MMDebug& debug) : MMBaseDB(debug) {}

  // Stores TIME in TIMEZONE as the due time of ACTION of the entity
  // (ENTITYID, ENTITYTYPE); TIMEZONE and TIME both 0 remove it.  The four
  // texts describe the record before and after the call: the time (the local
  // time text of KvTime), then the time zone (its id in decimal), each ""
  // when there was no record.  Returns 0, or -1 when the record could not be
  // read or written (the error kept; the texts then say nothing).
  int setOrUpdateEnableTime(int entityId, int entityType, int action, int timeZone, int time, std::string& timeBefore,
                            std::string& zoneBefore, std::string& timeAfter, std::string& zoneAfter,
                            DBtran* tran = nullptr);
  // The time zone and time of ACTION of the entity into TIMEZONE and TIME.
  // Returns 0; 100 when there is none (both untouched); another code on a
  // database error.
  int getEntityActionValues(int entityId, int entityType, int action, int& timeZone, int& time,
                            DBtran* tran = nullptr);
};
