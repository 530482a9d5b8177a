// MMMiscDB: reads the handlers share across entity kinds: client rows
// (APP_Client into APP_Client_t), storage policies and copies (archGroup,
// archGroupCopy into their row structs), the copy that owns a deduplication
// store, whether cloud power management applies, and RP store properties.
//
// Results (MMBaseDB.h): 0; 100 when nothing has the id asked for; another
// code on a database error.  ROW is untouched on failure.  Every read runs on
// TRAN when given, else on the thread's open transaction if any.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include <string>

#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMMiscDB : public MMBaseDB {
 public:
  explicit MMMiscDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The client CLIENTID into ROW.
  int getClientInfo(int clientId, APP_Client_t& row, DBtran* tran = nullptr);
  // The client named NAME (APP_Client.name, compared without regard to
  // case; a null NAME is the empty name) into ROW.
  int getInfoByClientName(const char* name, APP_Client_t& row, DBtran* tran = nullptr);
  // The storage policy ARCHGROUPID into ROW.
  int getSPInfo(int archGroupId, ArchGroup_t& row, DBtran* tran = nullptr);
  // The storage policy copy COPYID into ROW.
  int getSPCopyInfo(int copyId, ArchGroupCopy_t& row, DBtran* tran = nullptr);
  // The copy that owns the deduplication store STOREID, the one the query
  // MMGetArchGroupAndCopyIdForStoreId names (of a store shared by several
  // storage policies, the copy flagged as its owner), into ROW; 100 when the
  // query names no copy.
  int getCopyInfoForStore(int storeId, ArchGroupCopy_t& row, DBtran* tran = nullptr);
  // The storage policy ARCHGROUPID and copy COPYID that own the store, as
  // getCopyInfoForStore finds them; FLAGS: that copy's dedupeFlags.  The
  // outputs are untouched on failure.
  int getArchGroupAndCopyFromStoreId(int storeId, int& flags, int& archGroupId, int& copyId, DBtran* tran = nullptr);

  // RUNNING: a deduplication database reconstruction job of the store is
  // under way: a job of the local Domion of job type 80 (the task
  // operation 4036) whose job option 1777365717 names the store, in a state
  // other than 2 or 5 (ended).  The job rows name the store, not its
  // partitions: a reconstruction of the store covers each of them, so the
  // form with a partition answers as the store's.
  int isReconstructionRunningForStore(int storeId, bool& running);
  int isReconstructionRunningForStoreAndSubStore(int storeId, int partitionId, bool& running);

  // 1 when the installation has cloud power management switched on: the
  // registry number "MediaManager"/"bCloudPowerManagement" exists and is not
  // 0; else 0 (also when it cannot be read).
  int isPowerManagementFeatureEnabled();
  // True when the host can be power managed: it is a virtual machine (an
  // App_VMorPMAssociation row names it as the virtual client).  False also
  // when that cannot be read (logged).
  bool isHostApplicableForPowerManagement(int clientId);
  // HASDUMP: the mount path MOUNTPATHID keeps the transaction log cache
  // files of subclients (it is used for log caching: its Attribute bit
  // 0x400000, as MMMountPathStateView.UsedForLogCaching reads it).  0; -1 when
  // the mount path has no row or cannot be read (HASDUMP false).
  int isMPHasSubclientLogCacheDump(int mountPathId, bool& hasDump);
  // The property NAME (compared without regard to case) of RP store
  // RPSTOREID (MMRPStoreProp) into VALUE.  100 when the store has no such
  // property (VALUE untouched); on a database error getErrorCode and
  // getDBError both give its code.
  int getRPStoreProp(int rpStoreId, const char* name, std::string& value, DBtran* tran = nullptr);
};
