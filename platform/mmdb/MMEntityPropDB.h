// MMEntityPropDB: named properties of entities (table MMEntityProp), one row
// per entity type, property name, entity id and Domion, written as a whole.
//
// Results (MMBaseDB): 0 success; any other code a database failure, logged
// and kept with its text.  Values are bound, never spliced into the SQL.
// Each call runs on the thread's open transaction when there is one, else
// commits by itself (TRAN is accepted as callers pass it).
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include <string>

#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMEntityPropDB : public MMBaseDB {
 public:
  explicit MMEntityPropDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The data type a text property is stored with (propDataType).
  static constexpr int kStringType = 3;

  // Stores VALUE as the text property NAME of the entity ENTITYTYPE/ENTITYID
  // in DOMIONID: a new row, or the row already there with its value and
  // modification time replaced (its creation time kept).
  int setStringValue(int entityId, int entityType, const std::string& name, const std::string& value, DBtran* tran,
                     int domionId);
};
