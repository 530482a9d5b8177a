// ApplicationId: one application (sub-client) of a client, a row of
// APP_Application, named by its id (the sub-client id) or by its identity:
// client, application type, instance, backup set and sub-client number
// (appNumber).  The domain (Domion) id is accepted as callers pass it: this
// database holds one domain.  Members other than getApplicationId are added
// by the handlers that call them.
//
// Results: 0 on success; 100 when no application is so named; another code
// on a database error, with getErrorString giving the reason.  Reads and
// writes run on the thread's open transaction when there is one.
// Thread-safety: one object per thread.  Not copyable.
#pragma once

#include <string>

#include "platform/clients/AppIdInfo.h"

class DBtran;

class ApplicationId {
 public:
  ApplicationId(int domainId, int subclientId);
  ApplicationId(int domainId, int clientId, int appType, int instance, int backupSet, int subclient);
  ApplicationId(const ApplicationId&) = delete;
  ApplicationId& operator=(const ApplicationId&) = delete;

  // 0 when the application's APP_Application row exists (its id is kept);
  // 100 when it does not.  CONTEXT may be null.
  int getApplicationId(void* context);

  // The application's id (APP_Application.id) into ID, found as
  // getApplicationId finds it; ID untouched on failure.
  int getAppId(int& id, void* context);

  // The storage policy of the application's data (KIND
  // KV_DATA_ARCHIVE_GROUP: APP_Application.dataArchGrpID) or of its index
  // (KV_INDEX_ARCHIVE_GROUP: logArchGrpID) into ID; ID untouched on
  // failure; kErrInvalid for another kind.
  enum ArchiveGroupKind { KV_DATA_ARCHIVE_GROUP = 1, KV_INDEX_ARCHIVE_GROUP = 2 };
  static constexpr int kErrInvalid = 22;
  int getArchiveGroup(int& id, ArchiveGroupKind kind, void* context);

  // Removes the application (its APP_Application row, found as
  // getApplicationId finds it) with its attribute rows (APP_SubClientProp),
  // both or neither.  0; 100 when there is no such application; another
  // code on a database error.  CONTEXT may be null.
  int removeApplicationId(void* context);

  // The application that createApplicationId makes: INFO's client (Big5),
  // agent type (Big6), instance (Big7), backup set name (Text2) and
  // sub-client name (Text3); the other members are not read (Big4, the
  // domain, names this database's one domain).
  void setAppIdInfo(const AppIdInfo& info);
  // Makes the application setAppIdInfo describes: its backup set's name row
  // (APP_BackupSetName, found by name or added) and its APP_Application row
  // (sub-client number 1), both or neither; the new id is kept (getAppId).
  // 0; kErrExists when the client already has an application of that type,
  // instance and backup set; another code on a database error.  Runs on
  // TRAN (the thread's open transaction) when there is one.
  static constexpr int kErrExists = 17;
  int createApplicationId(DBtran* tran);

  const char* getErrorString() const { return error_.c_str(); }

 private:
  // The sub-client number of an application made by createApplicationId.
  static constexpr int kDefaultSubclientNumber = 1;

  int appId_ = 0;  // the row's id once found (or given)
  bool byIdentity_;
  int clientId_ = 0;
  int appType_ = 0;
  int instance_ = 0;
  int backupSet_ = 0;
  int subclient_ = 0;
  std::string backupSetName_;
  std::string subclientName_;
  std::string error_;
};
