// ClientProperties: named properties of one client computer, kept as rows of
// the main file's ClientProperty table (clientId, name, value).
//
// Thread-safety: one object per thread; each call reads the table afresh.
#pragma once

#include <string>

class ClientProperties {
 public:
  explicit ClientProperties(int clientId) : clientId_(clientId) {}
  ClientProperties(const ClientProperties&) = delete;
  ClientProperties& operator=(const ClientProperties&) = delete;

  // The client's software version text (property "VersionInfo", e.g.
  // "11 SP24").  0 on success; non-zero (VERSION unchanged) when the client
  // has none.  CONTEXT is the caller's event context and may be null.
  int getVersionInfo(std::string& version, void* context);

 private:
  int clientId_;
};
