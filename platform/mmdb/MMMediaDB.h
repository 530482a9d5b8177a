// MMMediaDB: the media (table MMMedia) read into MMMedia_t, one medium by id
// or lists of media, each list in MediaId order.
//
// Results (MMBaseDB.h): 0; 100 when no medium has the id (getInfo); another
// code on a database error.  A list that finds nothing is a success: LIST
// null, COUNT 0.  ROW is untouched, LIST null and COUNT 0 on failure.  Reads
// run on TRAN when given, else on the thread's open transaction if any.
// Ownership: a list it returns is the caller's, freed with DeleteList (each
// row owns its Descript text).  Thread-safety: an object belongs to one
// thread at a time.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/MMMedia.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMMediaDB : public MMBaseDB {
 public:
  explicit MMMediaDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The medium MEDIAID into ROW.
  int getInfo(int mediaId, MMMedia_t& row, DBtran* tran = nullptr);
  // The media that the library LIBRARYID holds (MMMedia.LibraryId).
  int getList(int libraryId, MMMedia_t*& list, int& count, DBtran* tran = nullptr);
  // The media whose barcode is BARCODE, compared as the column compares
  // (without regard to case, as the central database does; bound, never
  // spliced); a null BARCODE finds none.
  int getListByBarcode(const char* barcode, MMMedia_t*& list, int& count, DBtran* tran = nullptr);
  // The libraries whose bays hold medium MEDIAID in a slot (MMSlot through
  // MMBay) into LIBRARIES, each once, ascending: a move that frees the
  // slot changes those libraries, whichever library the medium's own row
  // names.  None is a success.
  int getSlotLibraries(int mediaId, std::vector<int>& libraries, DBtran* tran = nullptr);

  // Pins (PIN true) or unpins the media MEDIAIDS in one statement: their
  // attribute bit 0x1000000 set or cleared and PINTIME stored as their pin
  // expiry.  100 when none of them exists.
  int setMediaPinned(const std::vector<long long>& mediaIds, bool pin, int pinTime, DBtran* tran = nullptr);

  // Ends the export of the media MEDIAIDS after it was cancelled in the
  // library: their MMExportRequest rows are removed in one statement, so
  // the export view no longer shows them.  The flag is accepted as callers
  // pass it (1).  0, or -1 on a database error (kept and logged).
  int resetAttributesForCancelExport(const std::vector<int>& mediaIds, int flag, DBtran* tran = nullptr);

  // The barcodes of the media MEDIAIDS, in that order, joined with ", "
  // into TEXT (a medium listed twice shows twice).  100, TEXT empty, when
  // one of them does not exist.
  int getStringOfBarcodes(const std::vector<long long>& mediaIds, std::string& text, DBtran* tran = nullptr);

  // Moves medium MEDIAID into the spare media group SPAREGROUP of its own
  // library, the group it is recycled into (its origSpareGroupId cleared).
  // 100 when the medium has no row or the group is no group of its library.
  int setRecycleSpareGroup(int mediaId, int spareGroup, DBtran* tran = nullptr);
  // Sets (VALUE not 0) or clears (VALUE 0) the attribute bits ATTRIBUTE of
  // medium MEDIAID.  100 when the medium has no row.
  int setMediaAttributes(int mediaId, int attribute, int value, DBtran* tran = nullptr);
  // Sets (SET true) or clears the extended attribute bits ATTRIBUTE of
  // medium MEDIAID (MMMedia.ExtendedAttributes).  100 when the medium has
  // no row.
  int setMediaExtAttributes(int mediaId, int attribute, bool set, DBtran* tran = nullptr);
  // Moves medium MEDIAID from spare media group FROM into group TO of the
  // same library (the flag is accepted as callers pass it, false).  100 when
  // the medium is not in FROM or TO is no group of its library.
  int moveFromSpareGrpToSpareGrp(int mediaId, int from, int to, bool, DBtran* tran = nullptr);
  // The jobs on medium MEDIAID (MMMediaArchFiles) into JOBIDS (emptied
  // first; each job once, ascending) and the lowest storage policy copy of
  // their files there into COPYID (0 when none); each of those file copies
  // is marked valid (GOOD true) or not valid (false).  100 when the medium
  // has no row.
  int modifyJobStateByMedia(int mediaId, bool good, std::vector<int>& jobIds, int& copyId, DBtran* tran = nullptr);
  // Marks every file copy on medium MEDIAID as not valid, so that the copy
  // is made again; USERID is accepted as callers pass it.  100 when the
  // medium has no row.
  int recopyJobsByMedia(int mediaId, int userId, DBtran* tran = nullptr);

  // Frees a list from getList or getListByBarcode and sets LIST to null.
  // FILE and LINE (the caller's) are accepted as callers pass them.
  static void DeleteList(MMMedia_t*& list, const char* file = nullptr, int line = 0);
};
