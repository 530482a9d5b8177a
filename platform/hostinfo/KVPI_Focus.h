// KVPI_Focus: the installation instance whose registry values and system
// tables the platform's readers (KVSimSystemOS) are focused on.  This host
// has one installation, kThisInstance; the readers refuse a focus on any
// other, so no value is ever read from an instance that is not there.
//
// Thread-safety: the process's focus may be read and set from any thread.
#pragma once

class KVPI_Focus {
 public:
  static constexpr int kThisInstance = 1;

  // The process's focus.
  static int getFocus();
  // Focuses the process on INSTANCE: false (focus unchanged) for an
  // instance this host does not have.
  static bool setFocus(int instance);
  // True when INSTANCE is an instance of this host.
  static bool isInstance(int instance) { return instance == kThisInstance; }
};
