// KVSimDb: the software inventory as the handlers read and extend it: the
// family of an operating system (simOperatingSystem), a client's release
// and installed service pack (APP_Client, simInstalledPackages), and the
// agent types known to the installation (APP_WexType).
//
// Results: 0 on success; 100 when what is asked about has no row; another
// code on a database error, with getErrorString giving the reason.  Reads
// and writes run on the thread's open transaction when there is one.
// Thread-safety: one object per thread; it keeps only its last error.
#pragma once

#include <string>

class DBtran;

class KVSimDb {
 public:
  KVSimDb() = default;
  KVSimDb(const KVSimDb&) = delete;
  KVSimDb& operator=(const KVSimDb&) = delete;

  // The family of the operating system OSID (simOperatingSystem.OSType: 1
  // Windows, 2 Unix) into TYPE: 0; 100 when the inventory does not know it
  // (TYPE 0); another code when it cannot be read (TYPE 0).
  int readOSType(int osId, int& type);
  // The same family as a value: 0 when the inventory does not know it or
  // cannot be read (readOSType tells the two apart).
  int getOSType(int osId);

  // The client's release (APP_Client.releaseId) into RELEASE and the highest
  // service pack of package PACKAGEID installed on it
  // (simInstalledPackages.HighestSP) into SERVICEPACK, both as decimal texts;
  // SERVICEPACK is "" when the package is not installed.  FLAGS is accepted
  // as callers pass it and selects nothing.  100 when the client does not
  // exist (both texts untouched).
  int GetVersionInfo(int clientId, int packageId, int flags, std::string& release, std::string& servicePack,
                     DBtran* tran = nullptr);

  // Makes sure the agent type APPTYPE has its row in APP_WexType (a new row
  // gets an empty name; an existing row is kept as it is); EXISTED tells
  // whether it had one.
  int createRowInWEXNameTbl(int appType, bool& existed, DBtran* tran = nullptr);

  const char* getErrorString() const { return error_.c_str(); }

 private:
  int fail(int code, const std::string& error);

  std::string error_;
};
