// Inside of the data-access layer: the host settings of the process database,
// read from the platform file's HostSettings table once per database
// generation (and again after setHostSetting), and the SQL function
// host_setting(name) that every connection of the layer has.
// Only platform/db uses this header.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <sqlite3.h>

#include <string>

namespace mm::db::detail {

// The value of host setting NAME (compared without regard to case); false
// when it is not set or no database is open.
bool cachedHostSetting(const std::string& name, std::string& value);
// Makes the next read load the settings again (after a write).
void forgetHostSettings();

// Registers host_setting(name) on DB: the setting's text, or NULL when it is
// not set (or NAME is NULL).  Returns an SQLite code.
int registerHostSettingFunction(sqlite3* db);

}  // namespace mm::db::detail
