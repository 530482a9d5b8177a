// KVSimOS: an operating system of the software inventory, as a looked-up
// system operating system (KVSimSystemOS) gives it.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>

class KVSimOS {
 public:
  // The operating system id of the platform this library runs on (Linux),
  // for the media agent tools that a request runs from here.
  static constexpr int kThisPlatformOSId = 4;

  virtual ~KVSimOS() = default;

  // The operating system type handed to the media agent tools; 0 before a
  // successful look-up.
  int getOSId() const { return m_osId; }
  // The operating system's name; "" before a successful look-up.
  const std::string& getOSName() const { return m_osName; }

 protected:
  int m_osId = 0;
  std::string m_osName;
};
