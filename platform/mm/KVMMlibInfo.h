// KVMMlibInfo: the object of one library (a row of MMLibrary), for the
// changes handlers make to the library's recorded state.  The library is
// chosen with setLibraryId before each call.
//
// Results: 0 on success; -1 on failure, with the error kept for
// GetLastError (the database's code and text; a library without a row is
// "no row changed").  Each change is one statement: on the thread's open
// transaction when there is one, else committed by itself.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMlibInfo : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMlibInfo(int);

  void setLibraryId(int libraryId) { m_libraryId = libraryId; }
  int getLibraryId() const { return m_libraryId; }

  // Records that the library is no longer broken (clears LibraryBroken).
  int markLibraryFixed();
  // The library's option bits (MMLibrary.LibraryAttribute; 0x800000 chunk
  // read-only, 0x10000000 single-instance mode, 0x80000000 automatic data
  // paths); -1 when the library cannot be read (GetLastError tells).
  int getLibraryAttribute();

 private:
  int m_libraryId = 0;
};
