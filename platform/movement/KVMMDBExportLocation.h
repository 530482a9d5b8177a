// KVMMDBExportLocation: export locations (table MMExportLocation) added,
// changed and removed.
//
//   addExportLocation(id, name, type, description, tran)  sets ID to the new
//     location's id.  TYPE 1 a destination, 2 an in-transit location.
//     Protected: the handlers make a location only through their one place
//     (gui_server/frame/ExportLocations.h), which asks the right to add it
//     and records it; that place, and a test of the store, reach it through
//     a derived class.
//   updateExportLocation(id, name, type, description, tran)
//   removeExportLocation(id, tran)  refused (kErrExportLocationReferenced)
//     while a policy goes to or through it, a rule takes media from it or
//     media are at it.
// Refused, nothing written: an empty name (kErrEmptyName); a name over 256
// bytes or a description over 1,024 (kErrNameTooLong: never cut); a name
// another location has, without regard to case (kErrExportLocationInUse);
// another type or a null description (kErrInvalidArgument); an id that
// names no location (kErrInvalidExportLocation).
// Results and transactions: EngineBase.h (errors through its MMS2BaseError).
#pragma once

#include "platform/mmdb/EngineBase.h"

class KVMMDBExportLocation : public EngineBase {
 public:
  explicit KVMMDBExportLocation(MMDebug& debug) : EngineBase(debug) {}

  int updateExportLocation(int id, const char* name, int type, const char* description, DBtran* tran);
  int removeExportLocation(int id, DBtran* tran);

  static constexpr int kTypeDestination = 1;
  static constexpr int kTypeInTransit = 2;

 protected:
  int addExportLocation(int& id, const char* name, int type, const char* description, DBtran* tran);

 private:
  int check(const char* tag, const char* name, int type, const char* description);
  int write(const char* tag, int id, const char* name, int type, const char* description, int& newId);
};
