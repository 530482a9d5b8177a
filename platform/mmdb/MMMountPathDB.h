// MMMountPathDB: reads of the table MMMountPath into MMMountPath_t rows, one
// mount path by id or all mount paths of a library, and the one-column
// settings of a mount path that handlers change.  Rows carry UserPassword
// in its stored form; this class never decrypts or logs it.
//
// Ownership: a list it returns is the caller's, freed with DeleteList.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMMountPath.h"
#include "platform/mmdb/AppCredentialsRow.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMS2BaseError.h"

class DBtran;

class MMMountPathDB : public MMS2BaseError {
 public:
  explicit MMMountPathDB(MMDebug& debug) : m_debug(debug) {}

  // Fills ROW with the mount path MOUNTPATHID.  Returns 0; 100 when there is
  // no such mount path (ROW untouched); another code on a database error.
  // Reads on TRAN when given, else on the thread's open transaction if any.
  int getInfo(int mountPathId, MMMountPath_t& row, DBtran* tran = nullptr);

  // The mount paths of LIBRARYID in MountPathId order, as a new array in
  // LIST with its length in COUNT.  Returns 0, with LIST null and COUNT 0
  // when the library has none; another code on a database error (LIST null,
  // COUNT 0).
  int getListForLibrary(int libraryId, MMMountPath_t*& list, int& count, DBtran* tran = nullptr);

  // Sets the mount path's chunk file increment (MagneticChunkFileIncrSizeMB).
  // Returns 0; kErrNoRowChanged, an error, when the mount path has no row;
  // another code on a database error.  Runs on TRAN when given, else on the
  // thread's open transaction if any, else commits by itself.
  int setChunkFileIncrSizeMB(int mountPathId, int sizeMB, DBtran* tran = nullptr);
  // The mount path's attribute bits (Attribute) / its maximum concurrent
  // writers (MaxConcurrentWriters).
  int setAttribute(int mountPathId, int attribute, DBtran* tran = nullptr);
  int setMaxWriters(int mountPathId, int writers, DBtran* tran = nullptr);

  // SINGLEINSTANCED: the mount path's library runs in single-instance mode
  // (bit 0x10000000 of MMLibrary.LibraryAttribute, the library option that
  // single-instance mode sets), so the data written to the path is
  // single-instanced.  Returns 0; 100 when there is no such mount path;
  // another code on a database error.  Reads on the thread's open
  // transaction if any.
  int isMountPathSingleInstanced(int mountPathId, bool& singleInstanced, DBtran* tran = nullptr);

  // The credential associated with the mount path (APP_CredentialAssoc of
  // entity type 52) into RECORD: its id and name.  Returns 0; 100 when the
  // mount path has none (RECORD untouched); another code on a database
  // error.  Reads on the thread's open transaction if any.
  int getCredentialInfo(int mountPathId, APP_Credentials_t& record, DBtran* tran = nullptr);

  // Frees a list from getListForLibrary and sets LIST to null.
  static void DeleteList(MMMountPath_t*& list);

 private:
  int setColumn(const char* tag, const char* setList, int mountPathId, int value, DBtran* tran);

  MMDebug& m_debug;
};
