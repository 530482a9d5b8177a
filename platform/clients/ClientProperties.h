// ClientProperties: named properties of one client computer, kept as rows of
// the main file's ClientProperty table (clientId, name, value), one row per
// property.
//
// Getters: 0 with the value; -1, the value untouched, when the client has
// no such property (or a number property does not hold a whole number); the
// database code when the read failed.
// Setters: 0 when stored; 100 when the client has no APP_Client row; another
// code on a database error.  Writes run on the thread's open transaction
// when there is one.  CONTEXT is the caller's event context and may be null.
//
// Property names (ours): "VersionInfo" (e.g. "11 SP24"), "DataPipeInterface"
// (the client's default data interface; none: no interface),
// "PatchLocalLocation" (the local software patch cache folder),
// "PatchLocationFlag" (number: where the client takes its patches from),
// "UpdateCacheAgentId" (number: the software update cache agent it uses,
// PatchUpdateAgentInfo.id), "IdxCachePath",
// "IdxLogsCacheStatus" (number, non-zero: the index logs cache is on),
// "IdxLogsCachePath", "IdxConfigurationGuid", "Guid", "IdxAgeDays" (the
// index retention in days), "IdxCacheEnabled" (number, 1 enabled),
// "IdxDisabledReason" (number: why the index cache is disabled),
// "IdxMinFreeSpaceMB" (the free space below which the index cache goes
// offline), "IdxAlertFreeSpaceMB" (the free space at which a warning is
// raised), "IdxCleanupPercent" (how much of the disk the index cache
// cleans up), and the client's network error retry settings
// "NetworkErrorRetryFlag" (number, non-zero: retry on network errors),
// "NetworkErrorRetryFreq" and "NetworkErrorRetryCount", and
// "IPAddresses" (the client's recorded network addresses, separated by
// commas or blanks), the index cache disk figures in MB "IdxFreeDiskMB",
// "IdxUsedMB", "IdxTotalDiskMB", "IdxLogsCacheTotalDiskMB" and
// "IdxLogsCacheUsedMB" (numbers the media agent reports), "CurrentPhysicalNode"
// (number: the client id of the physical machine a clustered or virtual
// client runs on now) and "VersionAndPatchInfo" (the release with the
// updates installed on it, a text the client reports).
//
// Installed packages are the client's simInstalledPackages rows; a virtual
// client is one that App_VMorPMAssociation names as virtual client.
//
// The data loss prevention switches are the client's APP_ClientProp rows
// "enableDLP" and "dlpEnableAutomaticDecryption" (attrVal 1 or 0, the
// current row: modified 0), which the media agent information query reads
// too.  A switch without a row is off.
//
// Thread-safety: one object per thread; each call reads the table afresh.
#pragma once

#include <string>
#include <vector>

class ClientProperties {
 public:
  explicit ClientProperties(int clientId) : clientId_(clientId) {}
  ClientProperties(const ClientProperties&) = delete;
  ClientProperties& operator=(const ClientProperties&) = delete;

  int getVersionInfo(std::string& version, void* context);
  // Appends the client's recorded addresses ("IPAddresses"), in their
  // order, to ADDRESSES; getter results as above (nothing appended on a
  // failure).
  int getIPAddresses(std::vector<std::string>& addresses, void* context = nullptr);
  int getDataPipeInterface(std::string& interfaceName, void* context = nullptr);
  int setDataPipeInterface(const std::string& interfaceName, void* context = nullptr);

  // Data loss prevention switches: 0 with SET (false when the switch has no
  // row); a database error code (SET untouched) when it cannot be read.
  int isEnableDLPSet(bool& set, void* context = nullptr);
  int isDlpEnableAutomaticDecryptionSet(bool& set, void* context = nullptr);
  int setEnableDLP(bool enabled, void* context = nullptr);
  int setDlpEnableAutomaticDecryption(bool enabled, void* context = nullptr);

