// CKVPatchesUpdateDBServer: the software update service's record of its
// update cache agents (PatchUpdateAgentInfo): the cache status of an agent,
// kept in UpdateAgentCacheStatus (one row per agent).  Status 3 marks an
// agent's cache as invalid: the clients it serves changed, so it must be
// synchronised again before it is used.
//
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <string>

class CKVPatchesUpdateDBServer {
 public:
  // The status that marks a cache as invalid.
  static constexpr int kCacheInvalid = 3;

  CKVPatchesUpdateDBServer() = default;
  CKVPatchesUpdateDBServer(const CKVPatchesUpdateDBServer&) = delete;
  CKVPatchesUpdateDBServer& operator=(const CKVPatchesUpdateDBServer&) = delete;

  // Stores STATUS as the cache status of the agent AGENTID (a new row, or
  // the row's status replaced), on the thread's open transaction when there
  // is one.  The second, fourth and fifth arguments are accepted as callers
  // pass them (0, false, false) and select nothing.  Returns 0, or a
  // database error code.
  int SetUpdateAgentCacheStatus(int agentId, int, int status, bool, bool);

  // The release and updates installed on the client CLIENTID, as the client
  // reported them (its client property "VersionAndPatchInfo"), into TEXT;
  // TEXT is "" when the client reported none.  The third and fourth
  // arguments are accepted as callers pass them (0, false).  Returns 0, or a
  // database error code (TEXT then "").
  int GetUpdateInfo(int clientId, std::string& text, int, bool);
};
