// ClientProperties: named properties of one client computer, kept as rows of
// the main file's ClientProperty table (clientId, name, value), one row per
// property.
//
// Getters: 0 with the value; non-zero, the value untouched, when the client
// has no such property (or a number property does not hold a whole number).
// Setters: 0 when stored; 100 when the client has no APP_Client row; another
// code on a database error.  Writes run on the thread's open transaction
// when there is one.  CONTEXT is the caller's event context and may be null.
//
// Property names (ours): "VersionInfo" (e.g. "11 SP24"), "DataPipeInterface"
// (the client's default data interface; none: no interface), "IdxCachePath",
// "IdxLogsCacheStatus" (number, non-zero: the index logs cache is on),
// "IdxLogsCachePath", "IdxConfigurationGuid", "Guid", "IdxAgeDays" (the
// index retention in days), "IdxCacheEnabled" (number, 1 enabled) and
// "IdxDisabledReason" (number: why the index cache is disabled).
//
// Thread-safety: one object per thread; each call reads the table afresh.
#pragma once

#include <string>

class ClientProperties {
 public:
  explicit ClientProperties(int clientId) : clientId_(clientId) {}
  ClientProperties(const ClientProperties&) = delete;
  ClientProperties& operator=(const ClientProperties&) = delete;

  int getVersionInfo(std::string& version, void* context);
  int getDataPipeInterface(std::string& interfaceName, void* context = nullptr);
  int getIdxCachePath(std::string& path, void* context = nullptr);
  int getIdxLogsCacheStatus(bool& enabled, void* context = nullptr);
  int getIdxLogsCachePath(std::string& path, void* context = nullptr);
  int getIdxConfigurationGuid(std::string& guid, void* context = nullptr);
  int getGuid(std::string& guid, void* context = nullptr);

  int getIdxAgeDays(int& days, void* context = nullptr);
  int setIdxAgeDays(int days, void* context = nullptr);
  int getIdxCacheEnabled(int& enabled, void* context = nullptr);
  int setIdxCacheEnabled(int enabled, void* context = nullptr);
  int setIdxDisabledReason(int reason, void* context = nullptr);

  // The reason of the last failed write ("" after a success).
  const char* getErrorString() const { return error_.c_str(); }

 private:
  int text(const char* name, std::string& value);
  int number(const char* name, long long& value);
  int number32(const char* name, int& value);
  int store(const char* name, const std::string& value);

  int clientId_;
  std::string error_;
};
