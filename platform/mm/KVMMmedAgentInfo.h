// KVMMmedAgentInfo: a media agent as an object of the media manager: the
// settings of its host row that follow its attribute word (automatic device
// scan with its interval, native driver, drives marked inaccessible on an
// error, automatic WORM media detection: bits 0 to 3 of MMHost.Attribute),
// the administrator's online switch (MMHost.MMHostEnabled) and the state the
// media agent reports (MMHost.MMHostSoftState, 0 offline), and the device
// detection and operating-system scan run on the media agent itself.
//
// The detection and the scan are asked of the media agent through
// platform/effects (family LibraryHardware, operations "detectDeviceOnMA"
// and "PerformOSScanForNewDevices", target the media agent's client id):
// recorded, answered from configuration, "not reachable" when nothing
// answers.  Nothing here pretends that a device was found.
//
// Results: 0 on success; -1 on failure (a media agent without a host row
// too), with the code and text kept for GetLastError.  Writes run on the
// thread's open transaction when there is one, else in autocommit.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMmedAgentInfo : public KVMMbase {
 public:
  // The interval that leaves the stored automatic scan interval as it is.
  static constexpr unsigned int kKeepInterval = 0xffffffffu;

  // The media agent CLIENTID; the name and the number are accepted as
  // callers pass them (null, 1) and select nothing.
  KVMMmedAgentInfo(int clientId, const char* name, int);

  // Bit 0: automatic device scan on (ENABLED non-zero) or off, with its
  // interval in seconds (MMHost.ScanIntervalInSec) unless INTERVAL is
  // kKeepInterval.
  int setMediaAgentAutoScan(int enabled, unsigned int interval);
  // Bits 1, 2 and 3.
  int setMediaAgentUseNativeDriver(int enabled);
  int setMediaAgentMarkDriveInaccessibleOnError(int enabled);
  int setMediaAgentAutoDetectWORMMedia(int enabled);

  // Puts the media agent online (MMHostEnabled 1) or offline (0).
  int enableMediaAgent();
  int disableMediaAgent();
  // The state the media agent reports: 0 offline, else online; -1 when its
  // host row cannot be read.
  int getSoftstate();

  // Asks the media agent MEDIAAGENTID to detect its devices / to scan its
  // operating system for new devices (the name is not read).
  int detectDeviceOnMA(int mediaAgentId);
  int PerformOSScanForNewDevices(int mediaAgentId, const char* name);

 private:
  // Sets bit BIT of the host's attribute word to ENABLED (and the scan
  // interval when INTERVAL is given).
  int setAttributeBit(const char* what, int bit, int enabled, const unsigned int* interval);
  int setEnabled(int enabled);

  int clientId_;
};
