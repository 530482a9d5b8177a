// KVMCConfig: the switches of a library configuration string.
#include "platform/mm/KVMCConfig.h"

KVMCConfig::KVMCConfig() = default;
KVMCConfig::~KVMCConfig() = default;

int KVMCConfig::SetConfigParm(const std::string& name, const std::string& value) {
  if (name != kConfigurationString) return -1;
  // Replaces the entries held so far instead of merging, so flags set earlier on this object are
  // lost.
  m_entries = mm::mmlists::parseNamedEntries(value);
  return 0;
}

bool KVMCConfig::flag(std::string_view name) const {
  const auto value = mm::mmlists::namedValue(m_entries, name);
  // A missing entry gives an empty optional and reads as off. The comparison is on the text, so
  // "01" or "true" is off as well.
  return value && *value == "1";
}

void KVMCConfig::CfgStr_IsPrevIES(bool& on) const { on = flag(kPrevIES); }
void KVMCConfig::CfgStr_IsPeriodicMBCheck(bool& on) const { on = flag(kPeriodicMBCheck); }
void KVMCConfig::CfgStr_IsDisableAutoImport(bool& on) const { on = flag(kDisableAutoImport); }
void KVMCConfig::CfgStr_IsOpenMB(bool& on) const { on = flag(kOpenMB); }
void KVMCConfig::CfgStr_IsDoorOpenOnStartupSet(bool& on) const { on = flag(kDoorOpenOnStartup); }

// The new string is built from all entries, so several writers called in turn on one object
// accumulate, and the last configuration holds every change.
void KVMCConfig::setFlag(std::string_view name, bool on, std::string& configuration) {
  mm::mmlists::setNamedValue(m_entries, name, on ? "1" : "0");
  configuration = mm::mmlists::joinNamedEntries(m_entries);
}

// Shares its name with the reader; the second argument selects this overload.
void KVMCConfig::CfgStr_IsPrevIES(bool on, std::string& configuration) { setFlag(kPrevIES, on, configuration); }
void KVMCConfig::CfgStr_DisablePeriodicMBCheck(bool on, std::string& configuration) {
  // The value is stored as given, not inverted: true writes PeriodicMBCheck=1, which
  // CfgStr_IsPeriodicMBCheck reads as on.
  setFlag(kPeriodicMBCheck, on, configuration);
}
void KVMCConfig::CfgStr_DisableAutoImport(bool on, std::string& configuration) {
  setFlag(kDisableAutoImport, on, configuration);
}
void KVMCConfig::CfgStr_EnableAllowMediumRemovalFromMailbox(bool on, std::string& configuration) {
  setFlag(kOpenMB, on, configuration);
}
void KVMCConfig::CfgStr_EnableDoorOpenOnStartup(bool on, std::string& configuration) {
  setFlag(kDoorOpenOnStartup, on, configuration);
}
