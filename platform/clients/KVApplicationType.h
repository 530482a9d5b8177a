// KVApplicationType: one agent (application) type on one client, as the
// applications of the client (APP_Application rows of the type) tell it:
// the client has the agent when it has at least one application of the
// type.
//
// Results: 0 on success; 100 when the client has no application of the
// type; another code on a database error, with getErrorString giving the
// reason.  Reads run on the thread's open transaction when there is one.
// Thread-safety: one object per thread.  Not copyable.
#pragma once

#include <string>

class DBtran;

class KVApplicationType {
 public:
  KVApplicationType(int clientId, int appType) : clientId_(clientId), appType_(appType) {}
  KVApplicationType(const KVApplicationType&) = delete;
  KVApplicationType& operator=(const KVApplicationType&) = delete;

  // 0 when the client has an application of the type, else 100 or an error.
  int lookup(DBtran* tran = nullptr);

  int clientId() const { return clientId_; }
  int appType() const { return appType_; }
  const char* getErrorString() const { return error_.c_str(); }

 private:
  int clientId_;
  int appType_;
  std::string error_;
};
