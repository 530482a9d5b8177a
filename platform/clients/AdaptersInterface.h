// AdaptersInterface: the interface of the platform's client platform
// adapters; AdaptersInterfaceDB, the adapter over the database: the
// platforms installed on a client (APP_Platform rows) read afresh per call.
//
// A layout contract with the platform: an AdaptersInterfaceDB is its table
// pointer, a 64-bit value (2 when made) and a text (empty), 48 bytes.
// Ownership: owns its text.  Thread-safety: an object belongs to the thread
// that built it.
#pragma once

#include <string>

class AdaptersInterface {
 public:
  virtual ~AdaptersInterface() = default;
};

class AdaptersInterfaceDB : public AdaptersInterface {
 public:
  // The installation folder of the client's platform PLATFORMTYPE (2: the
  // media agent) into FOLDER and the time its row was written into TIME.
  // 0; 100 when the client has no such platform (FOLDER and TIME then
  // unchanged); another code on a database error.  The last argument is
  // accepted as callers pass it (null).
  int getPlatformInfo(int clientId, int platformType, std::string& folder, long long& time, void*);

  long long Big1 = 2;
  std::string Text2;
};
