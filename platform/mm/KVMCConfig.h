// KVMCConfig: the configuration string of a library with controllers, and
// the five switches kept in it.
//
// The string is a NamedEntries text (platform/mm/NamedEntries.h): "name=value"
// entries separated by ';'.  Each switch is one stored flag, the entry of its
// name with the value 1 (on) or 0 (off); a switch without an entry, or whose
// entry holds any other value, reads as off.  Entries of other names belong
// to the library and stay in the string as they are, in place and in order,
// when a switch is written.
//
//   switch (element)                      entry name          read with
//   previous IES (8187)                   PrevIES             CfgStr_IsPrevIES
//   periodic mailbox check (8188)         PeriodicMBCheck     CfgStr_IsPeriodicMBCheck
//   auto-import disabled (8189)           DisableAutoImport   CfgStr_IsDisableAutoImport
//   open mailbox (9158)                   OpenMB              CfgStr_IsOpenMB
//   door open on start-up (9159)          DoorOpenOnStartup   CfgStr_IsDoorOpenOnStartupSet
//
// A switch's reader and its writer act on the same flag, so a value written
// reads back as written.  A writer sets the flag in the object and gives
// the whole string, rewritten, in its text argument.
//
//   switch   written with
//   8187     CfgStr_IsPrevIES(bool, text&)
//   8188     CfgStr_DisablePeriodicMBCheck(bool, text&)   (the flag PeriodicMBCheck)
//   8189     CfgStr_DisableAutoImport(bool, text&)
//   9158     CfgStr_EnableAllowMediumRemovalFromMailbox(bool, text&)   (the flag OpenMB)
//   9159     CfgStr_EnableDoorOpenOnStartup(bool, text&)
//
//   KVMCConfig config;
//   config.SetConfigParm(KVMCConfig::kConfigurationString, row.o_ConfigParams);
//   bool doorOpen = false;
//   config.CfgStr_IsDoorOpenOnStartupSet(doorOpen);
//
// Ownership: owns a copy of the string it was given.
// Thread-safety: an object belongs to one thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/mm/NamedEntries.h"

class KVMCConfig {
 public:
  // The parameter name under which SetConfigParm takes the string.
  static constexpr const char* kConfigurationString = "_LOG_Configuration String";

  // An object holding the empty string: every switch off.
  KVMCConfig();
  ~KVMCConfig();
  KVMCConfig(const KVMCConfig&) = delete;
  KVMCConfig& operator=(const KVMCConfig&) = delete;

  // Loads VALUE as the configuration string when NAME is
  // kConfigurationString: 0.  Any other name is no parameter of ours: -1,
  // nothing changed.
  int SetConfigParm(const std::string& name, const std::string& value);

  // Each sets ON to the state of its switch (table above).
  void CfgStr_IsPrevIES(bool& on) const;
  void CfgStr_IsPeriodicMBCheck(bool& on) const;
  void CfgStr_IsDisableAutoImport(bool& on) const;
  void CfgStr_IsOpenMB(bool& on) const;
  void CfgStr_IsDoorOpenOnStartupSet(bool& on) const;

  // Each sets its switch to ON and writes the string into CONFIGURATION.
  void CfgStr_IsPrevIES(bool on, std::string& configuration);
  void CfgStr_DisablePeriodicMBCheck(bool on, std::string& configuration);
  void CfgStr_DisableAutoImport(bool on, std::string& configuration);
  void CfgStr_EnableAllowMediumRemovalFromMailbox(bool on, std::string& configuration);
  void CfgStr_EnableDoorOpenOnStartup(bool on, std::string& configuration);

  // The entry names of the switches.
  static constexpr const char* kPrevIES = "PrevIES";
  static constexpr const char* kPeriodicMBCheck = "PeriodicMBCheck";
  static constexpr const char* kDisableAutoImport = "DisableAutoImport";
  static constexpr const char* kOpenMB = "OpenMB";
  static constexpr const char* kDoorOpenOnStartup = "DoorOpenOnStartup";

 private:
  bool flag(std::string_view name) const;
  void setFlag(std::string_view name, bool on, std::string& configuration);

  // The string's entries in their order, unknown ones included.
  std::vector<mm::mmlists::NamedEntry> m_entries;
};
