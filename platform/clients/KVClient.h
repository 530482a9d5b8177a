// KVClient: facts about one client computer, read from its properties in
// the ClientProperty table ("IsNASClient", "IsNonNDMPClient": numbers, 0 or
// not 0).
//
// Thread-safety: one object per thread; each call reads the table afresh.
#pragma once

class KVClient {
 public:
  explicit KVClient(int clientId) : clientId_(clientId) {}
  KVClient(const KVClient&) = delete;
  KVClient& operator=(const KVClient&) = delete;

  // Each returns 0 and sets FLAG when the client's property exists and is a
  // number; non-zero (FLAG unchanged) otherwise.  CONTEXT may be null.
  int isNASClient(bool& flag, void* context);
  int isNonNDMPClient(bool& flag, void* context);

 private:
  int clientId_;
};
