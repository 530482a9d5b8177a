// AdaptersInterface: the interface of the platform's client platform
// adapters; AdaptersInterfaceDB, the adapter over the database.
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
  long long Big1 = 2;
  std::string Text2;
};
