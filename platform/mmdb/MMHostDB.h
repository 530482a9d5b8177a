// MMHostDB: the media agent hosts (table MMHost, keyed by client id) read
// into MMHost_t and MMGetMediaAgentInfo_t, the facts derived from them
// (online, virtual, power managed), and the host settings that handlers
// change one column at a time.
//
// Results (MMBaseDB.h): 0; 100 when the host (or the client named) has no
// row, or when a setter changed no row; another code on a database error,
// logged and kept with its text.  Callers that read "-1 = failure" test for
// non-zero.  Every statement runs on the thread's open transaction when
// there is one (TRAN, once started, is that transaction), else in
// autocommit.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object belongs
// to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"
#include "platform/mmdb/MMBaseDB.h"
#include "platform/mmdb/MMHostRows.h"

class DBtran;
namespace MediaManager {
class WSPlatformHwInfo;
}

class MMHostDB : public MMBaseDB {
 public:
  explicit MMHostDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The host row of the client CLIENTID into ROW (ROW untouched on failure).
  // getInfo and getInfoByClientId are the same read: a host is keyed by its
  // client id.
  int getInfo(int clientId, MMHost_t& row, DBtran* tran = nullptr);
  int getInfoByClientId(int clientId, MMHost_t& row, DBtran* tran = nullptr);
  // The host row of the client named NAME (APP_Client.name, compared without
  // regard to case; bound, never spliced).  A null NAME names no client.
  int getInfoByClientName(const char* name, MMHost_t& row, DBtran* tran = nullptr);

  // The media agent's facts, as the media agent information query
  // (MMS2GetMediaAgentInfo) reads them, of the client named NAME, or of
  // CLIENTID when NAME is null.  Besides the query's columns: the client's
  // release id, display name and operating system name
  // (simOperatingSystem.OSName), its client properties "VersionInfo" (build
  // text), "IdxAgeDays" (index retention days) and "RansomwareProtection",
  // and the path and name of the regular index cache (type 1) that its
  // access path uses (lowest access path id).  RECORD untouched on failure.
  int getMediaAgentInfo(const char* name, int clientId, MMGetMediaAgentInfo_t& record, DBtran* tran = nullptr);

  // The roles enabled on the media agent (RolesBitMask) into ROLES.
  int getEnabledRoles(int clientId, int& roles, DBtran* tran = nullptr);
  // ONLINE: both the soft state and the enabled flag are non-zero.
  int isHostOnline(int clientId, bool& online, DBtran* tran = nullptr);

  // 1 when the client is a virtual machine (App_VMorPMAssociation names it
  // as a virtual client), 0 when not, -1 when that cannot be read (logged
  // and kept).
  int isVirtualMA(int clientId, DBtran* tran = nullptr);
  // The host row of the physical media agent that the virtual client runs on
  // now: of its associated physical clients, the online hosts, the lowest
  // client id.  100 when none is online.
  int getActivePhysicalMAForVirtualMA(int virtualClientId, MMHost_t& row, DBtran* tran = nullptr);
  // Cloud power management of the media agent (MMPowerMgmtHost): MANAGED
  // when its row is enabled (isEnabled non-zero), POWEREDOFF when its
  // PowerStatus is 2 (our code for "powered off").  A media agent without a
  // row is neither (0).
  int isPowerManagedMA(int clientId, bool& managed, bool& poweredOff, DBtran* tran = nullptr);
  // The hardware document the scale-out node last reported
  // (MMScaleOutNodeHwInfo.hwInfoXml) read into RECORD.  100 when the node
  // has no row or reported none; kErrRefused, an error, when the stored
  // text does not read as that document (RECORD then untouched).
  int getScaleOutHardwareInformation(int clientId, MediaManager::WSPlatformHwInfo& record, DBtran* tran = nullptr);

  // Setters of one host: the enabled flag 1 (setEnabled) or 0 (setDisabled),
  // the attribute bits (the whole word), the maximum number of reservations.
  int setEnabled(int clientId, DBtran* tran = nullptr);
  int setDisabled(int clientId, DBtran* tran = nullptr);
  int setMediaAgentAttribute(int clientId, int attribute, DBtran* tran = nullptr);
  int setMaxReservations(int clientId, int maxReservations, DBtran* tran = nullptr);

 private:
  int readHost(const char* tag, const std::string& where, const std::vector<mm::db::SqlValue>& params,
               MMHost_t& row, const std::string& what);
  int update(const char* tag, const char* setList, int clientId, const mm::db::SqlValue& value);
};