  // The software patch cache of the client and the update cache agent it
  // uses.
  int getPatchLocalLocation(std::string& location, void* context = nullptr);
  int setPatchLocalLocation(const std::string& location, void* context = nullptr);
  int getPatchLocationFlag(unsigned long long& flag, void* context = nullptr);
  int setPatchLocationFlag(unsigned long long flag, void* context = nullptr);
  int getUpdateCacheAgentId(int& agentId, void* context = nullptr);
  int setUpdateCacheAgentId(int agentId, void* context = nullptr);
  // The client's system operating system as one text, its name and its
  // hardware joined by ":-" ("Linux:-x86_64"), from the simOperatingSystem
  // row that APP_Client.simOperatingSystemId names.  -1 (TEXT untouched)
  // when the client or that row does not exist.
  int getSimOSInfo(std::string& text, void* context = nullptr);
  int getIdxCachePath(std::string& path, void* context = nullptr);
  int getIdxLogsCacheStatus(bool& enabled, void* context = nullptr);
  int getIdxLogsCachePath(std::string& path, void* context = nullptr);
  int getIdxConfigurationGuid(std::string& guid, void* context = nullptr);
  int getGuid(std::string& guid, void* context = nullptr);

  int getIdxAgeDays(int& days, void* context = nullptr);
  int setIdxAgeDays(int days, void* context = nullptr);
  int getIdxCacheEnabled(int& enabled, void* context = nullptr);
  int setIdxCacheEnabled(int enabled, void* context = nullptr);
  int getIdxDisabledReason(int& reason, void* context = nullptr);
  int setIdxDisabledReason(int reason, void* context = nullptr);
  int setIdxCachePath(const std::string& path, void* context = nullptr);
  int setIdxConfigurationGuid(const std::string& guid, void* context = nullptr);

  // Index cache thresholds, in MB, and the cleanup percentage.
  int getIdxMinFreeSpaceMB(int& megabytes, void* context = nullptr);
  int setIdxMinFreeSpaceMB(int megabytes, void* context = nullptr);
  int getIdxAlertFreeSpaceMB(int& megabytes, void* context = nullptr);
  int setIdxAlertFreeSpaceMB(int megabytes, void* context = nullptr);
  int getIdxCleanupPercent(int& percent, void* context = nullptr);
  int setIdxCleanupPercent(int percent, void* context = nullptr);

  // How the client retries after a network error.
  int getNetworkErrorRetryFlag(bool& retry, void* context = nullptr);
  int setNetworkErrorRetryFlag(bool retry, void* context = nullptr);
  int getNetworkErrorRetryFreq(int& frequency, void* context = nullptr);
  int setNetworkErrorRetryFreq(int frequency, void* context = nullptr);
  int getNetworkErrorRetryCount(int& count, void* context = nullptr);
  int setNetworkErrorRetryCount(int count, void* context = nullptr);

  // Index cache disk figures, in MB, as the media agent last reported them.
  int getIdxFreeDiskMB(int& megabytes, void* context = nullptr);
  int getIdxUsedMB(int& megabytes, void* context = nullptr);
  int getIdxTotalDiskMB(int& megabytes, void* context = nullptr);
  int getIdxLogsCacheTotalDiskMB(int& megabytes, void* context = nullptr);
  int getIdxLogsCacheUsedMB(int& megabytes, void* context = nullptr);

  // INSTALLED: the client has package PACKAGEID.  0; a database code on a
  // failed read (INSTALLED untouched).
  int isInstalled(int packageId, bool& installed, void* context = nullptr);
  // ISVIRTUAL: the client is a virtual client.  0; a database code on a
  // failed read (ISVIRTUAL untouched).
  int isVirtualClient(bool& isVirtual, void* context = nullptr);
  // The physical machine (a client id) the client runs on now; of the
  // central server's own client (2) for the Centor form, whatever client
  // this object names.
  int getCurrentPhysicalNode(int& nodeClientId, void* context = nullptr);
  int getCentorCurrentPhysicalNode(int& nodeClientId, void* context = nullptr);
  // The release and updates installed on the client, as one text.
  int getVersionAndPatchInfo(std::string& text, void* context = nullptr);

  // The reason of the last failed write ("" after a success).
  const char* getErrorString() const { return error_.c_str(); }

 private:
  int text(const char* name, std::string& value);
  int number(const char* name, long long& value);
  int number32(const char* name, int& value);
  int store(const char* name, const std::string& value);
  // The APP_ClientProp switch ATTRIBUTE (see above).
  int readSwitch(const char* attribute, bool& set);
  int writeSwitch(const char* attribute, bool enabled);

  int clientId_;
  std::string error_;
};
