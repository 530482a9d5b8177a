// KVRemoteClientUpdate: tells a client about new names of its own: its
// client name, its network host name and the central server host name it
// uses, so that the client's registry follows a rename made here.
//
// The update is a message to the client's services through platform/effects
// (family RemoteService, operation "RemoteClientUpdate", target the host
// name it goes to: the one given to the constructor, or the new one set with
// setRemoteHostName): recorded with the names set, answered from
// configuration, "not reachable" when nothing answers.  Only the names that
// were set are sent.
//
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <optional>
#include <string>

class DBtran;

class KVRemoteClientUpdate {
 public:
  // HOSTNAME: the network host name the update goes to.
  explicit KVRemoteClientUpdate(std::string hostName);
  KVRemoteClientUpdate(const KVRemoteClientUpdate&) = delete;
  KVRemoteClientUpdate& operator=(const KVRemoteClientUpdate&) = delete;

  // The client's new network host name (the update goes to it).
  void setRemoteHostName(const std::string& hostName);
  // The client's name before and after the rename.
  void setOldClientName(const std::string& name) { oldClientName_ = name; }
  void setNewClientName(const std::string& name) { newClientName_ = name; }
  // The client's new central server host name.
  void setCTHostName(const std::string& name) { ctHostName_ = name; }
  void setClientID(int clientId) { clientId_ = clientId; }

  // Sends the update: true when the client answered that it took it (code
  // 0).  TRAN is accepted as callers pass it (null); the form without it is
  // the same call.
  bool update(DBtran* tran);
  bool update() { return update(nullptr); }

 private:
  std::string hostName_;
  std::optional<std::string> newHostName_;
  std::optional<std::string> oldClientName_;
  std::optional<std::string> newClientName_;
  std::optional<std::string> ctHostName_;
  int clientId_ = 0;
};
