// KVClient: facts about one client computer: its row in APP_Client (by id or
// by name), its platforms in APP_Platform, and its properties in the
// ClientProperty table ("IsNASClient", "IsNonNDMPClient", "IsDummyClient":
// numbers, 0 or not 0).
//
// Results: 0 on success; otherwise 100 when the client does not exist, or a
// database error code, with getErrorString giving the reason.
// Thread-safety: one object per thread; each call reads the tables afresh.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/SqlValue.h"

class KVClient {
 public:
  explicit KVClient(int clientId) : clientId_(clientId) {}
  // This database holds one domain (Domion), so DOMIONID is not read.
  KVClient(int domionId, int clientId) : clientId_(clientId) { (void)domionId; }
  // The client named NAME (compared without regard to case); the flag and
  // the number are not read.
  KVClient(const char* name, bool flag, int value) : byName_(true), name_(name ? name : "") {
    (void)flag;
    (void)value;
  }
  KVClient(const KVClient&) = delete;
  KVClient& operator=(const KVClient&) = delete;

  // 0 when the client exists (its APP_Client row), else 100 or an error.
  int lookup(void* context);
  // Columns of the client's APP_Client row: id, release id, name, network
  // host name, description (a NULL description reads as "").  Each value is
  // untouched on failure.
  int getClientId(int& id, void* context);
  int getReleaseId(int& releaseId, void* context);
  int getName(std::string& name, void* context);
  // The name the console shows for the client: its client name.
  int getShortName(std::string& name, void* context);
  int getNetworkHostname(std::string& name, void* context);
  int getClientDescription(std::string& description, void* context);
  // The central server host name the client uses (APP_Client.ctHostName).
  int getCTHostname(std::string& name, void* context);
  // Holds DESCRIPTION (null: the empty text) until update writes it.
  void setClientDescription(const char* description);
  // Hold the client name, network host name or central server host name
  // until update writes them: 0; kErrTooLong (nothing held, the reason in
  // getErrorString) for a name longer than its column holds
  // (kNameColumnSize - 1 bytes), which is refused rather than stored cut.
  int setName(const char* name);
  int setNetworkHostname(const char* name);
  int setCTHostname(const char* name);
  // Writes what the setters hold to the client's row in one statement (on
  // the thread's open transaction when there is one) and forgets it; 0 when
  // nothing is held.  100 when the client does not exist (nothing written,
  // the values still held).
  int update(void* context);

  // The width of the name columns (name, net_hostname, ctHostName) of
  // APP_Client, their NUL included.
  static constexpr size_t kNameColumnSize = 511;
  // The result of a setter given a name its column cannot hold.
  static constexpr int kErrTooLong = mm::db::kErrRefused;

  // Each returns 0 and sets FLAG when the client's property exists and is a
  // number; non-zero (FLAG unchanged) otherwise.  CONTEXT may be null.
  int isNASClient(bool& flag, void* context);
  int isNonNDMPClient(bool& flag, void* context);
  // "IsDummyClient": a client that stands for no real computer.
  int isDummyClient(bool& flag, void* context);

  // The client's system operating system id (APP_Client.simOperatingSystemId,
  // a row of simOperatingSystem); OSID unchanged on failure.
  int getOperatingSystemId(int& osId, void* context);
  // The platform types of the client's APP_Platform rows ORed together (0
  // when it has none); TYPES unchanged on failure.
  int getORdPlatformTypes(int& types, void* context);

  // The client's job results folder (APP_Client.jobResultDir); DIRECTORY
  // unchanged on failure.
  int getjobResultDirectory(std::string& directory, void* context);
  // The client's network host name in its mangled form "host*client"
  // (APP_Client.net_hostname, '*', APP_Client.name); NAME unchanged on
  // failure.
  int getNetworkHostnameMangled(std::string& name, void* context);

  // The reason of the last failure ("" after a success).
  const char* getErrorString() const { return error_.c_str(); }

 private:
  // The client's APP_Client row id into ID: 0, 100 or an error (kept).
  int resolve(int& id);
  int fail(int code, const std::string& error);
  int propertyFlag(const char* property, bool& flag);
  // The client's column COLUMN (a name from this class, never outside text).
  int column(const char* column, mm::db::SqlValue& value);

  // Holds NAME for COLUMN, or refuses it (see setName).
  int hold(std::optional<std::string>& held, const char* column, const char* name);

  int clientId_ = 0;
  bool byName_ = false;
  std::string name_;
  std::string error_;
  // Held by the setters until update.
  std::optional<std::string> description_;
  std::optional<std::string> newName_;
  std::optional<std::string> newNetworkHostname_;
  std::optional<std::string> newCTHostname_;
};
