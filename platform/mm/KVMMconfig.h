// KVMMconfig: the usage and error thresholds of media types, drive types
// and library types, kept in the threshold columns of MMMediaType,
// MMDriveType and MMLibraryType; and the library server's marking of media
// as logically exported.
//
// The media record holds the time threshold in whole years while the column
// holds months: a store rewrites the months (years x 12) only when the
// stored months, divided by 12 toward zero, differ from the record's years,
// so a time threshold of 30 months survives a change of another threshold.
//
// Results: the reads return 0, or -1 when the table cannot be read (the
// error is kept for GetLastError); the stores return 0, or the database
// error (a type without a row is "no row changed").  Each store is one
// statement: on the thread's open transaction when there is one, else
// committed by itself.
// Ownership: an array from a read is the caller's, freed with the matching
// delete.  Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMbase.h"

namespace mm::db {
struct SqlResult;
}

// The fields named carried* are not thresholds: a read leaves them 0 and a
// store never writes them, so a caller may carry any value in them.
struct MediaThresholds {
  int mediaTypeId = 0;
  int carried1 = 0;
  int softErrors = 0;
  int carried2 = 0;
  int carried3 = 0;
  int years = 0;  // the time threshold
  int hardErrors = 0;
  int reuses = 0;
  int readWriteSessions = 0;
};

struct DriveThresholds {
  int driveTypeId = 0;
  int carried1 = 0;
  int softErrorsSinceClean = 0;
  int softErrorsLifetime = 0;
  int hardErrorsSinceClean = 0;
  int hardErrorsLifetime = 0;
  int minutesSinceClean = 0;
  int minutesLifetime = 0;
  int cleaningDuration = 0;
};

struct LibraryThresholds {
  int libraryTypeId = 0;
  int softErrorsSinceFix = 0;
  int softErrorsLifetime = 0;
  int hardErrorsSinceFix = 0;
  int hardErrorsLifetime = 0;
};

class KVMMconfig : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMconfig(int);

  // Every type's thresholds in type id order, as a new array in LIST with
  // its length in COUNT (null and 0 when there is no type, or on failure).
  int getMediaThresholds(MediaThresholds** list, int& count);
  int getDriveThresholds(DriveThresholds** list, int& count);
  int getLibraryThresholds(LibraryThresholds** list, int& count);
  static void deleteMediaThresholds(MediaThresholds* list);
  static void deleteDriveThresholds(DriveThresholds* list);
  static void deleteLibraryThresholds(LibraryThresholds* list);

  // Stores the thresholds of the record's type.  A media record whose years
  // give more months than a 32-bit column holds is refused.
  int setMediaThresholds(MediaThresholds record);
  int setDriveThresholds(DriveThresholds record);
  int setLibraryThresholds(LibraryThresholds record);

  // Asks the library server (through platform/effects, family
  // LibraryHardware) to mark the media of LIBRARYID (of CONTAINERID when not
  // 0) logically exported to EXPORTLOCATION.  0 on success; -1 with the code
  // and text kept for GetLastError ("not reachable" when nothing answered).
  int markMediaLogicallyExported(const char* exportLocation, int libraryId, int containerId);

 private:
  int readResult(const mm::db::SqlResult& result);
  int writeResult(const mm::db::SqlResult& result);
};
