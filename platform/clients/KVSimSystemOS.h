// KVSimSystemOS: a system operating system of the software inventory (a row
// of simOperatingSystem, the value of APP_Client.simOperatingSystemId): its
// operating system (KVSimOS) and its hardware.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/clients/KVSimOS.h"

class KVSimSystemOS : public KVSimOS {
 public:
  KVSimSystemOS() = default;
  KVSimSystemOS(const KVSimSystemOS&) = delete;
  KVSimSystemOS& operator=(const KVSimSystemOS&) = delete;

  // Focuses the look-ups on the installation INSTANCE (KVPI_Focus.h); false
  // (focus unchanged) for an instance this host does not have.
  bool setFocus(int instance);

  // Looks the system operating system SYSTEMOSID up: true when it exists,
  // its ids then set; false (ids unchanged) when it does not or cannot be
  // read (a database failure is logged), which readFailed() tells apart.
  bool lookupSystemOS(unsigned long systemOsId);
  // True when the last look-up could not read the inventory; false when it
  // found the system operating system or found that it has no row.
  bool readFailed() const { return m_readFailed; }

  // The hardware id; 0 before a successful look-up.
  int getHardwareId() const { return m_hardwareId; }
  // The hardware's name; "" before a successful look-up.
  const std::string& getHardwareName() const { return m_hardwareName; }

 private:
  int m_hardwareId = 0;
  std::string m_hardwareName;
  bool m_readFailed = false;
};
