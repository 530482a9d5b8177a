// MMLibraryControllerDB: the media agents that control a library (table
// MMLibraryController).
//
// Ownership: a list it returns is the caller's, freed with DeleteList.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMS2BaseError.h"

class DBtran;

// One controller: the library, and the client id of its media agent.
struct MMLibraryController_t {
  int LibraryControllerId;
  int LibraryId;
  int ClientId;
  int LibraryControllerActive;
};

class MMLibraryControllerDB : public MMS2BaseError {
 public:
  explicit MMLibraryControllerDB(MMDebug& debug) : m_debug(debug) {}

  // The controllers of LIBRARYID in controller order, as a new array in
  // LIST with its length in COUNT.  Returns 0; 100 when the library has none
  // (LIST null, COUNT 0); another code on a database error (LIST null).
  // Runs inside the thread's open transaction when there is one.
  int getListByLibraryId(int libraryId, MMLibraryController_t*& list, int& count, DBtran* tran = nullptr);
  // Frees a list from getListByLibraryId and sets LIST to null.
  static void DeleteList(MMLibraryController_t*& list);

 private:
  MMDebug& m_debug;
};
